/*
 * ProcessSamples turns a block into one RMS level in dB, smooths it, writes it to the parameter
 * and passes the normalised result to the control. OnGUIIdle works from the parameter, first
 * reporting it and then lowering it. The decay leaves the smoother's own level alone until the
 * floor is reached.
 */
#include "editor/VuMeterControl.h"

#include <algorithm>

#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugBase.h"
#include "signal/BufferStats.h"
#include "signal/MathUtils.h"

namespace {

constexpr double kFloorDB = -60.0;
constexpr double kSilence = 1e-15;
constexpr double kDecayDB = 1.2;
constexpr double kChannelWeight = 0.5;
constexpr int kSmootherPrecision = 10;
constexpr double kSmootherCoeff = 0.9;

}  // namespace

VuMeterControl::VuMeterControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                               IChannelBlend::EBlendMethod blendMethod, bool decay, bool informHost)
    : IBitmapControl(plug, x, y, paramIdx, bitmap, blendMethod),
      mSmoother(kSmootherPrecision, kFloorDB, kSmootherCoeff),
      mDecay(decay),
      mInformHost(informHost) {}

void VuMeterControl::SetValueFromPlug(double value) {
  if (mLocked.load()) return;
  IControl::SetValueFromPlug(value);
}

void VuMeterControl::ProcessSamples(double** channels, int nChannels, int nFrames, int paramIdx) {
  if (!channels || nChannels < 1 || !channels[0] || (nChannels >= 2 && !channels[1])) return;
  IParam* param = mPlug ? mPlug->GetParam(paramIdx) : nullptr;
  if (!param) return;
  double rms = BufferStats::ComputeRms(channels[0], nFrames);
  // The mean of the two RMS values: 0.2 and 0.4 give 0.3. Channels past the second are not read.
  if (nChannels >= 2) rms = (rms + BufferStats::ComputeRms(channels[1], nFrames)) * kChannelWeight;
  // A quiet block can lie below the floor: an amplitude of 0.0001 is -80 dB and is held at -60.
  const double level = std::max(kFloorDB, MathUtils::AmpToDB(rms, kSilence, kFloorDB));
  // The exchange takes and clears the request in one step, so one that arrives later in this block
  // survives for the next.
  if (mResetSmoother.exchange(false)) mSmoother.ResetToValue(kFloorDB);
  mSmoother.SetTargetValue(level);
  mSmoother.Update();
  param->Set(mSmoother.GetCurrentValue());
  SetValueFromPlug(param->GetNormalized());
}

void VuMeterControl::OnGUIIdle() {
  IParam* param = mPlug ? mPlug->GetParam(mParamIdx) : nullptr;
  if (!param) return;
  if (mInformHost) {
    // One reading for both: the audio thread may change the level meanwhile.
    const double normalized = param->GetNormalized();
    mPlug->BeginInformHostOfParamChange(mParamIdx);
    if (IGraphics* graphics = mPlug->GetGUI()) graphics->SetParameterFromPlug(mParamIdx, normalized, true);
    mPlug->InformHostOfParamChange(mParamIdx, normalized);
    mPlug->EndInformHostOfParamChange(mParamIdx);
  }
  if (mDecay) {
    double level = param->Value() - kDecayDB;
    if (level < kFloorDB) {
      // From -59.5 the step gives -60.7, which is held at -60. Without the reset, the next block
      // would be smoothed from the louder level the smoother still holds.
      mResetSmoother.store(true);
      level = kFloorDB;
    }
    param->Set(level);
    SetValueFromPlug(param->GetNormalized());
  }
}
