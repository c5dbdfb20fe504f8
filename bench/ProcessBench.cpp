// What the plug-in costs a host, beside baselines that do the same work
// without any of our classes:
//   - the process call of the loaded bundle, held and automated gain, against
//     a plain constant-gain loop (copy in, multiply, copy out: what a settled
//     gain needs) and a plain loop with the smoother's recurrence written
//     inline (the same maths per frame);
//   - creating an instance (load, create, destroy), with the memory it adds,
//     and creating one in a module that is already loaded;
//   - the first opening of the editor in a fresh process (images and fonts
//     still unread), until its first frame is on the X server.
// Every case runs several times; the table at the end shows medians only.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "tests/editor/onscreen/X11TestHost.h"
#include "tests/host/PluginInstance.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr ParamID kGainParam = 0;
// Normalised gains of +6 dB and -6 dB: alternating them every block keeps the smoother ramping.
constexpr ParamValue kRampHigh = 0.55;
constexpr ParamValue kRampLow = 0.45;
const double kRampHighGain = std::exp(6.0 * 0.1151292546497);
const double kRampLowGain = std::exp(-6.0 * 0.1151292546497);
constexpr int kRepetitions = 7;

void SetFrameCounter(benchmark::State& state, int frames) {
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlugInProcess(benchmark::State& state, SymbolicSampleSizes sampleSize, bool automated) {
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
    data.inputParameterChanges = automated ? (toHigh ? &high : &low) : &none;
    toHigh = !toHigh;
    processor->process(data);
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state, frames);
}

// The host's stereo buffers and the 64-bit copies that a gain stage works on.
template <class Sample>
struct PlainBuffers {
  explicit PlainBuffers(size_t frames) {
    for (int c = 0; c < 2; ++c) {
      hostIn[c].assign(frames, Sample(0.25 + 0.125 * c));
      hostOut[c].assign(frames, Sample(0));
      in[c].resize(frames);
      out[c].resize(frames);
    }
  }
  void CopyIn() {
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < in[c].size(); ++i) in[c][i] = hostIn[c][i];
  }
  void CopyOut() {
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < out[c].size(); ++i) hostOut[c][i] = static_cast<Sample>(out[c][i]);
    benchmark::DoNotOptimize(hostOut[0].data());
    benchmark::DoNotOptimize(hostOut[1].data());
    benchmark::ClobberMemory();
  }
  std::vector<Sample> hostIn[2], hostOut[2];
  std::vector<double> in[2], out[2];
};

template <class Sample>
void ConstantGainLoop(benchmark::State& state) {
  const size_t frames = static_cast<size_t>(state.range(0));
  PlainBuffers<Sample> b(frames);
  double gain = kRampHighGain;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gain);
    b.CopyIn();
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < frames; ++i) b.out[c][i] = b.in[c][i] * gain;
    b.CopyOut();
  }
  SetFrameCounter(state, static_cast<int>(frames));
}

template <class Sample>
void RecurrenceLoop(benchmark::State& state) {
  const size_t frames = static_cast<size_t>(state.range(0));
  PlainBuffers<Sample> b(frames);
  const double k = 0.999;
  const double threshold = 1e-10;
  double current = 1.0;
  bool toHigh = true;
  for (auto _ : state) {
    const double target = toHigh ? kRampHighGain : kRampLowGain;
    toHigh = !toHigh;
    b.CopyIn();
    for (size_t i = 0; i < frames; ++i) {
      const double next = (1.0 - k) * target + current * k;
      current = threshold > std::fabs(next - current) ? target : next;
      b.out[0][i] = b.in[0][i] * current;
      b.out[1][i] = b.in[1][i] * current;
    }
    b.CopyOut();
  }
  SetFrameCounter(state, static_cast<int>(frames));
}

size_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void CreateInstance(benchmark::State& state) {
  {
    // What one instance adds to the heap while the module is loaded.
    cvmtest::PluginModule module;
    const size_t before = HeapBytesInUse();
    auto plug = std::make_unique<cvmtest::PluginInstance>(module);
    state.counters["added_bytes"] = static_cast<double>(HeapBytesInUse() - before);
    if (!plug->IsCreated()) state.SkipWithError("the plug-in could not be created");
  }
  for (auto _ : state) {
    cvmtest::PluginModule module;
    cvmtest::PluginInstance plug(module);
    benchmark::DoNotOptimize(plug.Component());
  }
}

// The instance alone, with the module already loaded, as hosts create inserts.
void CreateInstanceLoaded(benchmark::State& state) {
  cvmtest::PluginModule module;
  for (auto _ : state) {
    cvmtest::PluginInstance plug(module);
    benchmark::DoNotOptimize(plug.Component());
  }
}

// Opens the editor of a new instance in this (fresh) process as a Linux host
// does (createView, attached to the host's window, the host's run loop) and
// answers the seconds until its first frame is on the X server, or -1.
double OpenEditorUntilOnScreen() {
  X11TestHost host(600, 300);
  if (!host.IsOpen()) return -1.0;
  cvmtest::PluginModule module;
  cvmtest::PluginInstance plug(module);
  if (!plug.IsCreated() || plug.Initialize() != kResultOk) return -1.0;
  // The host's window is black until the editor's pixels reach it.
  const auto drawn = [&host] {
    for (unsigned pixel : host.ReadPixels(0, 100, 454, 1)) {
      if (pixel != 0) return true;
    }
    return false;
  };
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  IPlugView* view = plug.Controller()->createView(ViewType::kEditor);
  if (!view) return -1.0;
  view->setFrame(&host.Frame());
  double seconds = -1.0;
  if (view->attached(host.ParentHandle(), kPlatformTypeX11EmbedWindowID) == kResultTrue) {
    while (!drawn() && elapsed() < 5.0) host.RunLoop().RunFor(0);
    if (drawn()) seconds = elapsed();
    view->removed();
  }
  view->release();
  return seconds;
}

