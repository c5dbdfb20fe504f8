/*
 * Owns the samples, pointer arrays and bus structures behind one process call. Tests set samples
 * and options first; Data then builds the structures afresh from them, and afterwards the outputs
 * are read back. Reading, writing and pointer building share one rule for where an output lives,
 * so a routed output shows the same memory to the test and to the plug-in. Only the buffers of the
 * chosen sample size are allocated.
 */
#include "tests/host/ProcessBlock.h"

#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {

ProcessBlock::ProcessBlock(SymbolicSampleSizes sampleSize, int32 inputChannels, int32 outputChannels,
                           int32 numFrames)
    : mSampleSize(sampleSize),
      mFrames(numFrames),
      mInputCount(inputChannels),
      mOutputCount(outputChannels),
      mNullInput(static_cast<size_t>(inputChannels), false),
      mNullOutput(static_cast<size_t>(outputChannels), false),
      mOutputOnInput(static_cast<size_t>(outputChannels), -1) {
  // Storage is at least one sample long, because data() of an empty vector may be null and a
  // 0-frame block must still carry real pointers. The frame count reported to the plug-in stays 0.
  const size_t frames = static_cast<size_t>(numFrames > 1 ? numFrames : 1);
  if (sampleSize == kSample64) {
    mInputs.assign(static_cast<size_t>(inputChannels), std::vector<double>(frames, 0.0));
    mOutputs.assign(static_cast<size_t>(outputChannels), std::vector<double>(frames, 0.0));
  } else {
    mInputs32.assign(static_cast<size_t>(inputChannels), std::vector<float>(frames, 0.0f));
    mOutputs32.assign(static_cast<size_t>(outputChannels), std::vector<float>(frames, 0.0f));
  }
  mContext.sampleRate = 44100.0;
  mContext.tempo = 120.0;
  mContext.timeSigNumerator = 4;
  mContext.timeSigDenominator = 4;
}

std::pair<bool, size_t> ProcessBlock::OutputStorage(int channel) const {
  // After RouteOutputToInput(0, 1), output 0 resolves to (true, 1), the buffer of input 1; an
  // unrouted output 0 holds -1 and resolves to (false, 0), its own buffer.
  const int onInput = mOutputOnInput.at(static_cast<size_t>(channel));
  return onInput >= 0 ? std::make_pair(true, static_cast<size_t>(onInput))
                      : std::make_pair(false, static_cast<size_t>(channel));
}

double ProcessBlock::Sample(bool input, int channel, int frame) const {
  const auto [inInputs, c] = input ? std::make_pair(true, static_cast<size_t>(channel)) : OutputStorage(channel);
  const size_t f = static_cast<size_t>(frame);
  if (mSampleSize == kSample64) return (inInputs ? mInputs : mOutputs).at(c).at(f);
  // Both lookups use at(), so a channel or frame outside the storage throws instead of reading
  // stray memory.
  return (inInputs ? mInputs32 : mOutputs32).at(c).at(f);
}

// Values for a 32-bit block are rounded to float here, so 0.1 reads back as about 0.1000000015;
// 0.5 comes back exactly. Writing a routed output changes the input it shares.
void ProcessBlock::SetSample(bool input, int channel, int frame, double value) {
  const auto [inInputs, c] = input ? std::make_pair(true, static_cast<size_t>(channel)) : OutputStorage(channel);
  const size_t f = static_cast<size_t>(frame);
  if (mSampleSize == kSample64)
    (inInputs ? mInputs : mOutputs).at(c).at(f) = value;
  else
    (inInputs ? mInputs32 : mOutputs32).at(c).at(f) = static_cast<float>(value);
}

double ProcessBlock::Input(int channel, int frame) const { return Sample(true, channel, frame); }
double ProcessBlock::Output(int channel, int frame) const { return Sample(false, channel, frame); }
void ProcessBlock::SetInput(int channel, int frame, double value) { SetSample(true, channel, frame, value); }
void ProcessBlock::SetOutput(int channel, int frame, double value) {
  SetSample(false, channel, frame, value);
}

void ProcessBlock::FillInput(int channel, double value) {
  for (int i = 0; i < mFrames; ++i) SetInput(channel, i, value);
}

