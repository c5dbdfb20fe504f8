#pragma once
// A level meter: one frame of a strip per level. Blocks of samples become a
// smoothed level in dB, kept in a parameter of the plug-in (its value is the
// level, its range a range of levels); the editor's idle work reports the
// level to the host and lets it fall back while no blocks arrive.
//
// Threads: ProcessSamples runs on its caller's thread, normally the audio
// thread, the idle work on the editor's; neither waits for the other. The
// smoother belongs to ProcessSamples alone: the idle work only asks for its
// reset through an atomic flag, taken at the next block. The parameter's and
// the control's values are atomic; a block that lands between the decay's
// read and write of the parameter is overwritten by the decay until the next
// block comes, a few milliseconds later.

#include <atomic>

#include "platform/iplug/IKitControls.h"
#include "signal/ParamSmoother.h"

class VuMeterControl : public IBitmapControl {
 public:
  // decay: every idle call lowers the level by 1.2 dB; informHost: every
  // idle call reports the level to the host and the editor.
  VuMeterControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                 IChannelBlend::EBlendMethod blendMethod, bool decay, bool informHost);
  ~VuMeterControl() override = default;

  // Ignored while locked.
  void SetValueFromPlug(double value) override;
  void OnGUIIdle() override;

  // One block (channels 0 and, with two or more, 1; nFrames samples each)
  // into parameter paramIdx, without telling the host or the plug-in. A
  // block without a channel, or for a parameter that does not exist, is
  // ignored; an empty or silent block reads as -60 dB.
  void ProcessSamples(double** channels, int nChannels, int nFrames, int paramIdx);

  void SetInformHost(bool inform) { mInformHost = inform; }
  // While locked the control shows what it showed; the parameter keeps changing.
  void SetLocked(bool locked) { mLocked.store(locked); }
  bool IsLocked() const { return mLocked.load(); }

 protected:
  ParamSmoother mSmoother;
  bool mDecay;
  bool mInformHost;
  std::atomic<bool> mLocked{false};

 private:
  // Set by the decay when it reached the floor; the next block starts the smoother there.
  std::atomic<bool> mResetSmoother{false};
};