// A child process per iteration: images and fonts are read once per process.
void FirstEditorOpen(benchmark::State& state) {
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      const double seconds = OpenEditorUntilOnScreen();
      const bool written = write(fds[1], &seconds, sizeof(seconds)) == sizeof(seconds);
      _exit(written && seconds >= 0.0 ? 0 : 1);
    }
    close(fds[1]);
    double seconds = 0.0;
    const bool read_ok = read(fds[0], &seconds, sizeof(seconds)) == sizeof(seconds);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the child could not open the editor (is there an X display?)");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

// Collects the medians, then prints one table: the process call per frame
// against its baseline, and the one-off costs.
class MedianTable : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.aggregate_name != "median") continue;
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      Median& median = mMedians[name];
      const double nsPerUnit = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      median.realNs = run.GetAdjustedRealTime() * nsPerUnit;
      median.cpuNs = run.GetAdjustedCPUTime() * nsPerUnit;
      for (const auto& [key, counter] : run.counters) median.counters[key] = counter.value;
    }
  }
  void Finalize() override {
    std::printf("%-26s %12s %12s %7s\n", "process call (stereo)", "plug-in", "baseline", "ratio");
    for (const char* bits : {"32bit", "64bit"}) {
      for (const char* args : {"64", "512", "4096"}) {
        PrintRatio(std::string("held/") + bits + "/" + args, std::string("plugin/") + bits + "/held/" + args,
                   std::string("constant_gain/") + bits + "/" + args);
      }
      for (const char* args : {"64", "512", "4096"}) {
        PrintRatio(std::string("automated/") + bits + "/" + args,
                   std::string("plugin/") + bits + "/automated/" + args,
                   std::string("recurrence/") + bits + "/" + args);
      }
    }
    std::printf("(ns per frame)\n\n");
    if (const Median* create = Find("create_instance")) {
      std::printf("%-26s %9.3f ms cpu %9.3f ms real, %.0f kB added\n", "load, create, destroy",
                  create->cpuNs / 1e6, create->realNs / 1e6,
                  create->counters.count("added_bytes") ? create->counters.at("added_bytes") / 1024 : -1);
    }
    if (const Median* create = Find("create_instance_loaded")) {
      std::printf("%-26s %9.3f ms cpu %9.3f ms real\n", "create, destroy", create->cpuNs / 1e6,
                  create->realNs / 1e6);
    }
    if (const Median* open = Find("first_editor_open")) {
      std::printf("%-26s %9.3f ms real\n", "first editor open", open->realNs / 1e6);
    }
  }

 private:
  struct Median {
    double realNs = 0.0, cpuNs = 0.0;
    std::map<std::string, double> counters;
  };

  const Median* Find(const std::string& name) const {
    auto found = mMedians.find(name);
    return found == mMedians.end() ? nullptr : &found->second;
  }

  void PrintRatio(const std::string& label, const std::string& plug, const std::string& baseline) const {
    const Median* p = Find(plug);
    const Median* b = Find(baseline);
    if (!p || !b || !p->counters.count("per_frame") || !b->counters.count("per_frame")) return;
    const double pNs = p->counters.at("per_frame") * 1e9;
    const double bNs = b->counters.at("per_frame") * 1e9;
    std::printf("%-26s %12.3f %12.3f %7.2f\n", label.c_str(), pNs, bNs, pNs / bNs);
  }

  std::map<std::string, Median> mMedians;
};

void RegisterCases() {
  const auto sizes = [](benchmark::internal::Benchmark* b) {
    b->Arg(64)->Arg(512)->Arg(4096)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  };
  for (SymbolicSampleSizes size : {kSample32, kSample64}) {
    const std::string bits = size == kSample32 ? "32bit" : "64bit";
    for (bool automated : {false, true}) {
      sizes(benchmark::RegisterBenchmark(
          ("plugin/" + bits + (automated ? "/automated" : "/held")).c_str(),
          [size, automated](benchmark::State& s) { PlugInProcess(s, size, automated); }));
    }
    if (size == kSample32) {
      sizes(benchmark::RegisterBenchmark(("constant_gain/" + bits).c_str(), ConstantGainLoop<float>));
      sizes(benchmark::RegisterBenchmark(("recurrence/" + bits).c_str(), RecurrenceLoop<float>));
    } else {
      sizes(benchmark::RegisterBenchmark(("constant_gain/" + bits).c_str(), ConstantGainLoop<double>));
      sizes(benchmark::RegisterBenchmark(("recurrence/" + bits).c_str(), RecurrenceLoop<double>));
    }
  }
  benchmark::RegisterBenchmark("create_instance", CreateInstance)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("create_instance_loaded", CreateInstanceLoaded)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("first_editor_open", FirstEditorOpen)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(5)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterCases();
  MedianTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
