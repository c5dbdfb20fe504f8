// A host whose threads make random but legal calls at once: per seed the main
// thread walks the workflow (set-up, activation, processing on and off) and
// makes the controller's and the state's calls, each run of processing
// comes from an audio thread of its own, and a worker saves and loads
// sessions at any time. Every gain any of them sent is kept; what the
// plug-in saves, answers or applies must be one of them, every block one
// gain ramp, and no thread may wait for good.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/host/LimitedStream.h"
#include "tests/host/Watchdog.h"
#include "tests/support/RandomRuns.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

using Bytes = PluginInstance::Bytes;
using Clock = std::chrono::steady_clock;

// Far longer than any call takes, even under ThreadSanitizer.
constexpr auto kPatience = std::chrono::seconds(20);

// Every gain in dB that a thread of the host sent, by any road, added before
// it is sent: a value the plug-in shows must be among them.
class SentGains {
 public:
  SentGains() { Add(0.0); }  // the default and the only preset
  void Add(double dB) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!std::any_of(mDB.begin(), mDB.end(), [&](double x) { return x == dB; })) mDB.push_back(dB);
  }
  bool Has(double dB) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return std::any_of(mDB.begin(), mDB.end(), [&](double x) { return std::fabs(x - dB) <= 1e-9; });
  }
  std::vector<double> Factors() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<double> factors;
    for (double dB : mDB) factors.push_back(GainFactor(dB));
    return factors;
  }

 private:
  mutable std::mutex mMutex;
  std::vector<double> mDB;
};

// Each thread's own dice, seeded from the sequence's seed.
class ThreadDice : public Dice {
 public:
  using Dice::Dice;
  // Half-dB steps, so that two sent gains are never mistaken for each other;
  // now and then one outside the range, which the plug-in clamps.
  double Normalized() {
    if (Chance(5)) {
      const double odd[] = {-1.0, 2.0, kInf, -kInf};
      return odd[Pick(4)];
    }
    return Pick(241) / 240.0;
  }
  double StateDB() { return kMinDB + 0.5 * Pick(241); }
  // Mostly off, so that most blocks show their gain.
  double Bypass() { return Chance(30) ? Normalized() : 0.0; }
  // Lets the other threads in, now and then for a while.
  void Pause() {
    const int r = Pick(10);
    if (r < 5) return;
    if (r < 8) return std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(Pick(300)));
  }
};

// What the seed's threads share; failures carry the seed.
struct Shared {
  uint32_t seed;
  // Every road that sets the gain sets the bypass flag with it, to the flag
  // that this gain pairs with: a state that holds any other pair mixes two.
  bool paired;
  SentGains gains;
  std::atomic<bool> failed{false};
  std::mutex messageMutex;
  std::string message;

  void Fail(const std::string& what) {
    std::lock_guard<std::mutex> lock(messageMutex);
    if (!failed.exchange(true)) message = "seed " + std::to_string(seed) + ": " + what;
  }
};

// The flag that a gain pairs with; the default of 0 dB pairs with off.
bool PairedBypass(double dB) { return std::lround((dB - kMinDB) * 2.0) % 3 == 1; }

// A saved component state is one gain; a controller state that gain and
// the bypass flag.
void CheckSavedState(Shared& shared, const Bytes& state, tresult result, bool controller,
                     const char* thread) {
  const size_t size = controller ? 12u : 8u;
  std::ostringstream what;
  what << thread << (controller ? " saved controller state" : " saved component state");
  if (result != kResultOk || state.size() != size) {
    what << ": result " << result << ", " << state.size() << " bytes";
    return shared.Fail(what.str());
  }
  const double dB = DoubleAt(state);
  if (!shared.gains.Has(dB)) {
    what << " holds " << dB << " dB, which no thread sent";
    return shared.Fail(what.str());
  }
  if (controller) {
    int32 flag = -1;
    std::memcpy(&flag, state.data() + 8, sizeof(flag));
    if (flag != 0 && flag != 1) {
      what << " holds the bypass flag " << flag;
      return shared.Fail(what.str());
    }
    if (shared.paired && (flag != 0) != PairedBypass(dB)) {
      what << " holds " << dB << " dB with the bypass flag " << flag << ", of two states";
      shared.Fail(what.str());
    }
  }
}

