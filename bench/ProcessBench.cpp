// What the plug-in costs a host, beside baselines that do the same work
// without any of our classes:
//   - the process call of the loaded bundle, held and automated gain, against
//     one-pass loops straight on the buffers of a host block like the
//     plug-in's (the same sizes, laid out alike in memory): a constant gain (each
//     sample multiplied in double and rounded to the host's type: what a
//     settled gain needs) and the smoother's recurrence written inline,
//     stepped once per frame (the same maths); and against the same two loops
//     working on 64-bit copies (copy in, multiply, copy out);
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
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "tests/host/X11TestHost.h"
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
// Block sizes of the process cases: live playing and recording use the small ones.
constexpr int kFrameCounts[] = {16, 64, 512, 4096};

void SetFrameCounter(benchmark::State& state, int frames) {
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A host's stereo block: two inputs and two outputs in one allocation, laid
// out alike for every case. A channel starts 1 kB past a page multiple from
// the one before it, so no output starts at an input's offset within a page;
// there a load would wait for a store to the other buffer, and which case
// met it would depend on where the heap put each.
template <class Sample>
class HostBlock {
 public:
  explicit HostBlock(int frames)
      : mStride((RoundUpToPage(sizeof(Sample) * static_cast<size_t>(frames)) + 1024) / sizeof(Sample)),
        mStorage(static_cast<Sample*>(std::aligned_alloc(kPage, 4 * mStride * sizeof(Sample)))) {
    std::mt19937 generator(1);
    std::uniform_real_distribution<double> noise(-0.5, 0.5);
    for (int c = 0; c < 2; ++c) {
      in[c] = mStorage.get() + c * mStride;
      out[c] = mStorage.get() + (2 + c) * mStride;
      for (int i = 0; i < frames; ++i) {
        in[c][i] = static_cast<Sample>(noise(generator));
        out[c][i] = Sample(0);
      }
    }
    mInputBus.numChannels = mOutputBus.numChannels = 2;
    if constexpr (sizeof(Sample) == sizeof(float)) {
      mInputBus.channelBuffers32 = in;
      mOutputBus.channelBuffers32 = out;
    } else {
      mInputBus.channelBuffers64 = in;
      mOutputBus.channelBuffers64 = out;
    }
    mData.processMode = kRealtime;
    mData.symbolicSampleSize = sizeof(Sample) == sizeof(float) ? kSample32 : kSample64;
    mData.numSamples = frames;
    mData.numInputs = mData.numOutputs = 1;
    mData.inputs = &mInputBus;
    mData.outputs = &mOutputBus;
  }
  ProcessData& Data() { return mData; }

  Sample* in[2];
  Sample* out[2];

 private:
  static constexpr size_t kPage = 4096;
  static size_t RoundUpToPage(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }
  struct Free {
    void operator()(Sample* p) const { std::free(p); }
  };
  size_t mStride;
  std::unique_ptr<Sample, Free> mStorage;
  AudioBusBuffers mInputBus{}, mOutputBus{};
  ProcessData mData{};
};

template <class Sample>
void PlugInProcess(benchmark::State& state, bool automated) {
  const int frames = static_cast<int>(state.range(0));
  cvmtest::PluginModule module;
  cvmtest::PluginInstance plug(module);
  const SymbolicSampleSizes sampleSize = sizeof(Sample) == sizeof(float) ? kSample32 : kSample64;
  if (!plug.IsCreated() || !plug.Start(44100.0, frames, sampleSize)) {
    state.SkipWithError("the plug-in could not be started");
    return;
  }
  HostBlock<Sample> block(frames);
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

// The host's stereo buffers, laid out as the plug-in's case gets them, and
// the 64-bit copies that a gain stage works on.
template <class Sample>
struct PlainBuffers {
  explicit PlainBuffers(size_t frames) : block(static_cast<int>(frames)) {
    for (int c = 0; c < 2; ++c) {
      copies[c].resize(frames);
      copies[2 + c].resize(frames);
      in[c] = copies[c].data();
      out[c] = copies[2 + c].data();
    }
  }
  void CopyIn() {
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < copies[c].size(); ++i) in[c][i] = block.in[c][i];
  }
  void CopyOut() {
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < copies[c].size(); ++i) block.out[c][i] = static_cast<Sample>(out[c][i]);
    Publish();
  }
  // The host reads its outputs.
  void Publish() {
    benchmark::DoNotOptimize(block.out[0]);
    benchmark::DoNotOptimize(block.out[1]);
    benchmark::ClobberMemory();
  }
  // The host's buffers: block.in and block.out.
  HostBlock<Sample> block;
  std::vector<double> copies[4];
  double* in[2];
  double* out[2];
};

// Channel c of out = in times the gain, rounded to Out.
template <class In, class Out>
void ScaleChannels(double gain, In* const (&in)[2], Out* const (&out)[2], size_t frames) {
  for (int c = 0; c < 2; ++c) {
    const In* src = in[c];
    Out* dst = out[c];
    for (size_t i = 0; i < frames; ++i) dst[i] = static_cast<Out>(src[i] * gain);
  }
}

