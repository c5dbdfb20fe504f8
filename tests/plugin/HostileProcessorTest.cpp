// The processor, the component and the factory as a hostile but legal host
// drives them: buffers routed in odd ways, set-ups at the edges of their
// ranges, initialise calls out of order, arguments out of range.

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

std::string SizeName(SymbolicSampleSizes size) { return size == kSample32 ? "F32" : "F64"; }

class HostileProcessorTest : public PluginTest, public ::testing::WithParamInterface<SymbolicSampleSizes> {
 protected:
  static std::vector<double> InputChannel(const ProcessBlock& block, int channel) {
    std::vector<double> samples;
    for (int i = 0; i < block.Frames(); ++i) samples.push_back(block.Input(channel, i));
    return samples;
  }
};

// Hosts that process in place may cross the buffers; bypassed, each output
// still carries its own input.
TEST_P(HostileProcessorTest, BypassWithOutputsOnOtherInputsPassesEachChannelThrough) {
  struct Case {
    const char* name;
    int output0On, output1On;  // the input whose buffer the output is; -1: its own
  };
  const Case cases[] = {
      {"crossed", 1, 0},
      {"output 0 on input 1", 1, -1},
      {"output 1 on input 0", -1, 0},
  };
  auto plug = MakeStarted(2, GetParam(), 512);
  SendParam(*plug, GetParam(), 2, kBypassId, 1.0);
  for (const Case& c : cases) {
    ProcessBlock block(GetParam(), 2, 2, 64);
    if (c.output0On >= 0) block.RouteOutputToInput(0, c.output0On);
    if (c.output1On >= 0) block.RouteOutputToInput(1, c.output1On);
    block.FillInputsWithNoise(0.5, 3);
    const std::vector<double> in[2] = {InputChannel(block, 0), InputChannel(block, 1)};
    ASSERT_EQ(plug->Process(block), kResultOk) << c.name;
    for (int o = 0; o < 2; ++o) EXPECT_EQ(block.OutputChannel(o), in[o]) << c.name << ", output " << o;
  }
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, HostileProcessorTest, ::testing::Values(kSample32, kSample64),
                         [](const ::testing::TestParamInfo<SymbolicSampleSizes>& info) {
                           return SizeName(info.param);
                         });

}  // namespace
}  // namespace cvmtest
