#include "plugin/Murrel.h"

#include <cstdint>
#include <type_traits>

#include "editor/GUIHelper9.h"
#include "plugin/MurrelEditor.h"
#include "plugin/MurrelIdentity.h"
#include "plugin/PlugIO.h"
#include "signal/ParamSmoother.h"
#include "signal/SampleScaling.h"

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
      mGainSmoother(std::make_unique<ParamSmoother>(kGainPrecision, kGainStart, kGainCoeff)) {
  GetParam(kGain)->InitDouble("Gain", 0.0, -60.0, 60.0, 0.1, "dB", "", 1.0);
  GetParam(kGain)->SetShape(1.0);
  AttachMurrelEditor(this);
  MakeDefaultPreset("-", kNumPresets);
  SetDefaultIOLabels();
  // Outputs are read only through the copies and marked where written in place.
  SetOutputsOnDemand(true);
}

// Out of line, where the smoother's type is complete.
Murrel::~Murrel() = default;

void Murrel::Reset() {
  WDL_MutexLock lock(&mMutex);
  mSecureRestarter.Reset();
  // Called at set-up with the host's largest block, so that no block up to
  // that size allocates; on a transport start all is already that big.
  const int maxFrames = GetBlockSize();
  mSecureRestarter.PrepareFor(maxFrames);
  mInputs.Reserve(2, maxFrames);
  mOutputs.Reserve(2, maxFrames);
}

void Murrel::OnParamChange(int paramIdx) {
  WDL_MutexLock lock(&mMutex);
  if (paramIdx != kGain) return;
  mGainSmoother->SetTargetValue(GetParam(kGain)->DBToAmp());
  GUIHelper9::UpdateParamGUI(this, kGain);
}

namespace {

// Channel c of out = channel c of in times the gain, stepped once per frame;
// with no channel the smoother still steps. A float sample is multiplied in
// double and rounded once, as a 64-bit copy of it would be.
template <int NChannels, class Sample>
void ApplyGain(ParamSmoother* smoother, Sample* const* inputs, Sample* const* outputs, int nFrames) {
  // The channel pointers in locals: a 64-bit sample stored through one must
  // not make every frame read them again.
  constexpr int kSlots = NChannels > 0 ? NChannels : 1;
  Sample* in[kSlots] = {};
  Sample* out[kSlots] = {};
  for (int c = 0; c < NChannels; ++c) {
    in[c] = inputs[c];
    out[c] = outputs[c];
  }
  smoother->Process(
      nFrames,
      [&](int i, double gain) {
        for (int c = 0; c < NChannels; ++c) out[c][i] = static_cast<Sample>(in[c][i] * gain);
      },
      [&](int from, int to, double gain) {
        for (int c = 0; c < NChannels; ++c) ScaleSamples(in[c], out[c], from, to, gain);
      });
}

template <class Sample>
void ApplyGain(ParamSmoother* smoother, int nChannels, Sample* const* in, Sample* const* out, int nFrames) {
  if (nChannels == 2) {
    ApplyGain<2>(smoother, in, out, nFrames);
  } else if (nChannels == 1) {
    ApplyGain<1>(smoother, in, out, nFrames);
  } else {
    ApplyGain<0>(smoother, in, out, nFrames);
  }
}

// The channels that the copies would hold: connected, with a host buffer,
// lowest first. Answers their number.
template <class Sample>
int CopiedChannels(Sample* const pair[2], Sample* channels[2]) {
  int n = 0;
  for (int c = 0; c < 2; ++c) {
    if (pair[c]) channels[n++] = pair[c];
  }
  return n;
}

template <class Sample>
bool Overlap(const Sample* a, const Sample* b, int nFrames) {
  const auto start = [](const Sample* p) { return reinterpret_cast<uintptr_t>(p); };
  const uintptr_t bytes = sizeof(Sample) * static_cast<uintptr_t>(nFrames);
  return start(a) < start(b) + bytes && start(b) < start(a) + bytes;
}

}  // namespace

void Murrel::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) {
  ResetIfTransportStarted();
  DetectSideChainCopies(nFrames);
  // Only a fade needs copies of the inputs: without one, the same samples
  // come straight from the host's buffers.
  if (!mSecureRestarter.IsArmed() && ProcessHostBuffers(inputs, outputs, nFrames)) return;
  ProcessCopies(inputs, outputs, nFrames);
}