// The smoother's recurrence stepped once per frame, both channels scaled by
// its value; answers the value reached.
template <class In, class Out>
double RampChannels(double current, double target, In* const (&in)[2], Out* const (&out)[2], size_t frames) {
  const double k = 0.999;
  const double threshold = 1e-10;
  const In* in0 = in[0];
  const In* in1 = in[1];
  Out* out0 = out[0];
  Out* out1 = out[1];
  for (size_t i = 0; i < frames; ++i) {
    const double next = (1.0 - k) * target + current * k;
    current = threshold > std::fabs(next - current) ? target : next;
    out0[i] = static_cast<Out>(in0[i] * current);
    out1[i] = static_cast<Out>(in1[i] * current);
  }
  return current;
}

// OnePass: straight from the host's buffers into its outputs; otherwise
// through 64-bit copies (copy in, multiply, copy out).
template <class Sample, bool OnePass>
void ConstantGainLoop(benchmark::State& state) {
  const size_t frames = static_cast<size_t>(state.range(0));
  PlainBuffers<Sample> b(frames);
  double gain = kRampHighGain;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gain);
    if (OnePass) {
      ScaleChannels(gain, b.block.in, b.block.out, frames);
      b.Publish();
    } else {
      b.CopyIn();
      ScaleChannels(gain, b.in, b.out, frames);
      b.CopyOut();
    }
  }
  SetFrameCounter(state, static_cast<int>(frames));
}

template <class Sample, bool OnePass>
void RecurrenceLoop(benchmark::State& state) {
  const size_t frames = static_cast<size_t>(state.range(0));
  PlainBuffers<Sample> b(frames);
  double current = 1.0;
  bool toHigh = true;
  for (auto _ : state) {
    const double target = toHigh ? kRampHighGain : kRampLowGain;
    toHigh = !toHigh;
    if (OnePass) {
      current = RampChannels(current, target, b.block.in, b.block.out, frames);
      b.Publish();
    } else {
      b.CopyIn();
      current = RampChannels(current, target, b.in, b.out, frames);
      b.CopyOut();
    }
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
    std::printf("%-26s %10s %10s %7s %10s %7s\n", "process call (stereo)", "plug-in", "one-pass", "ratio",
                "copies", "ratio");
    for (const char* bits : {"32bit", "64bit"}) {
      for (const char* kind : {"held", "automated"}) {
        const std::string loop = std::string(kind) == "held" ? "constant_gain" : "recurrence";
        for (int frames : kFrameCounts) {
          const std::string args = std::to_string(frames);
          const std::string tail = std::string("/") + bits + "/" + args;
          PrintRatios(kind + tail, std::string("plugin/") + bits + "/" + kind + "/" + args,
                      "one_pass_" + loop + tail, loop + tail);
        }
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

  // Nanoseconds per frame, or a negative number when the case did not run.
  double NsPerFrame(const std::string& name) const {
    const Median* median = Find(name);
    if (!median || !median->counters.count("per_frame")) return -1.0;
    return median->counters.at("per_frame") * 1e9;
  }

  void PrintRatios(const std::string& label, const std::string& plug, const std::string& onePass,
                   const std::string& copies) const {
    const double pNs = NsPerFrame(plug);
    const double oNs = NsPerFrame(onePass);
    const double cNs = NsPerFrame(copies);
    if (pNs < 0.0 || oNs < 0.0 || cNs < 0.0) return;
    std::printf("%-26s %10.3f %10.3f %7.2f %10.3f %7.2f\n", label.c_str(), pNs, oNs, pNs / oNs, cNs,
                pNs / cNs);
  }

  std::map<std::string, Median> mMedians;
};

void RegisterCases() {
  const auto sizes = [](benchmark::internal::Benchmark* b) {
    for (int frames : kFrameCounts) b->Arg(frames);
    b->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  };
  for (SymbolicSampleSizes size : {kSample32, kSample64}) {
    const std::string bits = size == kSample32 ? "32bit" : "64bit";
    const auto cases = [&](auto sample) {
      using Sample = decltype(sample);
      for (bool automated : {false, true}) {
        sizes(benchmark::RegisterBenchmark(("plugin/" + bits + (automated ? "/automated" : "/held")).c_str(),
                                           [automated](benchmark::State& s) { PlugInProcess<Sample>(s, automated); }));
      }
      sizes(benchmark::RegisterBenchmark(("one_pass_constant_gain/" + bits).c_str(),
                                         ConstantGainLoop<Sample, true>));
      sizes(benchmark::RegisterBenchmark(("one_pass_recurrence/" + bits).c_str(),
                                         RecurrenceLoop<Sample, true>));
      sizes(benchmark::RegisterBenchmark(("constant_gain/" + bits).c_str(), ConstantGainLoop<Sample, false>));
      sizes(benchmark::RegisterBenchmark(("recurrence/" + bits).c_str(), RecurrenceLoop<Sample, false>));
    };
    if (size == kSample32) {
      cases(0.0f);
    } else {
      cases(0.0);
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
  // Repetitions of all cases interleave, so that a slow spell of a noisy
  // machine spreads over every case instead of one; a later flag may say otherwise.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RegisterCases();
  MedianTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
