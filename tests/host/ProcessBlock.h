#pragma once
// One block of audio as a host hands it to IAudioProcessor::process: one main
// input bus and one output bus with the given channel counts, 32- or 64-bit
// samples, any frame count (0 included), parameter changes and a transport
// context. Samples are read and written as double whatever the sample size.
//
//   ProcessBlock block(kSample32, 2, 2, 64);
//   block.FillInput(0, 0.5);
//   block.InputChanges().Add(0, 10, 0.75);
//   processor->process(block.Data());
//   double y = block.Output(0, 10);
//
// Variants for what hosts also send: NullChannelArrays (buses without
// channel pointers), SetNullChannel (one channel pointer null), NoBuses (a
// parameter flush: no buses at all; use 0 frames). Every channel has
// storage for at least one sample, so that a 0-frame block still carries
// non-null channel pointers.

#include <utility>
#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/host/ParameterChanges.h"

namespace cvmtest {

class ProcessBlock {
 public:
  ProcessBlock(Steinberg::Vst::SymbolicSampleSizes sampleSize, Steinberg::int32 inputChannels,
               Steinberg::int32 outputChannels, Steinberg::int32 numFrames);
  ProcessBlock(const ProcessBlock&) = delete;
  ProcessBlock& operator=(const ProcessBlock&) = delete;

  // The process data, rebuilt from the block's present settings.
  Steinberg::Vst::ProcessData& Data();

  Steinberg::int32 Frames() const { return mFrames; }
  Steinberg::int32 InputChannels() const { return mInputCount; }
  Steinberg::int32 OutputChannels() const { return mOutputCount; }

  double Input(int channel, int frame) const;
  double Output(int channel, int frame) const;
  void SetInput(int channel, int frame, double value);
  void SetOutput(int channel, int frame, double value);
  void FillInput(int channel, double value);
  void FillOutput(int channel, double value);
  // Every input channel with uniform noise in [-amplitude, amplitude] from a
  // fixed-seed generator, so that runs repeat.
  void FillInputsWithNoise(double amplitude, unsigned seed = 1);
  std::vector<double> OutputChannel(int channel) const;

  // With true, the buses keep their channel counts but carry no channel array.
  void SetNullChannelArrays(bool inputs, bool outputs);
  // The host pointer of one channel is null.
  void SetNullChannel(Steinberg::Vst::BusDirection direction, int channel);
  // No bus buffers at all (numInputs = numOutputs = 0, null arrays).
  void SetNoBuses();
  // The output channel's host buffer is that input channel's buffer, as hosts
  // that process in place hand it (or a host that crosses them); Output reads it.
  void RouteOutputToInput(int outputChannel, int inputChannel);

  ParameterChanges& InputChanges() { return mInputChanges; }
  // The transport; handed to the plug-in only after UseContext(true).
  Steinberg::Vst::ProcessContext& Context() { return mContext; }
  void UseContext(bool use) { mUseContext = use; }

 private:
  using Channels = std::vector<std::vector<double>>;
  using Channels32 = std::vector<std::vector<float>>;

  void SetSample(bool input, int channel, int frame, double value);
  double Sample(bool input, int channel, int frame) const;
  // Where output channel's samples live: its own buffer or an input's.
  std::pair<bool, size_t> OutputStorage(int channel) const;
  void BuildBus(bool input, Steinberg::Vst::AudioBusBuffers* bus);

  Steinberg::Vst::SymbolicSampleSizes mSampleSize;
  Steinberg::int32 mFrames;
  Steinberg::int32 mInputCount, mOutputCount;
  Channels mInputs, mOutputs;
  Channels32 mInputs32, mOutputs32;
  std::vector<void*> mInputPointers, mOutputPointers;
  std::vector<bool> mNullInput, mNullOutput;
  std::vector<int> mOutputOnInput;  // -1: the output's own buffer
  bool mNullInputArray = false;
  bool mNullOutputArray = false;
  bool mNoBuses = false;
  Steinberg::Vst::AudioBusBuffers mInputBus{}, mOutputBus{};
  ParameterChanges mInputChanges, mOutputChanges;
  Steinberg::Vst::ProcessContext mContext{};
  bool mUseContext = false;
  Steinberg::Vst::ProcessData mData{};
};

}  // namespace cvmtest
