// The input decoded into a host's legal calls on one fresh plug-in: set-up
// with odd rates and sizes, bus arrangements, activation, processing, and
// blocks of any legal size with null, missing or aliased channels, any
// parameter changes and any transport. Finite input gives finite output in
// every channel the plug-in owns, the samples a twin plug-in gives for the
// same calls with plain buffers.

#include <memory>
#include <tuple>
#include <vector>

#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/fuzz/FuzzHost.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// An input's bytes become at most 16 calls, and the same calls go to two fresh plug-ins, one under
// test and one twin. HostState is what keeps the sequence legal: set-up and arrangement are tried
// only while inactive, blocks only while active, and activation only after an accepted set-up. It
// follows the answers of the plug-in under test, so a refused call leaves the earlier values in
// force. Blocks are then built from it, and their outputs are held against fixed bounds, the saved
// inputs and, as long as lockstep holds, the twin's samples.
struct HostState {
  bool setUp = false;
  bool active = false;
  int32 maxBlock = 0;
  SymbolicSampleSizes sampleSize = kSample32;
  int inChannels = 2, outChannels = 2;  // the arrangement in force
};

// Half of the four cases are layouts with channels, one is the empty one, and the last takes any
// 64-bit speaker mask. The channel count is the number of speakers in the mask, so that last case
// can ask for far more than two channels.
SpeakerArrangement AnyArrangement(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return SpeakerArr::kMono;
    case 1:
      return SpeakerArr::kStereo;
    case 2:
      return SpeakerArr::kEmpty;
    default:
      return in.ConsumeIntegral<SpeakerArrangement>();
  }
}

// Draws one set-up and gives it to both plug-ins. The twin goes first and its answer is kept,
// because what the plug-in under test accepts the twin must have accepted too, or their later
// blocks could not be compared.
void SetUp(FuzzedDataProvider& in, cvmtest::PluginInstance& plug, cvmtest::PluginInstance& twin,
           HostState& host) {
  // All rates are above zero but many are absurd: 4.9e-324 is the smallest subnormal double, and
  // 1e300 lies near the top of the range.
  const double rates[] = {44100.0, 48000.0, 1.0, 0.001, 7.5, 1e6, 1e300, 4.9e-324, 22050.5};
  const double rate = rates[in.ConsumeIntegralInRange<size_t>(0, sizeof(rates) / sizeof(rates[0]) - 1)];
  // The index drawn below runs from 0 to 9, the last of these ten entries, so that bound has to
  // change with the table. Should a size of zero or less be accepted, Process sends blocks of 0
  // frames.
  const int32 blocks[] = {0, -1, INT32_MIN, 1, 2, 3, 7, 64, 511, 4096};
  const int32 maxBlock = in.ConsumeBool() ? blocks[in.ConsumeIntegralInRange<size_t>(0, 9)]
                                          : in.ConsumeIntegralInRange<int32>(0, 4096);
  const SymbolicSampleSizes size = in.ConsumeBool() ? kSample32 : kSample64;
  const int32 mode = in.ConsumeIntegralInRange<int32>(kRealtime, kOffline);
  CVM_FUZZ_TRACE("setupProcessing %.17g %d %d %d\n", rate, maxBlock, size, mode);
  const tresult twinResult = twin.SetupProcessing(rate, maxBlock, size, mode);
  if (plug.SetupProcessing(rate, maxBlock, size, mode) == kResultOk) {
    CVM_FUZZ_CHECK(twinResult == kResultOk);
    host.setUp = true;
    host.maxBlock = maxBlock;
    host.sampleSize = size;
  }
}

void Arrange(FuzzedDataProvider& in, cvmtest::PluginInstance& plug, cvmtest::PluginInstance& twin,
             HostState& host) {
  SpeakerArrangement input = AnyArrangement(in), output = AnyArrangement(in);
  // One value in eight offers a second, stereo input bus, so that the plug-in also has to answer a
  // bus count other than one.
  const bool two = in.ConsumeIntegralInRange(0, 7) == 0;
  SpeakerArrangement inputs[2] = {input, SpeakerArr::kStereo};
  CVM_FUZZ_TRACE("setBusArrangements %llx %d %llx\n", (unsigned long long)input, two ? 2 : 1,
                 (unsigned long long)output);
  twin.Processor()->setBusArrangements(inputs, two ? 2 : 1, &output, 1);
  // The counts come from the first input bus and the output bus: mono gives 1, stereo 2 and empty
  // 0. Process takes them as the shape of a matching block.
  if (plug.Processor()->setBusArrangements(inputs, two ? 2 : 1, &output, 1) == kResultTrue) {
    host.inChannels = SpeakerArr::getChannelCount(input);
    host.outChannels = SpeakerArr::getChannelCount(output);
  }
}

