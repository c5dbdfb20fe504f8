// Once processing is set up, the process call allocates nothing: held or
// automated gain, mono or stereo, 32 or 64 bit, any block up to the set-up's
// largest, and again after the transport starts and re-arms the fade.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"
#include "tests/host/ProcessBlock.h"
#include "tests/host/allocation/CountingAllocator.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

constexpr ParamID kGainId = 0;

// Sample size, channels, block size, automated.
using Case = std::tuple<SymbolicSampleSizes, int, int, bool>;

class AudioThreadAllocationTest : public ::testing::TestWithParam<Case> {
 protected:
  SymbolicSampleSizes Size() const { return std::get<0>(GetParam()); }
  int Channels() const { return std::get<1>(GetParam()); }
  int Frames() const { return std::get<2>(GetParam()); }
  bool Automated() const { return std::get<3>(GetParam()); }

  // One block as the host hands it; only the process call itself is counted.
  long AllocationsOfOneBlock(PluginInstance& plug, ProcessBlock& block, int index) {
    block.InputChanges().Clear();
    if (Automated()) block.InputChanges().Add(kGainId, index % 7, index % 2 ? 0.55 : 0.45);
    block.Context().state = ProcessContext::kPlaying;
    block.Context().projectTimeSamples = static_cast<int64>(index) * Frames();
    ProcessData& data = block.Data();
    AllocationCount count;
    EXPECT_EQ(plug.Processor()->process(data), kResultOk);
    return count.Allocations();
  }
};

TEST_P(AudioThreadAllocationTest, ProcessCallsAllocateNothing) {
  PluginModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  PluginInstance plug(module);
  ASSERT_EQ(plug.Initialize(), kResultOk);
  ASSERT_EQ(plug.SetBusArrangements(Channels(), Channels()), kResultTrue);
  ASSERT_TRUE(plug.Start(48000.0, Frames(), Size()));
  ProcessBlock block(Size(), Channels(), Channels(), Frames());
  block.FillInputsWithNoise(0.5);
  block.UseContext(true);

  for (int i = 0; i < 20; ++i) EXPECT_EQ(AllocationsOfOneBlock(plug, block, i), 0) << "block " << i;
  // The transport stops and starts again: the plug-in resets and fades in once more.
  block.Context().state = 0;
  ProcessData& stopped = block.Data();
  ASSERT_EQ(plug.Processor()->process(stopped), kResultOk);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AllocationsOfOneBlock(plug, block, i), 0) << "after restart " << i;
}

TEST(AudioThreadAllocationShortBlocksTest, ShorterBlocksAndRestartsAllocateNothing) {
  // Hosts split blocks: a restart may fade a block shorter than the set-up's
  // largest, and the next one a block of that size again.
  PluginModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  PluginInstance plug(module);
  ASSERT_TRUE(plug.Start(48000.0, 1024, kSample32));
  int index = 0;
  for (int frames : {100, 1024, 1, 0, 512, 1024, 37}) {
    for (bool playing : {false, true}) {
      ProcessBlock block(kSample32, 2, 2, frames);
      block.UseContext(true);
      block.Context().state = playing ? ProcessContext::kPlaying : 0;
      block.Context().projectTimeSamples = index++;
      ProcessData& data = block.Data();
      AllocationCount count;
      EXPECT_EQ(plug.Processor()->process(data), kResultOk);
      EXPECT_EQ(count.Allocations(), 0) << frames << (playing ? " playing" : " stopped");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AudioThreadAllocationTest,
    ::testing::Combine(::testing::Values(kSample32, kSample64), ::testing::Values(1, 2),
                       ::testing::Values(64, 512, 4096), ::testing::Bool()),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(std::get<0>(info.param) == kSample32 ? "F32" : "F64") +
             (std::get<1>(info.param) == 1 ? "Mono" : "Stereo") + std::to_string(std::get<2>(info.param)) +
             (std::get<3>(info.param) ? "Automated" : "Held");
    });

TEST(CountingAllocatorTest, CountsTheCallingThreadsAllocations) {
  AllocationCount count;
  auto one = std::make_unique<int>(1);
  std::string grown(1000, 'x');
  EXPECT_EQ(count.Allocations(), 2);
}

}  // namespace
}  // namespace cvmtest