bool Murrel::ProcessSingleReplacing(float** inputs, float** outputs, int nFrames) {
  // Declining hands the block to ProcessDoubleReplacing, whose transport
  // check then finds nothing new.
  ResetIfTransportStarted();
  // The fade and the side-chain copy test work on 64-bit samples.
  if (mSecureRestarter.IsArmed() || mMaxScChans > 0) return false;
  return ProcessHostBuffers(inputs, outputs, nFrames);
}

template <class Sample>
Murrel::HostPlan Murrel::PlanHostBuffers(Sample** inputs, Sample** outputs, int nFrames) {
  HostPlan plan;
  // Side-chain copies change the connections from block to block.
  plan.valid = mMaxScChans == 0;
  plan.generation = GetAttachGeneration();
  plan.direct = true;
  Sample* inPair[2];
  Sample* scPair[2];
  Sample* outPair[2];
  PlugIO::GetPlugIOBuffers(this, inputs, outputs, inPair, scPair, outPair);
  Sample* in[2];
  Sample* out[2];
  const int nIn = CopiedChannels(inPair, in);
  const int nOut = CopiedChannels(outPair, out);
  if (nIn == 0 || nOut == 0 || nFrames <= 0) return plan;
  plan.steps = true;
  const bool stereo = nIn >= 2 && nOut >= 2;
  // Output copy k goes back to host output k: without output 0, the copy of
  // output 1 meets a null pointer and no output is written.
  plan.nWritten = !outPair[0] ? 0 : stereo ? 2 : 1;
  for (int c = 0; c < 2; ++c) {
    plan.in[c] = c < nIn ? in[c] : nullptr;
    plan.out[c] = c < nOut ? out[c] : nullptr;
  }

  // Copies read every input before any output is written, and an output that
  // only gets its own contents back keeps them. Writing in place gives the
  // same samples as long as each output is its own input or touches nothing
  // else that the block reads or writes.
  for (int o = 0; o < nOut && plan.nWritten > 0; ++o) {
    for (int i = 0; i < plan.nWritten; ++i) {
      if (Overlap(out[o], in[i], nFrames) && !(o == i && out[o] == in[i])) plan.direct = false;
    }
    if (o > 0 && Overlap(out[o], out[0], nFrames)) plan.direct = false;
  }
  return plan;
}

template <class Sample>
bool Murrel::ProcessHostBuffers(Sample** inputs, Sample** outputs, int nFrames) {
  if (!mHostPlan.valid || mHostPlan.generation != GetAttachGeneration()) {
    mHostPlan = PlanHostBuffers(inputs, outputs, nFrames);
  }
  const HostPlan& plan = mHostPlan;
  if (!plan.direct) return false;
  if (!plan.steps) return true;
  Sample* const in[2] = {static_cast<Sample*>(plan.in[0]), static_cast<Sample*>(plan.in[1])};
  Sample* const out[2] = {static_cast<Sample*>(plan.out[0]), static_cast<Sample*>(plan.out[1])};
  ApplyGain(mGainSmoother.get(), plan.nWritten, in, out, nFrames);
  // Written in 64 bit, the outputs go back to a 32-bit host; written
  // straight into its buffers, they are there.
  if (std::is_same<Sample, double>::value) {
    for (int o = 0; o < plan.nWritten; ++o) MarkOutputWritten(o);
  }
  return true;
}

void Murrel::ProcessCopies(double** inputs, double** outputs, int nFrames) {
  mInputs.clear();
  mScInputs.clear();
  mOutputs.clear();
  PlugIO::GetPlugIOBuffers(this, inputs, outputs, nFrames, &mInputs, &mScInputs, &mOutputs);
  if (mInputs.empty() || mOutputs.empty()) return;
  const bool stereo = mInputs.size() >= 2 && mOutputs.size() >= 2;
  // A copy that could not get its memory is short; the block is then left alone.
  for (size_t c = 0; c < (stereo ? 2u : 1u); ++c) {
    if (mInputs[c].GetSize() != nFrames || mOutputs[c].GetSize() != nFrames) return;
  }

  mSecureRestarter.Process(mInputs);

  double* in[2] = {mInputs[0].Get(), stereo ? mInputs[1].Get() : nullptr};
  double* out[2] = {mOutputs[0].Get(), stereo ? mOutputs[1].Get() : nullptr};
  ApplyGain(mGainSmoother.get(), stereo ? 2 : 1, in, out, nFrames);

  PlugIO::CopyToPlugOutputs(mOutputs, outputs, nFrames);
}

void Murrel::PreResizeGUI() {}
