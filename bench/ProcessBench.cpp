// What the framework costs on the audio path: a stereo block through
// IAudioProcessor::process of the loaded bundle, beside a plain loop doing
// the same work (copy in, one smoother step per frame, multiply, copy out).
// Each case reports ns per frame; the summary at the end gives the ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "signal/ParamSmoother.h"
#include "tests/host/PluginInstance.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr ParamID kGainParam = 0;
// Normalised gains of +6 dB and -6 dB: alternating them keeps the smoother ramping.
constexpr ParamValue kRampHigh = 0.55;
constexpr ParamValue kRampLow = 0.45;
// The same targets as linear factors, for the plain loop.
const double kRampHighGain = std::exp(6.0 * 0.1151292546497);
const double kRampLowGain = std::exp(-6.0 * 0.1151292546497);

// Seconds per frame, which the console shows with its SI prefix (ns).
void SetFrameCounter(benchmark::State& state, int frames) {
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlugInProcess(benchmark::State& state, SymbolicSampleSizes sampleSize, bool ramp) {
  const int frames = static_cast<int>(state.range(0));
  cvmtest::PluginModule module;
  cvmtest::PluginInstance plug(module);
  if (!plug.IsCreated() || !plug.Start(44100.0, frames, sampleSize)) {
    state.SkipWithError("the plug-in could not be started");
    return;
  }
  cvmtest::ProcessBlock block(sampleSize, 2, 2, frames);
  block.FillInputsWithNoise(0.5);
  cvmtest::ParameterChanges high, low, none;
  high.Add(kGainParam, 0, kRampHigh);
  low.Add(kGainParam, 0, kRampLow);
  ProcessData& data = block.Data();
  IAudioProcessor* processor = plug.Processor();
  bool toHigh = true;
  for (auto _ : state) {
    data.inputParameterChanges = ramp ? (toHigh ? &high : &low) : &none;
    toHigh = !toHigh;
    processor->process(data);
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state, frames);
}

template <class Sample>
void PlainLoop(benchmark::State& state, bool ramp) {
  const size_t frames = static_cast<size_t>(state.range(0));
  std::vector<Sample> hostIn[2], hostOut[2];
  std::vector<double> in[2], out[2];
  for (int c = 0; c < 2; ++c) {
    hostIn[c].assign(frames, Sample(0.25));
    hostOut[c].assign(frames, Sample(0));
    in[c].resize(frames);
    out[c].resize(frames);
  }
  ParamSmoother smoother(10, 0.0, 0.999);
  smoother.SetTargetValue(1.0);
  bool toHigh = true;
  for (auto _ : state) {
    if (ramp) {
      smoother.SetTargetValue(toHigh ? kRampHighGain : kRampLowGain);
      toHigh = !toHigh;
    }
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < frames; ++i) in[c][i] = hostIn[c][i];
    for (size_t i = 0; i < frames; ++i) {
      smoother.Update();
      const double g = smoother.GetCurrentValue();
      out[0][i] = in[0][i] * g;
      out[1][i] = g * in[1][i];
    }
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < frames; ++i) hostOut[c][i] = static_cast<Sample>(out[c][i]);
    benchmark::DoNotOptimize(hostOut[0].data());
    benchmark::DoNotOptimize(hostOut[1].data());
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state, static_cast<int>(frames));
}

// Keeps every run's ns per frame, then prints the plug-in/plain ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      auto counter = run.counters.find("per_frame");
      if (counter != run.counters.end()) mNsPerFrame[run.benchmark_name()] = counter->second.value * 1e9;
    }
  }

  void PrintRatios() const {
    std::printf("\n%-28s %14s %14s %8s\n", "case", "plug-in ns/fr", "plain ns/fr", "ratio");
    for (const auto& [name, plugNs] : mNsPerFrame) {
      if (name.rfind("plugin/", 0) != 0) continue;
      const std::string rest = name.substr(7);
      auto plain = mNsPerFrame.find("plain/" + rest);
      if (plain == mNsPerFrame.end() || plain->second <= 0) continue;
      std::printf("%-28s %14.3f %14.3f %8.2f\n", rest.c_str(), plugNs, plain->second, plugNs / plain->second);
    }
  }

 private:
  std::map<std::string, double> mNsPerFrame;
};

void RegisterCases() {
  for (bool ramp : {false, true}) {
    const std::string kind = ramp ? "ramp" : "steady";
    for (SymbolicSampleSizes size : {kSample32, kSample64}) {
      const std::string bits = size == kSample32 ? "32bit" : "64bit";
      benchmark::RegisterBenchmark(("plugin/" + bits + "/" + kind).c_str(),
                                   [size, ramp](benchmark::State& s) { PlugInProcess(s, size, ramp); })
          ->Arg(64)
          ->Arg(512)
          ->Arg(4096);
      if (size == kSample32)
        benchmark::RegisterBenchmark(("plain/" + bits + "/" + kind).c_str(),
                                     [ramp](benchmark::State& s) { PlainLoop<float>(s, ramp); })
            ->Arg(64)
            ->Arg(512)
            ->Arg(4096);
      else
        benchmark::RegisterBenchmark(("plain/" + bits + "/" + kind).c_str(),
                                     [ramp](benchmark::State& s) { PlainLoop<double>(s, ramp); })
            ->Arg(64)
            ->Arg(512)
            ->Arg(4096);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterCases();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
