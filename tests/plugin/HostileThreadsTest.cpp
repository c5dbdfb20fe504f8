// A host's threads as a hostile host uses them: the main thread calls
// everything it may while the audio thread processes, process() comes from
// a different thread in every block, and set-up, shutdown and unloading
// follow the last block of another thread at once.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <thread>

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

constexpr int kFrames = 64;

// Every call of the controller and the component that a host's main thread
// may make while processing goes on; the host's own objects stay alive.
void CallEverythingOnce(PluginInstance& plug, IConnectionPoint* point, int i) {
  IEditController* controller = plug.Controller();
  controller->setParamNormalized(kBypassId, (i % 2) ? 1.0 : 0.0);
  controller->setParamNormalized(kPresetId, 0.0);
  controller->setParamNormalized(kGainId, (i % 5) / 5.0);
  for (ParamID id : {kGainId, kBypassId, kPresetId}) {
    String128 text = {};
    controller->getParamStringByValue(id, controller->getParamNormalized(id), text);
    ParamValue value = 0.0;
    controller->getParamValueByString(id, text, value);
    controller->normalizedParamToPlain(id, 0.5);
    controller->plainParamToNormalized(id, 1.0);
  }
  for (int32 p = 0; p < controller->getParameterCount(); ++p) {
    ParameterInfo info = {};
    controller->getParameterInfo(p, info);
  }
  plug.SetControllerState(plug.GetControllerState());
  plug.SetComponentState(plug.GetComponentState());
  plug.SetControllerComponentState(plug.GetComponentState());
  if (point) NotifyText(plug, point, u"hello");
  // A host that drops its handler and gives it back.
  controller->setComponentHandler(nullptr);
  controller->setComponentHandler(&plug.Handler());
}

TEST_F(PluginTest, TheMainThreadCallsEverythingWhileBypassAndPresetAreAutomated) {
  auto plug = MakeStarted(2, kSample32, kFrames);
  IConnectionPoint* point = plug->Query<IConnectionPoint>();
  std::atomic<bool> stop{false};
  std::atomic<bool> allFinite{true};
  std::thread audio([&] {
    ProcessBlock block(kSample32, 2, 2, kFrames);
    block.FillInputsWithNoise(0.5);
    for (int n = 0; !stop.load(); ++n) {
      block.InputChanges().Add(kBypassId, 0, (n % 3 == 0) ? 1.0 : 0.0);
      if (n % 4 == 0) block.InputChanges().Add(kPresetId, 0, 0.0);
      block.InputChanges().Add(kGainId, 0, (n % 7) / 7.0);
      if (plug->Process(block) != kResultOk) allFinite = false;
      block.InputChanges().Clear();
      for (int s = 0; s < kFrames; s += 7) {
        if (!std::isfinite(block.Output(0, s)) || !std::isfinite(block.Output(1, s))) allFinite = false;
      }
    }
  });
  for (int i = 0; i < 300; ++i) CallEverythingOnce(*plug, point, i);
  stop = true;
  audio.join();
  if (point) point->release();
  EXPECT_TRUE(allFinite.load());
  // What the main thread set last stays once the automation is over.
  plug->Controller()->setParamNormalized(kBypassId, 1.0);
  EXPECT_EQ(plug->Controller()->getParamNormalized(kBypassId), 1.0);
}