Bytes ControllerStateOf(double dB, bool bypass) {
  Bytes flag(sizeof(int32), 0);
  flag[0] = bypass ? 1 : 0;  // little-endian, as the plug-in writes it
  return Concat(BytesOf(dB), flag);
}

// A session file on a slow disk: each read and write waits a while, and the
// other threads go on meanwhile.
class SlowStream : public LimitedStream {
 public:
  SlowStream(Bytes contents, int microseconds) : LimitedStream(std::move(contents)), mWait(microseconds) {}
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    std::this_thread::sleep_for(std::chrono::microseconds(mWait));
    return LimitedStream::read(buffer, numBytes, numBytesRead);
  }
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
    std::this_thread::sleep_for(std::chrono::microseconds(mWait));
    return LimitedStream::write(buffer, numBytes, numBytesWritten);
  }

 private:
  int mWait;
};

enum class Into { kComponent, kController, kControllerSync };

// Through the host's memory stream, or a slow one when wait is not 0.
Bytes Save(PluginInstance& plug, bool controller, int wait, tresult* result) {
  if (wait == 0) return controller ? plug.GetControllerState(result) : plug.GetComponentState(result);
  SlowStream stream({}, wait);
  *result = controller ? plug.Controller()->getState(&stream) : plug.Component()->getState(&stream);
  return stream.Contents();
}

tresult Load(PluginInstance& plug, Into into, const Bytes& bytes, int wait) {
  if (wait == 0) {
    return into == Into::kComponent    ? plug.SetComponentState(bytes)
           : into == Into::kController ? plug.SetControllerState(bytes)
                                       : plug.SetControllerComponentState(bytes);
  }
  SlowStream stream(bytes, wait);
  return into == Into::kComponent    ? plug.Component()->setState(&stream)
         : into == Into::kController ? plug.Controller()->setState(&stream)
                                     : plug.Controller()->setComponentState(&stream);
}

// What the sessions of a host's worker do: save and load states.
void WorkerCall(PluginInstance& plug, Shared& shared, ThreadDice& dice) {
  tresult result = kResultFalse;
  const int wait = dice.Chance(30) ? 1 + dice.Pick(200) : 0;
  // A component state carries the gain alone.
  const int choice = shared.paired ? (dice.Chance(70) ? dice.Pick(2) : 3) : dice.Pick(5);
  switch (choice) {
    case 0:
    case 1: {
      const bool controller = choice == 1;
      const Bytes state = Save(plug, controller, wait, &result);
      return CheckSavedState(shared, state, result, controller, "the worker");
    }
    case 2: {
      const double dB = dice.StateDB();
      shared.gains.Add(dB);
      if (Load(plug, Into::kComponent, BytesOf(dB), wait) != kResultOk)
        shared.Fail("the worker's setState failed");
      return;
    }
    case 3: {
      const double dB = dice.StateDB();
      shared.gains.Add(dB);
      const bool bypass = shared.paired ? PairedBypass(dB) : dice.Chance(15);
      if (Load(plug, Into::kController, ControllerStateOf(dB, bypass), wait) != kResultOk)
        shared.Fail("the worker's controller setState failed");
      return;
    }
    default: {
      // A session saved here and loaded back at once, into the component or
      // into the controller, as a host that syncs it.
      const Bytes state = Save(plug, false, wait, &result);
      CheckSavedState(shared, state, result, false, "the worker");
      const Into into = dice.Chance(50) ? Into::kControllerSync : Into::kComponent;
      if (result == kResultOk && Load(plug, into, state, wait) != kResultOk)
        shared.Fail("the worker could not load what it saved");
    }
  }
}

// How the main thread set processing up, for the audio thread of one run.
struct RunSetup {
  SymbolicSampleSizes size;
  int channels;
  int32 maxFrames;
  // The audio thread switches processing on and off itself, as the interface allows.
  bool audioSwitches;
};

// One run of processing: blocks until asked to stop. Each block's samples
// must be its inputs times one gain ramp towards a sent gain (or the inputs
// themselves, bypassed), the same for both channels.
class AudioRun {
 public:
  AudioRun(PluginInstance& plug, Shared& shared, RunSetup setup, uint32_t seed)
      : mPlug(plug), mShared(shared), mSetup(setup), mDice(seed) {
    mThread = std::thread([this] { Run(); });
  }
  ~AudioRun() {
    if (mThread.joinable()) mThread.join();
  }