void ProcessBlock::FillOutput(int channel, double value) {
  for (int i = 0; i < mFrames; ++i) SetOutput(channel, i, value);
}

void ProcessBlock::FillInputsWithNoise(double amplitude, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> noise(-amplitude, amplitude);
  // One generator runs through all channels in turn, so channels differ from one another, and a
  // repeat needs the same seed, channel count and frame count.
  for (int c = 0; c < InputChannels(); ++c)
    for (int i = 0; i < mFrames; ++i) SetInput(c, i, noise(generator));
}

std::vector<double> ProcessBlock::OutputChannel(int channel) const {
  std::vector<double> samples;
  for (int i = 0; i < mFrames; ++i) samples.push_back(Output(channel, i));
  return samples;
}

// Both flags are replaced by each call, so passing false brings an array back.
void ProcessBlock::SetNullChannelArrays(bool inputs, bool outputs) {
  mNullInputArray = inputs;
  mNullOutputArray = outputs;
}

void ProcessBlock::SetNullChannel(BusDirection direction, int channel) {
  (direction == kInput ? mNullInput : mNullOutput).at(static_cast<size_t>(channel)) = true;
}

void ProcessBlock::SetNoBuses() { mNoBuses = true; }

void ProcessBlock::RouteOutputToInput(int outputChannel, int inputChannel) {
  // The input channel is not checked here; a number past the last input throws from at() once the
  // output is used. A negative one gives the output its own buffer back.
  mOutputOnInput.at(static_cast<size_t>(outputChannel)) = inputChannel;
}

void ProcessBlock::BuildBus(bool input, AudioBusBuffers* bus) {
  std::vector<void*>& pointers = input ? mInputPointers : mOutputPointers;
  const std::vector<bool>& nulls = input ? mNullInput : mNullOutput;
  const size_t channels = static_cast<size_t>(input ? mInputCount : mOutputCount);
  // The pointer array is a member, so it outlives this call, as the bus keeps only its address.
  // Resetting it to null clears what an earlier build left.
  pointers.assign(channels, nullptr);
  for (size_t c = 0; c < channels; ++c) {
    // A nulled channel keeps its storage, so the test can still read and write its samples while
    // the plug-in gets no pointer.
    if (nulls[c]) continue;
    const auto [inInputs, at] = input ? std::make_pair(true, c) : OutputStorage(static_cast<int>(c));
    if (mSampleSize == kSample64)
      pointers[c] = (inInputs ? mInputs : mOutputs).at(at).data();
    else
      pointers[c] = (inInputs ? mInputs32 : mOutputs32).at(at).data();
  }
  *bus = AudioBusBuffers();
  bus->numChannels = static_cast<int32>(channels);
  const bool nullArray = input ? mNullInputArray : mNullOutputArray;
  // The channel count stays in the bus even when the array is withheld.
  void** array = nullArray || channels == 0 ? nullptr : pointers.data();
  // The two buffer fields share a union in the VST3 SDK, so only the one matching the sample size
  // is set.
  if (mSampleSize == kSample64)
    bus->channelBuffers64 = reinterpret_cast<Sample64**>(array);
  else
    bus->channelBuffers32 = reinterpret_cast<Sample32**>(array);
}

ProcessData& ProcessBlock::Data() {
  // Starting from empty data leaves the bus counts at 0 and the bus arrays null when there are no
  // buses. The result refers to this block's own members, so it holds only while the block lives,
  // and the next call overwrites it.
  mData = ProcessData();
  mData.processMode = kRealtime;
  mData.symbolicSampleSize = mSampleSize;
  mData.numSamples = mFrames;
  if (!mNoBuses) {
    BuildBus(true, &mInputBus);
    BuildBus(false, &mOutputBus);
    mData.numInputs = 1;
    mData.numOutputs = 1;
    mData.inputs = &mInputBus;
    mData.outputs = &mOutputBus;
  }
  mData.inputParameterChanges = &mInputChanges;
  mData.outputParameterChanges = &mOutputChanges;
  mData.processContext = mUseContext ? &mContext : nullptr;
  return mData;
}

}  // namespace cvmtest