// Takes and leaves the lock when it can within the time. Polling, because
// ThreadSanitizer does not follow the timed locks of the C library.
template <class Duration>
bool TryLockFor(std::mutex& mutex, Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    if (mutex.try_lock()) {
      mutex.unlock();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// A host whose engine lock is held around every process() call on its audio
// thread and is taken by the host's own code on its main thread too.
class LockingHost {
 public:
  explicit LockingHost(PluginInstance& plug) : mPlug(plug) {}
  ~LockingHost() { StopAudio(); }

  void StartAudio() {
    mAudio = std::thread([this] {
      ProcessBlock block(kSample32, 2, 2, kFrames);
      block.FillInputsWithNoise(0.5);
      while (!mStop.load()) {
        {
          std::lock_guard<std::mutex> engine(mEngine);
          mInsideEngine = true;
          mPlug.Process(block);
          mInsideEngine = false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  void StopAudio() {
    mStop = true;
    if (mAudio.joinable()) mAudio.join();
  }

  // Host code on the main thread that needs the engine: it waits for the
  // audio thread to be inside, then takes the engine lock. False when it
  // could not get it within a second, where a real host hangs for good.
  bool UseEngine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!mInsideEngine.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return TryLockFor(mEngine, std::chrono::seconds(1));
  }

 private:
  PluginInstance& mPlug;
  std::mutex mEngine;
  std::atomic<bool> mInsideEngine{false};
  std::atomic<bool> mStop{false};
  std::thread mAudio;
};

// A stream of the host's that runs host code in every read and write.
class HostStream : public MemoryStream {
 public:
  explicit HostStream(std::function<void()> hook) : mHook(std::move(hook)) {}
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) SMTG_OVERRIDE {
    mHook();
    return MemoryStream::read(buffer, numBytes, numBytesRead);
  }
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) SMTG_OVERRIDE {
    mHook();
    return MemoryStream::write(buffer, numBytes, numBytesWritten);
  }

 private:
  std::function<void()> mHook;
};

struct StateCallCase {
  const char* name;
  // The call, and whether it reads the stream (else it writes it).
  std::function<tresult(PluginInstance&, IBStream*)> call;
  bool reads;
};

// The host's stream calls host code that waits for the audio thread's
// engine lock: the plug-in must not hold up process() meanwhile.
TEST_F(PluginTest, StateStreamsMayWaitForTheAudioThread) {
  const StateCallCase cases[] = {
      {"IComponent::getState", [](PluginInstance& p, IBStream* s) { return p.Component()->getState(s); },
       false},
      {"IComponent::setState", [](PluginInstance& p, IBStream* s) { return p.Component()->setState(s); },
       true},
      {"IEditController::getState",
       [](PluginInstance& p, IBStream* s) { return p.Controller()->getState(s); }, false},
      {"IEditController::setState",
       [](PluginInstance& p, IBStream* s) { return p.Controller()->setState(s); }, true},
      {"IEditController::setComponentState",
       [](PluginInstance& p, IBStream* s) { return p.Controller()->setComponentState(s); }, true},
  };
  for (const StateCallCase& c : cases) {
    auto plug = MakeStarted(2, kSample32, kFrames);
    // What the call reads: a state of -6 dB, with the bypass flag off.
    const PluginInstance::Bytes state = Concat(BytesOf(-6.0), PluginInstance::Bytes(4, 0));
    LockingHost host(*plug);
    bool engineFree = true;
    HostStream stream([&] { engineFree = host.UseEngine() && engineFree; });
    if (c.reads) {
      stream.MemoryStream::write(const_cast<uint8_t*>(state.data()), static_cast<int32>(state.size()), nullptr);
      stream.seek(0, IBStream::kIBSeekSet, nullptr);
    }
    host.StartAudio();
    EXPECT_EQ(c.call(*plug, &stream), kResultOk) << c.name;
    host.StopAudio();
    EXPECT_TRUE(engineFree) << c.name << ": the audio thread waited for the host's stream";
    if (c.reads) {
      EXPECT_DOUBLE_EQ(DoubleAt(plug->GetComponentState()), -6.0) << c.name;
    }
  }
}

// How a host hands process() from thread to thread.
enum class Handover { kOneThread, kNewThreadEveryBlock, kTwoThreadsInTurn };

class ProcessThreadsTest : public PluginTest, public ::testing::WithParamInterface<Handover> {
 protected:
  // Runs blocks of automated gain, each on the thread the handover gives,
  // and answers channel 0 of every block.
  static std::vector<double> RunBlocks(Handover handover, int nBlocks) {
    auto plug = MakeStarted(2, kSample64, kFrames);
    ProcessBlock block(kSample64, 2, 2, kFrames);
    block.FillInputsWithNoise(0.5);
    std::vector<double> out;
    const auto processBlock = [&](int n) {
      block.InputChanges().Clear();
      block.InputChanges().Add(kGainId, n % kFrames, (n % 9) / 9.0);
      EXPECT_EQ(plug->Process(block), kResultOk);
      const std::vector<double> channel = block.OutputChannel(0);
      out.insert(out.end(), channel.begin(), channel.end());
    };
    switch (handover) {
      case Handover::kOneThread:
        for (int n = 0; n < nBlocks; ++n) processBlock(n);
        break;
      case Handover::kNewThreadEveryBlock:
        for (int n = 0; n < nBlocks; ++n) std::thread(processBlock, n).join();
        break;
      case Handover::kTwoThreadsInTurn: {
        // Never two at once: each thread waits for its turn.
        std::mutex mutex;
        std::condition_variable turn;
        int next = 0;
        const auto worker = [&](int parity) {
          for (int n = parity; n < nBlocks; n += 2) {
            std::unique_lock<std::mutex> lock(mutex);
            turn.wait(lock, [&] { return next == n; });
            lock.unlock();
            processBlock(n);
            lock.lock();
            ++next;
            turn.notify_all();
          }
        };
        std::thread even(worker, 0), odd(worker, 1);
        even.join();
        odd.join();
        break;
      }
    }
    return out;
  }
};

TEST_P(ProcessThreadsTest, SamplesAreThoseOfOneAudioThread) {
  constexpr int kBlocks = 200;
  const std::vector<double> expected = RunBlocks(Handover::kOneThread, kBlocks);
  const std::vector<double> actual = RunBlocks(GetParam(), kBlocks);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Handovers, ProcessThreadsTest,
                         ::testing::Values(Handover::kNewThreadEveryBlock, Handover::kTwoThreadsInTurn));

// The host stops processing on its main thread between blocks that other
// threads made, and sets it up again with another block size.
TEST_F(PluginTest, SetUpAgainBetweenBlocksOfOtherThreads) {
  auto plug = MakeStarted(2, kSample32, kFrames);
  for (int cycle = 0; cycle < 20; ++cycle) {
    const int32 frames = cycle % 2 ? kFrames : 2 * kFrames;
    double first = -1.0, last = -1.0;
    std::thread([&] {
      ProcessBlock block(kSample32, 2, 2, frames);
      block.FillInput(0, 0.5);
      block.FillInput(1, 0.5);
      for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(plug->Process(block), kResultOk);
        if (n == 0) first = block.Output(0, 0);
      }
      last = block.Output(0, frames - 1);
    }).join();
    // Every set-up fades the next block in; after it, the gain of 0 dB.
    EXPECT_EQ(first, 0.0) << cycle;
    EXPECT_NEAR(last, 0.5, 1e-6) << cycle;
    ASSERT_TRUE(plug->Stop());
    ASSERT_TRUE(plug->Start(48000.0, cycle % 2 ? 2 * kFrames : kFrames, kSample32));
  }
}

// Terminate and release come at once after the last block returned on
// another thread; the module goes after them.
TEST(HostileThreadsModuleTest, ShutdownFollowsTheLastBlockOfAnotherThread) {
  for (int round = 0; round < 5; ++round) {
    PluginModule module;
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    auto plug = std::make_unique<PluginInstance>(module);
    ASSERT_EQ(plug->Initialize(), kResultOk);
    ASSERT_EQ(plug->SetBusArrangements(2, 2), kResultTrue);
    ASSERT_TRUE(plug->Start(44100.0, kFrames, kSample32));
    std::atomic<bool> done{false};
    std::thread audio([&] {
      ProcessBlock block(kSample32, 2, 2, kFrames);
      block.FillInputsWithNoise(0.5);
      for (int n = 0; n < 50; ++n) {
        block.InputChanges().Clear();
        block.InputChanges().Add(kGainId, 0, (n % 3) / 3.0);
        plug->Process(block);
      }
      done = true;
      // The thread outlives the plug-in and its module.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    while (!done.load()) std::this_thread::yield();
    EXPECT_TRUE(plug->Stop());
    EXPECT_EQ(plug->Terminate(), kResultOk);
    plug.reset();
    EXPECT_TRUE(module.Unload());
    audio.join();
  }
}

}  // namespace
}  // namespace cvmtest