  // False when the thread did not come out of its block within the patience.
  bool Stop() {
    mStop = true;
    const auto deadline = Clock::now() + kPatience;
    while (!mFinished.load()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    mThread.join();
    return true;
  }

 private:
  void Run() {
    if (mSetup.audioSwitches) Switch(true);
    while (!mStop.load() && !mShared.failed.load()) {
      ProcessOne();
      ++mBlocks;
      mDice.Pause();
    }
    if (mSetup.audioSwitches) Switch(false);
    mFinished = true;
  }

  void Switch(bool state) {
    const tresult result = mPlug.Processor()->setProcessing(state);
    if (result != kResultOk && result != kNotImplemented)
      mShared.Fail("setProcessing on the audio thread failed");
  }

  ProcessBlock& NextBlock() {
    if (mBlock && mDice.Chance(70)) return *mBlock;
    const int32 choices[] = {0, 1, 2, 17, 64, mSetup.maxFrames, mSetup.maxFrames - 1};
    int32 frames = mDice.Chance(30) ? mDice.Pick(mSetup.maxFrames + 1) : choices[mDice.Pick(7)];
    frames = std::max(0, std::min(frames, mSetup.maxFrames));
    mBlock = std::make_unique<ProcessBlock>(mSetup.size, mSetup.channels, mSetup.channels, frames);
    return *mBlock;
  }

  void ProcessOne() {
    ProcessBlock& block = NextBlock();
    const int frames = block.Frames();
    const int channels = mSetup.channels;
    for (int c = 0; c < channels; ++c) {
      block.FillOutput(c, kStale);
      for (int i = 0; i < frames; ++i)
        block.SetInput(c, i, (mDice.Chance(50) ? 1 : -1) * static_cast<float>(mDice.Uniform(0.25, 0.5)));
    }
    // Automation: the last point of each queue counts.
    block.InputChanges().Clear();
    std::ostringstream sent;
    const auto automate = [&](ParamID id, bool isGain) {
      const int nPoints = 1 + mDice.Pick(3);
      int32 offset = 0;
      for (int p = 0; p < nPoints; ++p) {
        const double value = isGain ? mDice.Normalized() : mDice.Bypass();
        if (isGain) mShared.gains.Add(DBOfNormalized(value));
        block.InputChanges().Add(id, offset, value);
        sent << " [" << id << " at " << offset << ": " << value << "]";
        offset += 1 + mDice.Pick(std::max(1, frames));
      }
    };
    if (mShared.paired) {
      if (mDice.Chance(50)) AutomatePair(block, sent);
    } else {
      if (mDice.Chance(50)) automate(kGainId, true);
      if (mDice.Chance(15)) automate(kBypassId, false);
      if (mDice.Chance(5)) automate(kPresetId, false);
    }
    // The transport now and then, stopped or playing; a start arms the fade,
    // from the first block that the plug-in processes while it plays.
    const bool withContext = mDice.Chance(30);
    block.UseContext(withContext);
    if (withContext) {
      const bool playing = mDice.Chance(60);
      block.Context().state = playing ? ProcessContext::kPlaying : 0;
      block.Context().sampleRate = 44100.0;
      block.Context().tempo = 120.0;
      block.Context().projectTimeSamples += frames;
      if (playing && !mPlaying) mStarted = true;
      mPlaying = playing;
      sent << (playing ? " [playing]" : " [stopped]");
    }
    if (mStarted && mPlaying) mFadeMaybe = true;
    const tresult result = mPlug.Process(block);
    std::ostringstream where;
    where << "block " << mBlocks << " of the audio run (" << frames << " frames, "
          << (mSetup.size == kSample64 ? 64 : 32) << " bit, " << channels << " channels)" << sent.str();
    if (result != kResultOk)
      return mShared.Fail(where.str() + ": process answered " + std::to_string(result));
    if (frames > 0) CheckSamples(block, where.str());
  }

  // A gain and the flag it pairs with, in one block.
  void AutomatePair(ProcessBlock& block, std::ostringstream& sent) {
    const double dB = mDice.StateDB();
    const double bypass = PairedBypass(dB) ? 1.0 : 0.0;
    mShared.gains.Add(dB);
    const int32 offset = mDice.Pick(std::max(1, block.Frames()));
    block.InputChanges().Add(kGainId, offset, GainNormalized(dB));
    block.InputChanges().Add(kBypassId, mDice.Pick(std::max(1, block.Frames())), bypass);
    sent << " [pair " << dB << " dB, bypass " << bypass << " at " << offset << "]";
  }

  void CheckSamples(ProcessBlock& block, const std::string& where) {
    const int frames = block.Frames();
    const double tolerance = mSetup.size == kSample64 ? 1e-10 : 2e-6;
    bool passedThrough = true;
    std::vector<double> gains(static_cast<size_t>(frames));
    for (int c = 0; c < mSetup.channels; ++c) {
      for (int i = 0; i < frames; ++i) {
        const double x = block.Input(c, i), y = block.Output(c, i);
        const double ratio = y / x;
        if (!std::isfinite(y) || !(ratio >= 0.0 && ratio <= GainFactor(kMaxDB) * (1 + tolerance))) {
          std::ostringstream what;
          what << where << ": output " << c << " frame " << i << " is " << y << " for " << x;
          return mShared.Fail(what.str());
        }
        passedThrough = passedThrough && y == x;
        if (c == 0) {
          gains[static_cast<size_t>(i)] = ratio;
        } else if (std::fabs(ratio - gains[static_cast<size_t>(i)]) >
                   tolerance * gains[static_cast<size_t>(i)]) {
          std::ostringstream what;
          what << where << ": frame " << i << " has gain " << gains[static_cast<size_t>(i)]
               << " on the left and " << ratio << " on the right";
          return mShared.Fail(what.str());
        }
      }
    }
    // Bypassed, or a gain of one that looks the same: the ramp goes on unseen.
    if (passedThrough) {
      mLastKnown = false;
      return;
    }
    // The first block after a set-up may be faded in over its first half;
    // else the ramp goes on from the last frame of the block before.
    const bool faded = mFadeMaybe;
    mStarted = false;
    const int first = faded ? frames / 2 + 1 : 0;
    const bool chained = !faded && mLastKnown;
    mFadeMaybe = false;
    mLastKnown = first < frames;
    if (!mLastKnown) return;
    const double lastGain = mLastGain;
    mLastGain = gains[static_cast<size_t>(frames - 1)];
    const int from = chained ? first : first + 1;
    if (from >= frames) return;
    const auto rampsTo = [&](double target) {
      for (int i = from; i < frames; ++i) {
        const double before = i == 0 ? lastGain : gains[static_cast<size_t>(i - 1)];
        const double gain = gains[static_cast<size_t>(i)];
        const double step = SmootherStep(before, target);
        if (std::fabs(gain - step) > tolerance * step && std::fabs(gain - target) > tolerance * target)
          return false;
      }
      return true;
    };
    const std::vector<double> targets = mShared.gains.Factors();
    if (std::none_of(targets.begin(), targets.end(), rampsTo)) {
      std::ostringstream what;
      what << where << ": the gains from frame " << from << " ramp towards no gain sent:";
      if (chained) what << " (after " << lastGain << ")";
      for (int i = from; i < frames && i < from + 6; ++i) what << " " << gains[static_cast<size_t>(i)];
      mShared.Fail(what.str());
    }
  }

  PluginInstance& mPlug;
  Shared& mShared;
  RunSetup mSetup;
  ThreadDice mDice;
  std::unique_ptr<ProcessBlock> mBlock;
  bool mFadeMaybe = true;
  // The transport as this thread last gave it, and a start it gave since the
  // last block that showed a gain; the plug-in's context outlives the run.
  bool mPlaying = false;
  bool mStarted = false;
  // The gain of the last frame that a block showed.
  bool mLastKnown = false;
  double mLastGain = 1.0;
  int mBlocks = 0;
  std::atomic<bool> mStop{false};
  std::atomic<bool> mFinished{false};
  std::thread mThread;
};

class RandomThreadsHost {
 public:
  RandomThreadsHost(PluginModule& module, uint32_t seed) : mSeed(seed), mDice(seed) {
    mShared.seed = seed;
    mShared.paired = seed % 3 == 0;
    mPlug = std::make_unique<PluginInstance>(module);
  }