// The same block in the plain shape (own buffers for every channel), for
// the twin that gets the same calls.
void ProcessPlain(cvmtest::PluginInstance& twin, const HostState& host, cvmtest::ProcessBlock& block,
                  unsigned seed, const std::vector<std::tuple<ParamID, int32, double>>& changes,
                  std::vector<std::vector<double>>* outputs) {
  // A separate block with the same counts and frames gives the twin channels that are neither null
  // nor shared. The seed and level of the noise must be those Process used, or the two plug-ins
  // would hear different inputs.
  cvmtest::ProcessBlock plain(host.sampleSize, block.InputChannels(), block.OutputChannels(), block.Frames());
  plain.FillInputsWithNoise(1.0, seed);
  for (const auto& change : changes)
    plain.InputChanges().Add(std::get<0>(change), std::get<1>(change), std::get<2>(change));
  if (block.Data().processContext) {
    plain.Context() = *block.Data().processContext;
    plain.UseContext(true);
  }
  CVM_FUZZ_CHECK(twin.Process(plain) == kResultOk);
  for (int c = 0; c < plain.OutputChannels(); ++c) outputs->push_back(plain.OutputChannel(c));
}

// Builds one block, bends its buffers by the drawn shape, runs it on both plug-ins and then judges
// the output. Lockstep belongs to the whole input, not to this block: once cleared it stays
// cleared, since the twin's inner state may differ from then on.
void Process(FuzzedDataProvider& in, cvmtest::PluginInstance& plug, cvmtest::PluginInstance& twin,
             const HostState& host, bool& lockstep) {
  // The test for a positive size also guards the draw, as FuzzedDataProvider aborts when a range's
  // minimum is above its maximum.
  const int32 frames = host.maxBlock > 0 ? in.ConsumeIntegralInRange<int32>(0, host.maxBlock) : 0;
  const bool matching = in.ConsumeBool();
  // Without a match the counts run from 0 to 3 whatever the arrangement says, so a block may bring
  // too few channels or too many.
  const int32 inCount = matching ? host.inChannels : in.ConsumeIntegralInRange<int32>(0, 3);
  const int32 outCount = matching ? host.outChannels : in.ConsumeIntegralInRange<int32>(0, 3);
  cvmtest::ProcessBlock block(host.sampleSize, inCount, outCount, frames);
  // A seed stands in for the samples, so four bytes of input fill a block of any length and the
  // twin's block can be filled alike.
  const unsigned seed = in.ConsumeIntegral<unsigned>();
  block.FillInputsWithNoise(1.0, seed);
  // What the plug-in does not write stays NaN, and is caught below.
  for (int c = 0; c < outCount; ++c) block.FillOutput(c, std::nan(""));
  bool nullOutputs = false, nullInputs = false;
  std::vector<bool> nullOutput(outCount, false);
  const int shape = in.ConsumeIntegralInRange(0, 7);
  CVM_FUZZ_TRACE("  shape %d\n", shape);
  // Shapes 4 to 7 leave the buffers plain, so half of the values drawn give an ordinary block.
  switch (shape) {
    case 0: {
      const bool inputs = in.ConsumeBool();
      nullInputs = inputs;
      nullOutputs = in.ConsumeBool();
      CVM_FUZZ_TRACE("  null arrays %d %d\n", inputs, nullOutputs);
      block.SetNullChannelArrays(inputs, nullOutputs);
      break;
    }
    case 1: {
      const bool input = in.ConsumeBool();
      const int channel = in.ConsumeIntegralInRange(0, 2);
      CVM_FUZZ_TRACE("  null %s channel %d\n", input ? "input" : "output", channel);
      if (input && channel < inCount) {
        block.SetNullChannel(kInput, channel);
        // One null input channel is enough to skip all output checks for this block, while a null
        // output above channel 0 is passed over on its own.
        nullInputs = true;
      }
      if (!input && channel < outCount) {
        block.SetNullChannel(kOutput, channel);
        nullOutput[channel] = true;
      }
      break;
    }
    case 2:
      // A block without buses is legal in VST 3 when it carries no samples: hosts use it to
      // deliver parameter changes alone. With frames to process, the buses stay.
      if (frames == 0) block.SetNoBuses();
      break;
    case 3: {
      const int o = in.ConsumeIntegralInRange(0, 2), i = in.ConsumeIntegralInRange(0, 2);
      CVM_FUZZ_TRACE("  output %d on input %d\n", o, i);
      // The channels may cross. With output 0 on input 1, writing output 0 overwrites samples that
      // channel 1 has yet to read, unless the plug-in allows for it; the comparison with the twin
      // shows whether it did.
      if (o < outCount && i < inCount) block.RouteOutputToInput(o, i);
      break;
    }
    default:
      break;
  }
  // Null channels and missing buses leave the fade waiting, so the twin's
  // plain blocks part from this plug-in's from then on.
  lockstep = lockstep && matching && shape >= 3;
  // Keeps the changes in the order they were added, so that ProcessPlain can replay them for the
  // twin.
  std::vector<std::tuple<ParamID, int32, double>> changes;
  const int queues = in.ConsumeIntegralInRange(0, 3);
  for (int q = 0; q < queues; ++q) {
    const ParamID id = cvmfuzz::AnyParamId(in);
    const int points = in.ConsumeIntegralInRange(0, 4);
    for (int p = 0; p < points; ++p) {
      // The bounded draw includes frames itself, one past the last sample: 64 in a block of 64,
      // whose samples end at 63. The other draw can be negative or far beyond the block.
      const int32 offset =
          in.ConsumeBool() ? in.ConsumeIntegralInRange<int32>(0, frames) : in.ConsumeIntegral<int32>();
      const double value = in.ConsumeBool() ? in.ConsumeProbability<double>() : cvmfuzz::AnyDouble(in);
      CVM_FUZZ_TRACE("  change %u %d %.17g\n", id, offset, value);
      block.InputChanges().Add(id, offset, value);
      changes.emplace_back(id, offset, value);
    }
  }
  if (in.ConsumeBool()) {
    ProcessContext& context = block.Context();
    // The state bits are drawn apart from the fields they vouch for, so a field marked valid may
    // hold a NaN or a negative count.
    context.state = in.ConsumeIntegral<uint32>();
    context.sampleRate = cvmfuzz::AnyDouble(in);
    context.projectTimeSamples = in.ConsumeIntegral<int64>();
    context.systemTime = in.ConsumeIntegral<int64>();
    context.continousTimeSamples = in.ConsumeIntegral<int64>();
    context.projectTimeMusic = cvmfuzz::AnyDouble(in);
    context.barPositionMusic = cvmfuzz::AnyDouble(in);
    context.cycleStartMusic = cvmfuzz::AnyDouble(in);
    context.cycleEndMusic = cvmfuzz::AnyDouble(in);
    context.tempo = cvmfuzz::AnyDouble(in);
    context.timeSigNumerator = in.ConsumeIntegral<int32>();
    context.timeSigDenominator = in.ConsumeIntegral<int32>();
    context.samplesToNextClock = in.ConsumeIntegral<int32>();
    block.UseContext(true);
  }
  CVM_FUZZ_TRACE("process %d frames, %d in, %d out, context %d\n", frames, inCount, outCount,
                 block.Data().processContext != nullptr);
  // The inputs as the host gave them: an output may share an input's buffer.
  std::vector<std::vector<double>> given(inCount);
  for (int c = 0; c < inCount; ++c)
    for (int i = 0; i < frames; ++i) given[c].push_back(block.Input(c, i));
  const bool noBuses = block.Data().numInputs == 0 && block.Data().numOutputs == 0;
  CVM_FUZZ_CHECK(plug.Process(block) == kResultOk);
  // The twin runs before the early return below, so it also receives the blocks whose output is
  // not judged and does not fall behind.
  std::vector<std::vector<double>> plainOutputs;
  ProcessPlain(twin, host, block, seed, changes, &plainOutputs);
  // Every output channel of the arrangement that the block brings is written.
  // A channel 1 is processed only when both its input and output are there,
  // else its output keeps what it held; without output 0 no output is
  // written. Only a block that brings the arrangement is checked.
  if (!matching || noBuses || nullOutputs || nullInputs || (outCount > 0 && nullOutput[0])) return;
  // Bypass is read back after the block has run, not worked out from the changes sent. At 0.5 or
  // more, the whole block is held to its input from the first sample on.
  const bool bypassed = plug.Controller()->getParamNormalized(cvmfuzz::kBypassId) >= 0.5;
  const int owned = outCount < host.outChannels ? outCount : host.outChannels;
  for (int c = 0; c < owned; ++c) {
    if (nullOutput[c]) continue;
    for (int i = 0; i < frames; ++i) {
      const double y = block.Output(c, i);
      // The failed check names just its condition and then aborts, so the channel, frame and value
      // have to be printed before it.
      if (!std::isfinite(y)) CVM_FUZZ_TRACE("output %d %d is %g\n", c, i, y);
      CVM_FUZZ_CHECK(std::isfinite(y));
      // The noise is filled at level 1.0 and the gain ends at 60 dB, a factor of 10^(60/20) =
      // 1000; the 0.001 leaves room for rounding.
      CVM_FUZZ_CHECK(std::fabs(y) <= 1000.001);
      // Bypassed, the input passes through unchanged.
      if (bypassed && c < inCount) CVM_FUZZ_CHECK(y == given[c][i]);
      // Outputs on the inputs' buffers give the samples of separate ones.
      if (lockstep && y != plainOutputs[c][i])
        CVM_FUZZ_TRACE("output %d %d is %.17g, plain %.17g\n", c, i, y, plainOutputs[c][i]);
      // Exact equality is meant, with no tolerance. A NaN, which would differ even from itself,
      // has already been stopped above.
      if (lockstep) CVM_FUZZ_CHECK(y == plainOutputs[c][i]);
    }
  }
}

}  // namespace

