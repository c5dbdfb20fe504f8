#pragma once
// CV Murrel: a gain stage for mono or stereo signals, in dB, smoothed per
// sample, with a fade-in after every restart.

#include <memory>

#include "platform/iplug/IPlugVST3.h"
#include "signal/SecureRestarter.h"

class ParamSmoother;

class Murrel : public IPlugVST3 {
 public:
  Murrel();
  ~Murrel() override;

  // Arms the restart fade and sizes the channel lists for the set-up's
  // largest block; takes the plug-in lock.
  void Reset() override;
  // Takes the plug-in lock: called from the process call and from the main thread.
  void OnParamChange(int paramIdx) override;
  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override;
  // A 32-bit block in one pass, unless a fade is pending or the buffers need copies.
  bool ProcessSingleReplacing(float** inputs, float** outputs, int nFrames) override;
  void PreResizeGUI() override;

 private:
  // The gain straight from the host's inputs to its outputs, which gives the
  // samples the copies would give (a float input is multiplied in double and
  // rounded once); false, having done nothing, when the buffers overlap in a
  // way that only copies resolve.
  template <class Sample>
  bool ProcessHostBuffers(Sample** inputs, Sample** outputs, int nFrames);

  // What ProcessHostBuffers finds in a block's buffers; it holds while the
  // kit attaches the same ones (a block of the other sample size is attached
  // anew, so the generation tells that too).
  struct HostPlan {
    bool valid = false;
    unsigned generation = 0;
    // False: the buffers overlap in a way that only copies resolve.
    bool direct = false;
    // False: no input or no output, or no frame: the smoother makes no step.
    bool steps = false;
    int nWritten = 0;
    void* in[2] = {};
    void* out[2] = {};
  };
  template <class Sample>
  HostPlan PlanHostBuffers(Sample** inputs, Sample** outputs, int nFrames);
  // Copies of the channels, faded after a restart, then the gain.
  void ProcessCopies(double** inputs, double** outputs, int nFrames);

  SecureRestarter mSecureRestarter;
  std::unique_ptr<ParamSmoother> mGainSmoother;
  // Kept from block to block, so that their storage is reused.
  ChannelBufferList mInputs, mScInputs, mOutputs;
  HostPlan mHostPlan;
};