  // Steps on the main thread while the worker runs; then the checks once all is quiet.
  void Run(int steps) {
    ASSERT_TRUE(mPlug->IsCreated());
    // A call that never comes back, on any thread.
    Watchdog watchdog(3 * kPatience, [this] {
      return "seed " + std::to_string(mSeed) + ", at the main thread's step " +
             std::to_string(mStepNow.load());
    });
    ASSERT_EQ(mPlug->Initialize(), kResultOk);
    SetupProcessing();
    std::atomic<bool> stopWorker{false};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
      ThreadDice dice(mSeed * 7919u + 1u);
      while (!stopWorker.load() && !mShared.failed.load()) {
        WorkerCall(*mPlug, mShared, dice);
        dice.Pause();
      }
      workerDone = true;
    });
    for (int step = 0; step < steps && !mShared.failed.load(); ++step) {
      mStepNow = step;
      Step();
      mHistory.push_back(mCall);
      mDice.Pause();
    }
    if (mAudio && !mShared.failed.load()) StopProcessing();
    stopWorker = true;
    const auto deadline = Clock::now() + kPatience;
    while (!workerDone.load() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!workerDone.load() || (mAudio && !mAudio->Stop())) Hang("the worker or the audio thread");
    worker.join();
    mAudio.reset();
    ASSERT_FALSE(mShared.failed.load()) << mShared.message << History();
    CheckAgreement();
  }

 private:
  enum class Stage { kInactive, kActive, kProcessing };

  // A thread that does not come back is a deadlock: nothing can be joined, so
  // the whole test stops here, with the seed.
  [[noreturn]] void Hang(const std::string& who) {
    std::fprintf(stderr, "seed %u: %s did not come back within the patience%s\n", mSeed, who.c_str(),
                 History().c_str());
    std::abort();
  }

  std::string History() const {
    std::string text = "\n  the main thread's calls, oldest first:";
    const size_t from = mHistory.size() > 30 ? mHistory.size() - 30 : 0;
    for (size_t i = from; i < mHistory.size(); ++i) text += "\n    " + mHistory[i];
    return text;
  }

  void Fail(const std::string& what) { mShared.Fail("the main thread's " + mCall + ": " + what); }

  void Step() {
    switch (mStage) {
      case Stage::kInactive: {
        const int r = mDice.Pick(12);
        if (r < 2) return SetBusArrangements();
        // A set-up turns the bypass off, whatever the gain.
        if (r < 4) return mShared.paired ? AnyTimeCall() : SetupProcessing();
        if (r < 8) return SetActive(true);
        return AnyTimeCall();
      }
      case Stage::kActive: {
        const int r = mDice.Pick(12);
        if (r < 6) return StartProcessing();
        if (r < 8) return SetActive(false);
        return AnyTimeCall();
      }
      case Stage::kProcessing: {
        if (mDice.Pick(40) == 0) return StopProcessing();
        return AnyTimeCall();
      }
    }
  }

  //--- The workflow, while no audio thread runs.
  void SetBusArrangements() {
    const int channels = 1 + mDice.Pick(2);
    mCall = "setBusArrangements " + std::to_string(channels);
    if (mPlug->SetBusArrangements(channels, channels) != kResultTrue) return Fail("refused");
    mChannels = channels;
  }

  void SetupProcessing() {
    const int32 blocks[] = {64, 256, 512, 1024, 1, 2};
    const double rates[] = {44100.0, 48000.0, 96000.0};
    mSize = mDice.Chance(50) ? kSample32 : kSample64;
    mMaxFrames = blocks[mDice.Chance(90) ? mDice.Pick(4) : 4 + mDice.Pick(2)];
    mCall = "setupProcessing " + std::to_string(mMaxFrames) + " frames";
    if (mPlug->SetupProcessing(rates[mDice.Pick(3)], mMaxFrames, mSize) != kResultOk) return Fail("failed");
  }

  void SetActive(bool state) {
    mCall = state ? "setActive(true)" : "setActive(false)";
    if (mPlug->SetActive(state) != kResultOk) return Fail("failed");
    mStage = state ? Stage::kActive : Stage::kInactive;
  }

  void StartProcessing() {
    const RunSetup setup{mSize, mChannels, mMaxFrames, mDice.Chance(40)};
    mCall = std::string("start processing") + (setup.audioSwitches ? " from the audio thread" : "");
    if (!setup.audioSwitches) {
      const tresult result = mPlug->Processor()->setProcessing(true);
      if (result != kResultOk && result != kNotImplemented) return Fail("setProcessing(true) failed");
    }
    mMainSwitched = !setup.audioSwitches;
    mAudio = std::make_unique<AudioRun>(*mPlug, mShared, setup, mSeed * 104729u + ++mRuns);
    mStage = Stage::kProcessing;
  }

  void StopProcessing() {
    mCall = "stop processing";
    if (!mAudio->Stop()) Hang("the audio thread");
    mAudio.reset();
    if (mMainSwitched) {
      const tresult result = mPlug->Processor()->setProcessing(false);
      if (result != kResultOk && result != kNotImplemented) return Fail("setProcessing(false) failed");
    }
    mStage = Stage::kActive;
  }

  //--- What the main thread may call at any stage.
  void AnyTimeCall() {
    IEditController* controller = mPlug->Controller();
    tresult result = kResultFalse;
    int choice = mDice.Pick(15);
    // Only whole states move the gain: no edit of one parameter, no component state.
    while (mShared.paired && (choice < 2 || choice == 6 || choice == 8)) choice = mDice.Pick(15);
    switch (choice) {
      case 0:
      case 1: {
        const double value = mDice.Normalized();
        mCall = "setParamNormalized gain " + std::to_string(value);
        mShared.gains.Add(DBOfNormalized(value));
        if (controller->setParamNormalized(kGainId, value) != kResultOk) Fail("refused");
        return;
      }
      case 2: {
        const ParamID id = mDice.Chance(50) && !mShared.paired ? kBypassId : kPresetId;
        const double value = id == kBypassId ? mDice.Bypass() : mDice.Normalized();
        mCall = "setParamNormalized " + std::to_string(id) + " " + std::to_string(value);
        if (controller->setParamNormalized(id, value) != kResultOk) Fail("refused");
        return;
      }
      case 3: {
        mCall = "getParamNormalized";
        const double gain = controller->getParamNormalized(kGainId);
        const double bypass = controller->getParamNormalized(kBypassId);
        if (!mShared.gains.Has(DBOfNormalized(gain)))
          Fail("gain " + std::to_string(gain) + " was never sent");
        if (bypass != 0.0 && bypass != 1.0) Fail("bypass " + std::to_string(bypass));
        return;
      }
      case 4: {
        mCall = "getState";
        const Bytes state = mPlug->GetComponentState(&result);
        return CheckSavedState(mShared, state, result, false, "the main thread");
      }
      case 5: {
        mCall = "controller getState";
        const Bytes state = mPlug->GetControllerState(&result);
        return CheckSavedState(mShared, state, result, true, "the main thread");
      }
      case 6: {
        const double dB = mDice.StateDB();
        mCall = "setState " + std::to_string(dB);
        mShared.gains.Add(dB);
        if (mPlug->SetComponentState(BytesOf(dB)) != kResultOk) Fail("failed");
        return;
      }
      case 7: {
        const double dB = mDice.StateDB();
        mCall = "controller setState " + std::to_string(dB);
        mShared.gains.Add(dB);
        const bool bypass = mShared.paired ? PairedBypass(dB) : mDice.Chance(15);
        if (mPlug->SetControllerState(ControllerStateOf(dB, bypass)) != kResultOk) Fail("failed");
        return;
      }
      case 8: {
        // A host syncs its controller with the component's state.
        mCall = "setComponentState of the saved state";
        const Bytes state = mPlug->GetComponentState(&result);
        CheckSavedState(mShared, state, result, false, "the main thread");
        if (result == kResultOk && mPlug->SetControllerComponentState(state) != kResultOk) Fail("failed");
        return;
      }
      case 9: {
        mCall = "getParamStringByValue";
        for (ParamID id : {kGainId, kBypassId, kPresetId}) {
          String128 text = {};
          if (controller->getParamStringByValue(id, controller->getParamNormalized(id), text) != kResultOk)
            Fail("failed for " + std::to_string(id));
        }
        return;
      }
      case 10: {
        mCall = "getParameterInfo";
        for (int32 p = 0; p < controller->getParameterCount(); ++p) {
          ParameterInfo info = {};
          if (controller->getParameterInfo(p, info) != kResultOk) Fail("failed for " + std::to_string(p));
        }
        return;
      }
      case 12: {
        mCall = "TextMessage";
        IConnectionPoint* point = mPlug->Query<IConnectionPoint>();
        if (!point) return Fail("no connection point");
        NotifyText(*mPlug, point, u"hello");
        point->release();
        return;
      }
      case 13: {
        mCall = "createView, released unattached";
        if (IPlugView* view = controller->createView(ViewType::kEditor)) view->release();
        return;
      }
      default: {
        mCall = "bus and latency queries";
        BusInfo info = {};
        SpeakerArrangement arrangement = 0;
        if (mPlug->Component()->getBusInfo(kAudio, kOutput, 0, info) != kResultTrue ||
            info.channelCount != mChannels ||
            mPlug->Processor()->getBusArrangement(kInput, 0, arrangement) != kResultTrue ||
            SpeakerArr::getChannelCount(arrangement) != mChannels)
          Fail("the buses are not those set");
        mPlug->Processor()->getLatencySamples();
        mPlug->Processor()->getTailSamples();
        return;
      }
    }
  }

  // Once all threads are done: controller and processor hold one gain, and
  // blocks long enough to settle apply it.
  void CheckAgreement() {
    tresult result = kResultFalse;
    const Bytes component = mPlug->GetComponentState(&result);
    ASSERT_EQ(result, kResultOk);
    ASSERT_EQ(component.size(), 8u);
    const double dB = DoubleAt(component);
    const Bytes controllerState = mPlug->GetControllerState(&result);
    ASSERT_EQ(result, kResultOk);
    ASSERT_EQ(controllerState.size(), 12u);
    EXPECT_EQ(DoubleAt(controllerState), dB) << "seed " << mSeed;
    EXPECT_NEAR(mPlug->Controller()->getParamNormalized(kGainId), GainNormalized(dB), 1e-12)
        << "seed " << mSeed;
    int32 flag = -1;
    std::memcpy(&flag, controllerState.data() + 8, sizeof(flag));
    EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), flag ? 1.0 : 0.0) << "seed " << mSeed;

    // Set up again for long blocks, unbypassed, so that the gain shows.
    if (mStage != Stage::kInactive) {
      ASSERT_EQ(mPlug->SetActive(false), kResultOk);
    }
    constexpr int32 kFrames = 4096;
    ASSERT_EQ(mPlug->SetupProcessing(44100.0, kFrames, mSize), kResultOk);
    ASSERT_EQ(mPlug->SetActive(true), kResultOk);
    ASSERT_EQ(mPlug->Controller()->setParamNormalized(kBypassId, 0.0), kResultOk);
    ASSERT_EQ(mPlug->Processor()->setProcessing(true), kResultOk);
    ProcessBlock block(mSize, mChannels, mChannels, kFrames);
    for (int c = 0; c < mChannels; ++c) block.FillInput(c, 0.25);
    for (int n = 0; n < 10; ++n) ASSERT_EQ(mPlug->Process(block), kResultOk);
    const double tolerance = mSize == kSample64 ? 1e-9 : 2e-6;
    for (int c = 0; c < mChannels; ++c)
      EXPECT_NEAR(block.Output(c, kFrames - 1), 0.25 * GainFactor(dB), tolerance * GainFactor(dB))
          << "seed " << mSeed << ", channel " << c << ": the processor's gain is not the controller's " << dB
          << " dB";
    EXPECT_EQ(mPlug->Processor()->setProcessing(false), kResultOk);
    EXPECT_EQ(mPlug->SetActive(false), kResultOk);
  }

  uint32_t mSeed;
  ThreadDice mDice;
  Shared mShared;
  std::unique_ptr<PluginInstance> mPlug;
  std::unique_ptr<AudioRun> mAudio;
  std::string mCall;
  std::vector<std::string> mHistory;
  Stage mStage = Stage::kInactive;
  SymbolicSampleSizes mSize = kSample32;
  int mChannels = 2;
  int32 mMaxFrames = 64;
  bool mMainSwitched = false;
  uint32_t mRuns = 0;
  std::atomic<int> mStepNow{-1};
};

TEST_F(PluginTest, RandomHostThreadsAtOnceKeepEveryInvariant) {
  const SeedRange seeds = SeedsToRun({1, 100});
  const int steps = StepsPerSeed(200);
  for (uint32_t seed = seeds.first; seed <= seeds.last; ++seed) {
    RandomThreadsHost host(*sModule, seed);
    host.Run(steps);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace cvmtest