// Both plug-ins are created anew for each input, so a failure depends on that input's bytes alone
// and can be replayed; the loaded module is shared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto plug = std::make_unique<cvmtest::PluginInstance>(cvmfuzz::Module());
  auto twin = std::make_unique<cvmtest::PluginInstance>(cvmfuzz::Module());
  CVM_FUZZ_CHECK(plug->IsCreated() && plug->Initialize() == kResultOk);
  CVM_FUZZ_CHECK(twin->IsCreated() && twin->Initialize() == kResultOk);
  bool lockstep = true;
  FuzzedDataProvider in(data, size);
  HostState host;
  for (int calls = 0; calls < 16 && in.remaining_bytes() > 0; ++calls) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
      case 0:
        if (!host.active) SetUp(in, *plug, *twin, host);
        break;
      case 1:
        if (!host.active) Arrange(in, *plug, *twin, host);
        break;
      case 2: {
        const bool on = in.ConsumeBool();
        CVM_FUZZ_TRACE("buses and setActive %d\n", on && host.setUp);
        // Buses follow the drawn flag even before a set-up, but activation does not: on without a
        // set-up becomes SetActive(false).
        for (cvmtest::PluginInstance* p : {plug.get(), twin.get()}) p->ActivateMainBuses(on);
        twin->SetActive(on && host.setUp);
        if (plug->SetActive(on && host.setUp) == kResultOk) host.active = on && host.setUp;
        break;
      }
      case 3: {
        CVM_FUZZ_TRACE("setProcessing\n");
        // This flag is not kept in HostState, so blocks may also arrive while processing is
        // switched off or was never switched on.
        const bool on = in.ConsumeBool();
        for (cvmtest::PluginInstance* p : {plug.get(), twin.get()}) p->SetProcessing(on);
        break;
      }
      case 4: {
        // The controller's edits and a loaded state between blocks.
        const ParamID id = cvmfuzz::AnyParamId(in);
        const double value = in.ConsumeBool() ? in.ConsumeProbability<double>() : cvmfuzz::AnyDouble(in);
        CVM_FUZZ_TRACE("setParamNormalized %u %.17g\n", id, value);
        for (cvmtest::PluginInstance* p : {plug.get(), twin.get()})
          p->Controller()->setParamNormalized(id, value);
        break;
      }
      case 5: {
        const double value = cvmfuzz::AnyDouble(in);
        const int32 flag = in.ConsumeIntegral<int32>();
        // The state is a double in bytes 0 to 7 followed by an int32 in bytes 8 to 11. Any bit
        // pattern is allowed, so the stored gain may be NaN or infinite.
        cvmtest::PluginInstance::Bytes bytes(12);
        __builtin_memcpy(bytes.data(), &value, 8);
        __builtin_memcpy(bytes.data() + 8, &flag, 4);
        CVM_FUZZ_TRACE("setState %.17g %d\n", value, flag);
        for (cvmtest::PluginInstance* p : {plug.get(), twin.get()}) p->SetControllerState(bytes);
        break;
      }
      default:
        if (host.active) Process(in, *plug, *twin, host, lockstep);
        break;
    }
  }
  return 0;
}
