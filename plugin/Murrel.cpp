#include "plugin/Murrel.h"

#include "editor/GUIHelper9.h"
#include "plugin/MurrelEditor.h"
#include "plugin/MurrelIdentity.h"
#include "plugin/PlugIO.h"
#include "signal/ParamSmoother.h"

namespace {

constexpr int kNumParams = 1;
constexpr int kNumPresets = 1;
constexpr int kLatency = 0;

enum EParams { kGain = 0 };

// The gain moves by 0.1 % of its remaining distance per sample and snaps
// once a step is below 10^-10.
constexpr int kGainPrecision = 10;
constexpr double kGainStart = 0.0;
constexpr double kGainCoeff = 0.999;

}  // namespace

Murrel::Murrel()
    : IPlugVST3(kNumParams, "1-1-0 2-2-0", kNumPresets, kMurrelName, "", kMurrelMaker, kMurrelVendorVersion,
                kMurrelUniqueId, kMurrelMfrId, kLatency, false, false, false),
      mGainSmoother(new ParamSmoother(kGainPrecision, kGainStart, kGainCoeff)) {
  GetParam(kGain)->InitDouble("Gain", 0.0, -60.0, 60.0, 0.1, "dB", "", 1.0);
  GetParam(kGain)->SetShape(1.0);
  AttachMurrelEditor(this);
  MakeDefaultPreset("-", kNumPresets);
  SetDefaultIOLabels();
}

Murrel::~Murrel() { delete mGainSmoother; }

void Murrel::Reset() {
  WDL_MutexLock lock(&mMutex);
  mSecureRestarter.Reset();
}

void Murrel::OnParamChange(int paramIdx) {
  WDL_MutexLock lock(&mMutex);
  if (paramIdx != kGain) return;
  mGainSmoother->SetTargetValue(GetParam(kGain)->DBToAmp());
  GUIHelper9::UpdateParamGUI(this, kGain);
}

void Murrel::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) {
  ResetIfTransportStarted();
  DetectSideChainCopies(nFrames);

  ChannelBufferList in, scIn, out;
  PlugIO::GetPlugIOBuffers(this, inputs, outputs, nFrames, &in, &scIn, &out);
  if (in.empty() || out.empty()) return;
  const bool stereo = in.size() >= 2 && out.size() >= 2;
  // A copy that could not get its memory is short; the block is then left alone.
  for (size_t c = 0; c < (stereo ? 2u : 1u); ++c) {
    if (in[c].GetSize() != nFrames || out[c].GetSize() != nFrames) return;
  }

  mSecureRestarter.Process(in);

  double* in0 = in[0].Get();
  double* out0 = out[0].Get();
  double* in1 = stereo ? in[1].Get() : nullptr;
  double* out1 = stereo ? out[1].Get() : nullptr;
  for (int i = 0; i < nFrames; ++i) {
    mGainSmoother->Update();
    const double gain = mGainSmoother->GetCurrentValue();
    out0[i] = in0[i] * gain;
    if (stereo) out1[i] = gain * in1[i];
  }

  PlugIO::CopyToPlugOutputs(out, outputs, nFrames);
}

void Murrel::PreResizeGUI() {}
