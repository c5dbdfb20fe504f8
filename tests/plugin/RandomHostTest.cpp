// A host that makes random but legal calls: seeded sequences walk the VST3
// workflow (created, initialised, set up, active, processing, and back) and
// at each stage pick among the calls allowed there. A model of the gain and
// the bypass flag, kept from what the host sent, is checked after every
// step: answers, parameter values, saved states and the samples.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <utility>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/host/HostUnknown.h"
#include "tests/host/LimitedStream.h"
#include "tests/plugin/PluginTest.h"
#include "tests/support/RandomRuns.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

using Bytes = PluginInstance::Bytes;

// A queue whose points come in the order the host gives them, sorted or not.
class PointQueue : public Uncounted<IParamValueQueue> {
 public:
  PointQueue(ParamID id, std::vector<std::pair<int32, ParamValue>> points)
      : mId(id), mPoints(std::move(points)) {}
  ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override {
    // An index outside the queue leaves sampleOffset and value as the caller had them, so the
    // answer alone tells that no point was read.
    if (index < 0 || index >= getPointCount()) return kResultFalse;
    sampleOffset = mPoints[static_cast<size_t>(index)].first;
    value = mPoints[static_cast<size_t>(index)].second;
    return kResultOk;
  }
  tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override {
    // Appends without sorting and without merging points at the same offset. The new point is
    // therefore the last one, and a reader gets the points back in the order they were added.
    mPoints.emplace_back(sampleOffset, value);
    index = getPointCount() - 1;
    return kResultOk;
  }

 private:
  ParamID mId;
  std::vector<std::pair<int32, ParamValue>> mPoints;
};

// Keeps the queues in the order they were added and does not merge queues with the same id. A
// block may thus carry two gain queues, and Process below lets the later one decide the modelled
// value.
class QueueList : public Uncounted<IParameterChanges> {
 public:
  int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()); }
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
    return index >= 0 && index < getParameterCount() ? mQueues[static_cast<size_t>(index)].get() : nullptr;
  }
  // Adds a new queue even when one for this id is there already. The vector holds the queues by
  // pointer, so a queue handed out earlier stays valid when the vector grows.
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override {
    mQueues.push_back(std::make_unique<PointQueue>(id, std::vector<std::pair<int32, ParamValue>>()));
    index = getParameterCount() - 1;
    return mQueues.back().get();
  }
  std::vector<std::unique_ptr<PointQueue>> mQueues;
};

// Events are copied in and out, so the list does not depend on the life of the Event a caller
// passed.
class NoteList : public Uncounted<IEventList> {
 public:
  int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }
  tresult PLUGIN_API getEvent(int32 index, Event& e) override {
    if (index < 0 || index >= getEventCount()) return kResultFalse;
    e = mEvents[static_cast<size_t>(index)];
    return kResultOk;
  }
  tresult PLUGIN_API addEvent(Event& e) override {
    mEvents.push_back(e);
    return kResultOk;
  }
  std::vector<Event> mEvents;
};

// The other end of a connection, as a host's own controller would be.
class ForeignPoint : public Uncounted<IConnectionPoint> {
 public:
  tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
  tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
  tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }
};

// An arrangement has one bit per speaker, so this gives 1 for kMono, 2 for kStereo and 0 for
// kEmpty.
int ChannelsOf(SpeakerArrangement arrangement) { return SpeakerArr::getChannelCount(arrangement); }

// Reads through the bus's own pointers instead of the ProcessBlock's accessors, so the checks
// follow the pointers handed to the plug-in even when buffers are shared or crossed. A 32-bit
// sample widens to double without rounding.
double SampleAt(const AudioBusBuffers& bus, SymbolicSampleSizes size, int channel, int frame) {
  return size == kSample64 ? bus.channelBuffers64[channel][frame] : bus.channelBuffers32[channel][frame];
}

// Drives one plug-in and models it beside the calls. Step picks a call by mStage, the call updates
// the model from what was sent, and CheckModel compares the two. The choices come from the seeded
// Dice base, so adding, removing or reordering a draw changes what an existing seed plays from
// there on.
class RandomHost : Dice {
 public:
  RandomHost(PluginModule& module, uint32_t seed, bool lax = false)
      : Dice(seed), mModule(module), mSeed(seed), mLax(lax) {
    // Hosts the plug-in knows by name, and one it does not.
    const char* names[] = {"CV Murrel Test Host",
                           "REAPER",
                           "Cubase",
                           "Mixcraft",
                           "Logic Pro",
                           "Ableton Live",
                           "Studio One (PreSonus)",
                           "FL Studio (fruity)"};
    mPlug = std::make_unique<PluginInstance>(module, names[Pick(8)]);
  }
  ~RandomHost() {
    // The plug-in holds the connection to the foreign point until it ends.
    mPlug.reset();
  }

  // One call and the checks after it; false once a check failed.
  bool StepOnce() {
    // The steps are void functions because a failed ASSERT returns only from the function it
    // stands in. The failure therefore has to be looked up after each part, or the sequence would
    // go on with a model that no longer fits.
    Step();
    if (::testing::Test::HasFatalFailure()) return false;
    CheckModel();
    if (::testing::Test::HasFatalFailure()) return false;
    // Recorded only after the checks passed: in a failure text mCall is the call that failed and
    // the history holds the calls before it. The oldest entry goes once there are more than 40.
    mHistory.push_back(std::to_string(mStep) + ": " + mCall);
    if (mHistory.size() > 40) mHistory.erase(mHistory.begin());
    ++mStep;
    return true;
  }

  // Saves the states into a plug-in made for the purpose, which must give them back.
  void Finish() {
    mCall = "fresh instance load";
    // Before initialize or after terminate there is no initialised plug-in whose states could be
    // saved, so nothing is compared then.
    if (mStage != Stage::kCreated) CheckFreshInstanceReproduces();
  }

  // StepOnce advances mStep only on success. A good run makes exactly `steps` calls before Finish,
  // and a failed one keeps the number of the failing step for the message.
  void Run(int steps) {
    ASSERT_TRUE(mPlug->IsCreated());
    while (mStep < steps) {
      if (!StepOnce()) return;
    }
    Finish();
  }

 private:
  enum class Stage { kCreated, kInitialized, kActive, kProcessing };

  // Streamed after an ASSERT, this is evaluated only when the assertion fails, so passing steps do
  // not pay for building the text. It names the seed and step needed to find the sequence again.
  std::string Where() const {
    std::ostringstream out;
    out << "seed " << mSeed << ", step " << mStep << ": " << mCall << "\n  after:";
    for (const std::string& call : mHistory) out << "\n    " << call;
    return out.str();
  }

  // A normalised value as hosts send them: the ends, inside, and now and
  // then outside or not a number.
  double AnyNormalized() {
    switch (Pick(10)) {
      case 0:
        return 0.0;
      case 1:
        return 1.0;
      case 2:
        return 0.5;
      case 3: {
        // 1.0 - 1e-16 rounds to the largest double below 1, so it tests the edge just under the
        // top. The infinities count as values that get clamped; only NaN is expected to be refused
        // or ignored by the calls that use these.
        const double odd[] = {-1.0, 2.0, kInf, -kInf, kNaN, -0.0, 1e-300, 1.0 - 1e-16, 1e300};
        return odd[Pick(9)];
      }
      default:
        return Uniform(0.0, 1.0);
    }
  }
  ParamID AnyParamId() {
    const ParamID ids[] = {kGainId, kBypassId, kPresetId, 1, 12345, kBypassId + 1, 0xFFFFFFFF};
    // Four times in five one of the three real parameters, otherwise one of the last four entries.
    // The expected answer is taken from Known and not from the entry drawn.
    return ids[Chance(80) ? Pick(3) : 3 + Pick(4)];
  }
  bool Known(ParamID id) const { return id == kGainId || id == kBypassId || id == kPresetId; }

  double ModelNormalized() const { return (mDB - kMinDB) / (kMaxDB - kMinDB); }
  double ModelFactor() const { return GainFactor(mDB); }

  void Step() {
    // The order of the conditions keeps the draw away from a strict host: with mLax false, Chance
    // is not called and no random number is used up. In the created stage a lax host too has to
    // initialise first.
    if (mLax && mStage != Stage::kCreated && Chance(8)) return LaxCall();
    switch (mStage) {
      case Stage::kCreated:
        return Pick(4) == 0 ? CallBeforeInitialize() : Initialize();
      case Stage::kInitialized: {
        const int r = Pick(20);
        if (r < 3) return SetBusArrangements();
        if (r < 6) return SetupProcessing();
        if (r < 8) return ActivateBus();
        // Draws 8 to 11 activate only after a successful set-up. Without one they fall through to
        // AnyTimeCall, since the workflow wants setupProcessing before setActive(true).
        if (r < 12 && mSetUp) return SetActive(true);
        if (r == 12) return Terminate();
        return AnyTimeCall();
      }
      case Stage::kActive: {
        const int r = Pick(12);
        if (r < 4) return SetProcessing(true);
        // Processing straight from the active stage is allowed here, so blocks also arrive without
        // a setProcessing(true) before them.
        if (r < 7) return Process();
        if (r == 7) return SetActive(false);
        // Allowed without a process call in between.
        if (r == 8) return SetProcessing(false);
        return AnyTimeCall();
      }
      // There is no setActive(false) or terminate here: a strict host leaves this stage only
      // through setProcessing(false), back to kActive.
      case Stage::kProcessing: {
        const int r = Pick(20);
        if (r < 13) return Process();
        if (r == 13) return SetProcessing(false);
        return AnyTimeCall();
      }
    }
  }

  // What careless hosts do, though the workflow forbids it: activate without
  // a set-up, set up or rearrange while active, process while inactive,
  // terminate while processing.
  void LaxCall() {
    switch (Pick(6)) {
      case 0:
        if (mStage == Stage::kInitialized) {
          mCall = "setActive(true) without a set-up";
          ASSERT_EQ(mPlug->SetActive(true), kResultOk) << Where();
          // The model enters the active stage although this call made no set-up. Blocks then use
          // mSize and mMaxFrames from the last accepted set-up, or their initial 32 bit and 1024
          // frames.
          mStage = Stage::kActive;
          mFadeMaybe = true;
          return;
        }
        return SetupProcessing();
      case 1:
        return SetupProcessing();
      case 2:
        return SetBusArrangements();
      case 3:
        return ActivateBus();
      case 4:
        return Process();
      default:
        mCall = "terminate at any stage";
        // No setProcessing(false) or setActive(false) goes before this terminate. The model
        // returns to the created stage, and Initialize resets most of the rest.
        mConnected = false;
        ASSERT_EQ(mPlug->Terminate(), kResultOk) << Where();
        mStage = Stage::kCreated;
        return;
    }
  }

  //--- The workflow.
  void CallBeforeInitialize() {
    mCall = "setIoMode before initialize";
    // The modes run from -1 to 2, so one lies below the valid ones. Any of the three usual answers
    // will do; the model does not depend on this call.
    const tresult result = mPlug->Component()->setIoMode(Pick(4) - 1);
    ASSERT_TRUE(result == kResultOk || result == kNotImplemented || result == kResultFalse) << Where();
  }

  void Initialize() {
    mCall = "initialize";
    ASSERT_EQ(mPlug->Initialize(), kResultOk) << Where();
    mStage = Stage::kInitialized;
    // mBypass is left as it was, so CheckModel expects the flag to survive terminate and
    // initialize until a set-up clears it. mHostPlaying stays too, because it records what the
    // host last said and not what the plug-in holds.
    mSetUp = false;
    mDB = 0.0;  // preset 0
    mIn = mOut = 2;
    mBusActive[0] = mBusActive[1] = true;  // the buses' default
    mFadeMaybe = true;
    mTransportKnown = false;
    ForgetSmoother();
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(mPlug->Processor()->getBusArrangement(kInput, 0, arrangement), kResultTrue) << Where();
    // The channel count is read back instead of assumed, as either mono or stereo is accepted
    // after initialize. From here on mIn and mOut must match the plug-in, because the blocks are
    // built from them.
    mIn = ChannelsOf(arrangement);
    ASSERT_EQ(mPlug->Processor()->getBusArrangement(kOutput, 0, arrangement), kResultTrue) << Where();
    mOut = ChannelsOf(arrangement);
    ASSERT_TRUE((mIn == 1 || mIn == 2) && mIn == mOut) << Where();
  }

  void Terminate() {
    mCall = "terminate";
    // Terminating ends the connection in the model, so after the next initialize a connect is
    // expected to succeed again.
    mConnected = false;
    ASSERT_EQ(mPlug->Terminate(), kResultOk) << Where();
    mStage = Stage::kCreated;
  }

  void SetBusArrangements() {
    const SpeakerArrangement choices[] = {SpeakerArr::kMono, SpeakerArr::kStereo, SpeakerArr::kEmpty,
                                          SpeakerArr::k51,   SpeakerArr::k30Cine, SpeakerArr::kStereoSurround,
                                          SpeakerArr::kMono, SpeakerArr::kStereo, ~SpeakerArrangement(0)};
    const auto any = [&]() { return Chance(80) ? choices[Pick(2)] : choices[Pick(9)]; };
    // Mostly one bus, otherwise 0, 1 or 2. With 0 buses the call below passes a null array, as a
    // host without buses might.
    const int32 numIns = Chance(85) ? 1 : Pick(3);
    const int32 numOuts = Chance(85) ? 1 : Pick(3);
    SpeakerArrangement ins[2] = {any(), any()};
    SpeakerArrangement outs[2] = {any(), any()};
    // Two independent draws would often differ and be refused. Copying the input's arrangement
    // makes accepted calls common enough for the channel count to change during a run.
    if (Chance(70)) outs[0] = ins[0];
    std::ostringstream call;
    call << "setBusArrangements " << numIns << " in (" << ins[0] << "), " << numOuts << " out (" << outs[0]
         << ")";
    mCall = call.str();
    const tresult result = mPlug->Processor()->setBusArrangements(numIns ? ins : nullptr, numIns,
                                                                  numOuts ? outs : nullptr, numOuts);
    // Accepted are exactly one bus each way with the same mono or stereo arrangement. Stereo in
    // with mono out, for example, must be refused and must leave mIn and mOut as they were;
    // CheckArrangement then verifies that a refusal changed nothing. kResultTrue and kResultOk are
    // the same value, so one comparison covers both names.
    const bool legal = numIns == 1 && numOuts == 1 && ins[0] == outs[0] &&
                       (ins[0] == SpeakerArr::kMono || ins[0] == SpeakerArr::kStereo);
    if (legal) {
      ASSERT_EQ(result, kResultTrue) << Where();
      mIn = mOut = ChannelsOf(ins[0]);
    } else {
      ASSERT_NE(result, kResultOk) << Where();
    }
    CheckArrangement();
  }

  void CheckArrangement() {
    for (BusDirection dir : {kInput, kOutput}) {
      SpeakerArrangement arrangement = 0;
      ASSERT_EQ(mPlug->Processor()->getBusArrangement(dir, 0, arrangement), kResultTrue) << Where();
      ASSERT_EQ(ChannelsOf(arrangement), dir == kInput ? mIn : mOut) << Where();
      BusInfo info{};
      ASSERT_EQ(mPlug->Component()->getBusInfo(kAudio, dir, 0, info), kResultTrue) << Where();
      ASSERT_EQ(info.channelCount, dir == kInput ? mIn : mOut) << Where();
    }
  }

  void SetupProcessing() {
    const double rates[] = {44100.0, 48000.0, 96000.0, 8000.0, 192000.0, 22050.5};
    const int32 blocks[] = {1, 2, 3, 64, 512, 1024, 4096, 1000, 8192, 65536};
    const int32 modes[] = {kRealtime, kPrefetch, kOffline};
    // One time in twenty the size is 2, 3 or 4, which is neither kSample32 nor kSample64 and must
    // be refused.
    const bool goodSize = Chance(95);
    const SymbolicSampleSizes size =
        goodSize ? (Chance(50) ? kSample32 : kSample64) : SymbolicSampleSizes(2 + Pick(3));
    // The two largest block sizes, 8192 and 65536, come up only one time in twenty, which keeps
    // most blocks small and the runs quick.
    ProcessSetup setup{modes[Pick(3)], size, blocks[Chance(95) ? Pick(8) : 8 + Pick(2)], rates[Pick(6)]};
    std::ostringstream call;
    call << "setupProcessing " << setup.sampleRate << " Hz, " << setup.maxSamplesPerBlock << " frames, size "
         << size << ", mode " << setup.processMode;
    mCall = call.str();
    const tresult result = mPlug->Processor()->setupProcessing(setup);
    // A refused set-up returns before the model is touched: the last accepted size and block
    // length stay in force for later blocks.
    if (!goodSize) {
      ASSERT_NE(result, kResultOk) << Where();
      return;
    }
    ASSERT_EQ(result, kResultOk) << Where();
    mSetUp = true;
    mSize = size;
    mMaxFrames = setup.maxSamplesPerBlock;
    // An accepted set-up is expected to switch bypass off, and CheckModel looks for that right
    // after this call. The gain is not reset.
    mBypass = false;
    mFadeMaybe = true;
    mTransportKnown = false;
    ForgetSmoother();
  }

  void ActivateBus() {
    const MediaType type = Chance(85) ? kAudio : kEvent;
    const BusDirection dir = Chance(50) ? kInput : kOutput;
    const int32 index = Chance(85) ? 0 : (Chance(50) ? 1 : -1);
    const bool state = Chance(60);
    std::ostringstream call;
    call << "activateBus type " << type << ", dir " << dir << ", index " << index << ", " << state;
    mCall = call.str();
    const tresult result = mPlug->Component()->activateBus(type, dir, index, state);
    // Only the audio bus with index 0 exists in each direction. Event buses and the indices 1 and
    // -1 must be refused, and the model then keeps its flags.
    if (type == kAudio && index == 0) {
      ASSERT_EQ(result, kResultTrue) << Where();
      mBusActive[dir == kInput ? 0 : 1] = state;
    } else {
      ASSERT_NE(result, kResultOk) << Where();
    }
  }

  void SetActive(bool state) {
    mCall = state ? "setActive(true)" : "setActive(false)";
    ASSERT_EQ(mPlug->SetActive(state), kResultOk) << Where();
    mStage = state ? Stage::kActive : Stage::kInitialized;
    // Only activation arms the restart fade. Deactivation leaves the flag alone, so a fade still
    // waiting remains possible.
    if (state) mFadeMaybe = true;
  }

  void SetProcessing(bool state) {
    mCall = state ? "setProcessing(true)" : "setProcessing(false)";
    const tresult result = mPlug->SetProcessing(state);
    // A plug-in may leave setProcessing unimplemented, so that answer is accepted too, and the
    // host's stage moves on in both cases.
    ASSERT_TRUE(result == kResultOk || result == kNotImplemented) << Where();
    mStage = state ? Stage::kProcessing : Stage::kActive;
  }

  //--- Calls allowed at any stage after initialize.
  void AnyTimeCall() {
    // The default takes draws 15 and 16, so together with 3 and 4 a state load comes up four times
    // in seventeen, more often than the other calls.
    switch (Pick(17)) {
      case 0:
      case 1:
        return SetParamNormalized();
      case 2:
        return GetState();
      case 3:
      case 4:
        return SetState();
      case 5:
        return ControllerStateRoundTrip();
      case 6:
        return StringByValue();
      case 7:
        return ValueByString();
      case 8:
        return PlainAndNormalized();
      case 9:
        return ParameterInfo();
      case 10:
        return Connection();
      case 11:
        return Queries();
      case 12:
        return BusQueries();
      case 13:
        return GetParamNormalized();
      case 14:
        return UnitsAndKnobs();
      default:
        return SetState();
    }
  }

  void SetParamNormalized() {
    const ParamID id = AnyParamId();
    const double value = AnyNormalized();
    std::ostringstream call;
    call << "setParamNormalized " << id << " " << value;
    mCall = call.str();
    const tresult result = mPlug->Controller()->setParamNormalized(id, value);
    // A refused call must not change the parameters, so the model returns untouched. Infinities
    // are accepted and clamped: +inf sets the gain to kMaxDB.
    if (!Known(id) || std::isnan(value)) {
      ASSERT_NE(result, kResultOk) << Where();
      return;
    }
    ASSERT_EQ(result, kResultOk) << Where();
    // Setting the preset parameter here is accepted but leaves the modelled gain alone. The same
    // parameter in a process queue does set the gain; see Process.
    if (id == kGainId) mDB = DBOfNormalized(value);
    if (id == kBypassId) mBypass = std::clamp(value, 0.0, 1.0) >= 0.5;
  }

  void GetParamNormalized() {
    const ParamID id = AnyParamId();
    mCall = "getParamNormalized " + std::to_string(id);
    const double value = mPlug->Controller()->getParamNormalized(id);
    // Holds for unknown ids as well: whatever is returned for them has to lie in the host's range.
    // The comparison also fails for NaN.
    ASSERT_TRUE(value >= 0.0 && value <= 1.0) << Where() << ": " << value;
  }

  // A state as a host's stream brings it: whole, cut short, padded, random,
  // failing midway or giving fewer bytes than asked.
  struct StreamPlan {
    Bytes bytes;
    int64 limit;
    tresult answer;
    std::string name;
  };
  StreamPlan AnyState(size_t wholeSize) {
    // Three in ten gains are drawn from -200 to 200 dB, so stored values beyond the plug-in's
    // range occur and have to be clamped on load.
    Bytes bytes = BytesOf(Chance(70) ? DBOfNormalized(Uniform(0.0, 1.0)) : Uniform(-200.0, 200.0));
    if (wholeSize > 8)
      bytes = Concat(bytes, {uint8_t(Chance(50) ? Pick(3) : 0), 0, 0, uint8_t(Chance(10) ? 0x80 : 0)});
    std::string name = "whole";
    switch (Pick(8)) {
      case 0:
        for (auto& b : bytes) b = static_cast<uint8_t>(Pick(256));
        name = "random bytes";
        break;
      case 1: {
        const double special[] = {kNaN, -kNaN, kInf, -kInf, -0.0, 1e-310, 60.0, -60.0};
        const Bytes value = BytesOf(special[Pick(8)]);
        std::copy(value.begin(), value.end(), bytes.begin());
        name = "special value";
        break;
      }
      case 2:
        // Pick gives 0 to wholeSize - 1, so at least one byte is missing, and the stream may even
        // be empty.
        bytes.resize(static_cast<size_t>(Pick(static_cast<int>(wholeSize))));
        name = "truncated";
        break;
      case 3:
        // Adds 1 to 20 bytes after the state. The load must ignore them and still succeed.
        for (int i = Pick(20); i >= 0; --i) bytes.push_back(static_cast<uint8_t>(Pick(256)));
        name = "padded";
        break;
      case 4:
        // The limit runs from 0 up to and including wholeSize. At the top value the whole state
        // still comes through, and ApplyLoad then expects success.
        return {bytes, Pick(static_cast<int>(wholeSize) + 1), kResultFalse, "failing mid-read"};
      case 5:
        return {bytes, Pick(static_cast<int>(wholeSize) + 1), kResultOk, "short read answering ok"};
      default:
        break;
    }
    return {bytes, INT_MAX, kResultOk, name};
  }

  // What a load of these bytes applies: the gain when the first 8 came, the
  // bypass when the next 4 came too.
  void ApplyLoad(const StreamPlan& plan, bool withBypass, tresult result) {
    // The bytes that really arrive are bounded by both the data and the limit. A 12-byte state cut
    // at 10 gives 10: the gain is applied, the bypass flag keeps its value and the call must
    // answer kResultFalse. A failed load may thus still change the gain.
    const int64 given = std::min<int64>(static_cast<int64>(plan.bytes.size()), plan.limit);
    const int64 whole = withBypass ? 12 : 8;
    if (given >= 8) {
      const double stored = DoubleAt(plan.bytes);
      // A stored NaN loads as 0 dB. The test must come before the clamp, which would pass NaN
      // through; infinities end at kMinDB or kMaxDB.
      mDB = std::isnan(stored) ? 0.0 : std::clamp(stored, kMinDB, kMaxDB);
    }
    if (given >= whole && withBypass) {
      int32 flag = 0;
      // The flag is a 32-bit integer after the 8 bytes of the gain, and any value other than zero
      // means bypassed, not just 1.
      std::memcpy(&flag, plan.bytes.data() + 8, sizeof(flag));
      mBypass = flag != 0;
    }
    if (given >= whole) {
      ASSERT_EQ(result, kResultOk) << Where();
    } else {
      ASSERT_EQ(result, kResultFalse) << Where();
    }
  }

  void SetState() {
    // The first two routes take the 8-byte component state; only the controller's own state has
    // the 4 flag bytes as well. All three are expected to change the one gain that CheckModel
    // reads through the controller.
    const int which = Pick(3);
    const bool withBypass = which == 2;
    StreamPlan plan = AnyState(withBypass ? 12 : 8);
    std::ostringstream call;
    const char* names[] = {"component setState", "controller setComponentState", "controller setState"};
    call << names[which] << ", " << plan.name << ", " << plan.bytes.size() << " bytes, limit " << plan.limit;
    mCall = call.str();
    LimitedStream stream(plan.bytes, plan.limit, plan.answer);
    const tresult result = which == 0   ? mPlug->Component()->setState(&stream)
                           : which == 1 ? mPlug->Controller()->setComponentState(&stream)
                                        : mPlug->Controller()->setState(&stream);
    ApplyLoad(plan, withBypass, result);
    if (Chance(20)) CheckMirrorReproduces();
  }

  void GetState() {
    const bool controller = Chance(50);
    const int32 whole = controller ? 12 : 8;
    const int64 limit = Chance(70) ? INT_MAX : Pick(whole + 1);
    const tresult answer = Chance(50) ? kResultOk : kResultFalse;
    std::ostringstream call;
    call << (controller ? "controller" : "component") << " getState, room " << limit << ", answer " << answer;
    mCall = call.str();
    LimitedStream stream({}, limit, answer);
    const tresult result =
        controller ? mPlug->Controller()->getState(&stream) : mPlug->Component()->getState(&stream);
    // Room for exactly the whole state is enough. With less, getState has to report the failure
    // and not claim a state that was cut short.
    if (limit >= whole) {
      ASSERT_EQ(result, kResultOk) << Where();
      ASSERT_EQ(stream.Contents().size(), static_cast<size_t>(whole)) << Where();
      ASSERT_NEAR(DoubleAt(stream.Contents()), mDB, 1e-9) << Where();
    } else {
      ASSERT_NE(result, kResultOk) << Where();
    }
  }

  void ControllerStateRoundTrip() {
    mCall = "controller getState then setState";
    tresult result = kResultFalse;
    const Bytes saved = mPlug->GetControllerState(&result);
    ASSERT_EQ(result, kResultOk) << Where();
    // Compared byte for byte and not within a tolerance: loading a state the controller saved must
    // not round or reorder anything.
    ASSERT_EQ(mPlug->SetControllerState(saved), kResultOk) << Where();
    ASSERT_EQ(mPlug->GetControllerState(), saved) << Where();
  }

  void StringByValue() {
    const ParamID id = AnyParamId();
    const double value = AnyNormalized();
    std::ostringstream call;
    call << "getParamStringByValue " << id << " " << value;
    mCall = call.str();
    String128 text = {};
    const tresult result = mPlug->Controller()->getParamStringByValue(id, value, text);
    if (!Known(id) || std::isnan(value)) {
      ASSERT_NE(result, kResultOk) << Where();
      return;
    }
    ASSERT_EQ(result, kResultOk) << Where();
    if (id == kPresetId) return;  // preset names are no values
    // Starts outside [0, 1], so an answer of kResultOk that leaves the value unwritten fails the
    // checks below.
    ParamValue back = -1.0;
    ASSERT_EQ(mPlug->Controller()->getParamValueByString(id, text, back), kResultOk)
        << Where() << ": " << Narrow(text);
    const double bounded = std::clamp(value, 0.0, 1.0);
    if (id == kGainId) {
      // The text has one decimal of dB.
      ASSERT_NEAR(back, bounded, 0.05 / 120.0 + 1e-12) << Where() << ": " << Narrow(text);
    } else {
      ASSERT_EQ(back, bounded >= 0.5 ? 1.0 : 0.0) << Where() << ": " << Narrow(text);
    }
  }

  void ValueByString() {
    const ParamID id = AnyParamId();
    std::u16string text;
    // Digits, signs and words a number may carry, and characters beyond ASCII
    // (a lone surrogate half among them).
    const std::u16string alphabet = u"0123456789.-+eE inf nan dB on off \u00E9\uFF10," +
                                    std::u16string(1, 0xD800) + std::u16string(1, 0xDC00);
    // One text in ten has 100 to 299 characters, so it can exceed the 128 a String128 holds. The
    // characters drawn are never zero, because the text is passed without its length and would
    // otherwise end early.
    const int length = Chance(90) ? Pick(12) : 100 + Pick(200);
    for (int i = 0; i < length; ++i) {
      text.push_back(Chance(95) ? alphabet[static_cast<size_t>(Pick(static_cast<int>(alphabet.size())))]
                                : static_cast<char16_t>(1 + Pick(0xFFFF)));
    }
    mCall =
        "getParamValueByString " + std::to_string(id) + ", " + std::to_string(text.size()) + " characters";
    ParamValue value = -7.0;
    const tresult result = mPlug->Controller()->getParamValueByString(id, Text16(text), value);
    if (!Known(id)) {
      ASSERT_NE(result, kResultOk) << Where();
      return;
    }
    // Whether such a text counts as a number is left open. If it is accepted, the value must be in
    // range; the -7 it starts with would show that nothing was written.
    if (result == kResultOk) {
      ASSERT_TRUE(value >= 0.0 && value <= 1.0) << Where() << ": " << value;
    }
  }

  void PlainAndNormalized() {
    const ParamID id = Chance(90) ? ParamID(Pick(3) == 0 ? kGainId
                                            : Pick(2)    ? kBypassId
                                                         : kPresetId)
                                  : AnyParamId();
    // The same number is used as a normalised and as a plain value, so the wider draw covers dB
    // values as well as normalised ones far out of range.
    const double value = Chance(50) ? AnyNormalized() : Uniform(-100.0, 100.0);
    std::ostringstream call;
    call << "normalizedParamToPlain/plainParamToNormalized " << id << " " << value;
    mCall = call.str();
    const double plain = mPlug->Controller()->normalizedParamToPlain(id, value);
    const double normalized = mPlug->Controller()->plainParamToNormalized(id, value);
    // Both conversions have been called with NaN by now, but their results are not judged.
    if (std::isnan(value)) return;
    ASSERT_TRUE(normalized >= 0.0 && normalized <= 1.0) << Where() << ": " << normalized;
    if (id == kGainId) {
      ASSERT_NEAR(plain, DBOfNormalized(value), 1e-9) << Where();
      ASSERT_NEAR(normalized, (std::clamp(value, kMinDB, kMaxDB) - kMinDB) / 120.0, 1e-12) << Where();
      // Converting there and back must return the clamped input: 2.0 becomes kMaxDB and comes back
      // as 1.0.
      ASSERT_NEAR(mPlug->Controller()->plainParamToNormalized(id, plain), std::clamp(value, 0.0, 1.0), 1e-12)
          << Where();
    } else if (Known(id)) {
      ASSERT_TRUE(plain >= 0.0 && plain <= 1.0) << Where() << ": " << plain;
    }
  }

  void ParameterInfo() {
    const int32 indices[] = {0, 1, 2, 3, -1, INT_MAX, INT_MIN};
    const int32 index = indices[Chance(70) ? Pick(3) : 3 + Pick(4)];
    mCall = "getParameterInfo " + std::to_string(index);
    Steinberg::Vst::ParameterInfo info{};
    const tresult result = mPlug->Controller()->getParameterInfo(index, info);
    ASSERT_EQ(mPlug->Controller()->getParameterCount(), 3) << Where();
    // The count of 3 was asserted for any index drawn, while only the indices 0 to 2 may be
    // answered; the negative and the extreme ones must be refused.
    if (index < 0 || index > 2) {
      ASSERT_NE(result, kResultOk) << Where();
      return;
    }
    ASSERT_EQ(result, kResultOk) << Where();
    ASSERT_TRUE(Known(info.id)) << Where() << ": " << info.id;
    ASSERT_TRUE(info.defaultNormalizedValue >= 0.0 && info.defaultNormalizedValue <= 1.0) << Where();
  }

  void Connection() {
    IConnectionPoint* point = mPlug->Query<IConnectionPoint>();
    ASSERT_NE(point, nullptr);
    switch (Pick(4)) {
      case 0: {
        mCall = "connect to a foreign point";
        const tresult result = point->connect(&mForeign);
        // The plug-in takes one connection at a time: a connect succeeds exactly when none is
        // held, and a second one to the same point must be refused.
        ASSERT_EQ(result == kResultOk, !mConnected) << Where();
        mConnected = true;
        break;
      }
      case 1: {
        mCall = "disconnect the foreign point";
        const tresult result = point->disconnect(&mForeign);
        ASSERT_EQ(result == kResultOk, mConnected) << Where();
        mConnected = false;
        break;
      }
      case 2: {
        mCall = "disconnect an unknown point";
        // A point of its own on the stack, which was never connected. It must be refused whether
        // or not mForeign is connected, and mConnected stays as it is.
        ForeignPoint other;
        ASSERT_NE(point->disconnect(&other), kResultOk) << Where();
        break;
      }
      default: {
        std::u16string text;
        for (int i = Pick(300); i > 0; --i)
          text.push_back(static_cast<char16_t>(Chance(90) ? 'a' + Pick(26) : 1 + Pick(0xFFFF)));
        mCall = "notify text of " + std::to_string(text.size());
        const tresult result = NotifyText(*mPlug, point, text);
        ASSERT_TRUE(result == kResultOk || result == kResultFalse) << Where() << ": " << result;
        break;
      }
    }
    // Gives back the reference that Query handed out, as COM-style interfaces require of the
    // caller.
    point->release();
  }

  void Queries() {
    mCall = "latency, tail, sample sizes";
    ASSERT_EQ(mPlug->Processor()->getLatencySamples(), 0u) << Where();
    ASSERT_EQ(mPlug->Processor()->getTailSamples(), kNoTail) << Where();
    // Asks for sizes from -1 to 3, of which only kSample32 and kSample64 may be accepted.
    const int32 size = Pick(5) - 1;
    ASSERT_EQ(mPlug->Processor()->canProcessSampleSize(size) == kResultTrue,
              size == kSample32 || size == kSample64)
        << Where() << ": " << size;
    RoutingInfo in{kAudio, Pick(3) - 1, Pick(3) - 1}, out{};
    ASSERT_NE(mPlug->Component()->getRoutingInfo(in, out), kResultOk) << Where();
  }

  // The units and program lists (one root unit, no list) and the controller's second interface.
  void UnitsAndKnobs() {
    const int32 indices[] = {0, 1, -1, INT_MAX, INT_MIN};
    const int32 index = indices[Pick(5)];
    const ProgramListID list = Chance(50) ? kNoProgramListId : indices[Pick(5)];
    std::ostringstream call;
    call << "unit info, index " << index << ", list " << list;
    mCall = call.str();
    IUnitInfo* units = mPlug->Query<IUnitInfo>();
    ASSERT_NE(units, nullptr) << Where();
    ASSERT_EQ(units->getUnitCount(), 1) << Where();
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(index, unit) == kResultOk, index == 0) << Where();
    ASSERT_EQ(units->getProgramListCount(), 0) << Where();
    ProgramListInfo listInfo{};
    ASSERT_NE(units->getProgramListInfo(index, listInfo), kResultOk) << Where();
    String128 name = {};
    ASSERT_NE(units->getProgramName(list, index, name), kResultOk) << Where();
    ASSERT_NE(units->getProgramInfo(list, index, "name", name), kResultOk) << Where();
    ASSERT_NE(units->hasProgramPitchNames(list, index), kResultOk) << Where();
    ASSERT_NE(units->getProgramPitchName(list, index, static_cast<int16>(Pick(200) - 50), name), kResultOk)
        << Where();
    // Called to show that odd indices do no harm. Neither selectUnit nor the getUnitByBus call
    // after it has its answer checked.
    units->selectUnit(index);
    UnitID unitId = -7;
    units->getUnitByBus(kAudio, Pick(2), index, Pick(3) - 1, unitId);
    LimitedStream data(BytesOf(1.0));
    ASSERT_NE(units->setUnitProgramData(list, index, &data), kResultOk) << Where();
    units->release();
    IEditController2* controller2 = mPlug->Query<IEditController2>();
    ASSERT_NE(controller2, nullptr) << Where();
    controller2->setKnobMode(Pick(5) - 1);
    ASSERT_NE(controller2->openHelp(Chance(50)), kResultOk) << Where();
    ASSERT_NE(controller2->openAboutBox(Chance(50)), kResultOk) << Where();
    controller2->release();
  }

  void BusQueries() {
    // Type 7 and direction 5 below are no values of the interface. With them, as with event buses,
    // the plug-in must report no bus and a count of 0.
    const MediaType type = Chance(80) ? kAudio : (Chance(50) ? kEvent : 7);
    const BusDirection dir = Chance(90) ? Pick(2) : 5;
    const int32 index = Chance(80) ? 0 : Pick(5) - 2;
    std::ostringstream call;
    call << "getBusInfo " << type << " " << dir << " " << index;
    mCall = call.str();
    BusInfo info{};
    const tresult result = mPlug->Component()->getBusInfo(type, dir, index, info);
    const bool exists = type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
    ASSERT_EQ(result == kResultOk, exists) << Where();
    ASSERT_EQ(mPlug->Component()->getBusCount(type, dir),
              type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0)
        << Where();
    if (exists) {
      ASSERT_EQ(info.channelCount, dir == kInput ? mIn : mOut) << Where();
    }
    SpeakerArrangement arrangement = 0;
    // The arrangement is asked for only with a real direction, but with any of the drawn indices,
    // of which only 0 may be answered.
    if (dir == kInput || dir == kOutput) {
      ASSERT_EQ(mPlug->Processor()->getBusArrangement(dir, index, arrangement) == kResultTrue, index == 0)
          << Where();
    }
  }

  //--- Processing.
  enum class Shape { kSeparate, kInPlace, kCrossed, kSharedInput, kFlush };

  // A block of new buffers, or, as hosts mostly do, the last one again.
  ProcessBlock& NextBlock(int32& frames, Shape& shape) {
    // The last block may be used again only while sample size, channel counts and block limit
    // still allow it. A kept block of 512 frames is replaced, for instance, after a set-up for at
    // most 64.
    const bool fits = mKept && mKeptSize == mSize && mKept->InputChannels() == mIn &&
                      mKept->OutputChannels() == mOut && mKept->Frames() <= mMaxFrames;
    if (fits && Chance(60)) {
      frames = mKept->Frames();
      shape = mKeptShape;
      return *mKept;
    }
    const int32 frameChoices[] = {0, 1, 2, 3, 17, 64, 127, mMaxFrames, mMaxFrames - 1};
    // Keeps the fixed choices legal: with a maximum of 2, the 17, 64 and 127 all become 2.
    frames = std::min(mMaxFrames, frameChoices[Pick(9)]);
    if (Chance(30)) frames = Pick(mMaxFrames + 1);
    frames = std::max(0, frames);
    shape = Shape::kSeparate;
    // The crossed and shared shapes need two channels, and their conditions fail for mono. So
    // draws 4 to 7 all become flushes for mono, while for stereo only draw 7 does.
    const int r = Pick(20);
    if (r < 4) {
      shape = Shape::kInPlace;
    } else if (r < 6 && mIn == 2) {
      shape = Shape::kCrossed;
    } else if (r < 7 && mIn == 2) {
      shape = Shape::kSharedInput;
    } else if (r < 8) {
      shape = Shape::kFlush;
      frames = 0;
    }
    mKept = std::make_unique<ProcessBlock>(mSize, mIn, mOut, frames);
    mKeptSize = mSize;
    mKeptShape = shape;
    ProcessBlock& block = *mKept;
    if (shape == Shape::kInPlace)
      for (int c = 0; c < mOut; ++c) block.RouteOutputToInput(c, c);
    if (shape == Shape::kCrossed) {
      // Each output is written over the other channel's input. Processing that finished channel 0
      // before reading channel 1 would feed channel 1 with output samples.
      block.RouteOutputToInput(0, 1);
      block.RouteOutputToInput(1, 0);
    }
    if (shape == Shape::kFlush) block.SetNoBuses();
    return block;
  }

  void Process() {
    int32 frames = 0;
    Shape shape = Shape::kSeparate;
    ProcessBlock& block = NextBlock(frames, shape);
    const bool silentInput = Chance(10);
    const bool dropInactive = Chance(70);

    // Must come before the inputs are filled. In the in-place and crossed shapes the outputs are
    // the input buffers, and the stale mark would otherwise overwrite the samples to process.
    for (int c = 0; c < mOut; ++c) block.FillOutput(c, kStale);
    // Samples are 0 for a silent block, otherwise between 0.25 and 0.5 with a random sign. Staying
    // away from zero is what lets the checks below divide an output by its input to get the gain.
    // The float cast makes 32-bit and 64-bit buffers hold the same values.
    for (int c = 0; c < mIn; ++c)
      for (int i = 0; i < frames; ++i)
        block.SetInput(c, i,
                       silentInput ? 0.0 : (Chance(50) ? 1 : -1) * static_cast<float>(Uniform(0.25, 0.5)));

    // Parameter changes: the last point of each queue counts.
    QueueList changes;
    std::ostringstream queueNames;
    // The values expected after the block are built up beside the model and taken over only once
    // process has answered kResultOk, so a failure text can show both the old and the new gain.
    double dB = mDB;
    bool bypass = mBypass;
    for (int q = Chance(60) ? Pick(4) : 0; q > 0; --q) {
      const ParamID id = AnyParamId();
      std::vector<std::pair<int32, ParamValue>> points;
      for (int p = Chance(90) ? 1 + Pick(4) : 20 + Pick(100); p > 0; --p) {
        // One offset in ten is -1, 0 or 1, so a point can lie before the block or past a short
        // one. The max keeps Pick from being asked for a choice among 0 in an empty block.
        const int32 offset = Chance(90) ? Pick(std::max(frames, 1)) : Pick(3) - 1;
        points.emplace_back(offset, AnyNormalized());
      }
      if (Chance(70)) std::sort(points.begin(), points.end());
      // The last in list order, not the one with the greatest offset: for the points (5, 0.2) and
      // (1, 0.9) in that order, 0.9 counts.
      const double last = points.back().second;
      queueNames << " [" << id << ": " << points.size() << " points, last " << last << "]";
      // A queue ending in NaN changes nothing, even if earlier points were good. Otherwise queues
      // act in turn, so a gain queue after a preset queue wins, and the other way round the preset
      // does.
      if (!std::isnan(last)) {
        if (id == kGainId) dB = DBOfNormalized(last);
        if (id == kBypassId) bypass = std::clamp(last, 0.0, 1.0) >= 0.5;
        // Preset 0 holds 0 dB; 1 names a preset past the only one.
        if (id == kPresetId && std::clamp(last, 0.0, 1.0) < 1.0) dB = 0.0;
      }
      changes.mQueues.push_back(std::make_unique<PointQueue>(id, std::move(points)));
    }
    ProcessData& data = block.Data();
    data.processMode = kRealtime;
    data.inputParameterChanges = Chance(90) ? &changes : nullptr;
    // Without the list the plug-in never sees the queues built above, so the expected values go
    // back to the present ones.
    if (!data.inputParameterChanges) {
      dB = mDB;
      bypass = mBypass;
    }
    if (Chance(30)) data.outputParameterChanges = nullptr;
    NoteList notes;
    // The plug-in has no event bus, yet some hosts' blocks may carry notes. The checks below make
    // no exception for them.
    if (Chance(20)) {
      Event note{};
      note.type = Event::kNoteOnEvent;
      note.sampleOffset = Pick(std::max(frames, 1));
      note.noteOn.pitch = 60;
      note.noteOn.velocity = 1.0f;
      notes.mEvents.push_back(note);
      data.inputEvents = &notes;
    }
    ProcessContext context{};
    const bool playing = Chance(60);
    if (Chance(60)) {
      context.state = playing ? ProcessContext::kPlaying : 0;
      context.sampleRate = 44100.0;
      context.tempo = 120.0;
      context.projectTimeSamples = mStep * 64;
      data.processContext = &context;
    }
    if (shape == Shape::kSharedInput) {
      if (mSize == kSample64)
        data.inputs[0].channelBuffers64[1] = data.inputs[0].channelBuffers64[0];
      else
        data.inputs[0].channelBuffers32[1] = data.inputs[0].channelBuffers32[0];
    }
    // A host may leave out buses that are not active.
    const bool inputGiven = shape != Shape::kFlush && (mBusActive[0] || !dropInactive);
    // Only a bus that is switched off may be left out. If it is given all the same, the checks
    // expect it to be processed like an active one.
    const bool outputGiven = shape != Shape::kFlush && (mBusActive[1] || !dropInactive);
    // Or give them without channels.
    const bool asEmpty = Chance(30);
    if (shape != Shape::kFlush) {
      if (!inputGiven && asEmpty) {
        data.inputs[0].numChannels = 0;
        // The 32-bit and 64-bit channel pointers share a union, so this clears the pointer for
        // either sample size.
        data.inputs[0].channelBuffers64 = nullptr;
      } else if (!inputGiven) {
        data.numInputs = 0;
        data.inputs = nullptr;
      }
      if (!outputGiven && asEmpty) {
        data.outputs[0].numChannels = 0;
        data.outputs[0].channelBuffers64 = nullptr;
      } else if (!outputGiven) {
        data.numOutputs = 0;
        data.outputs = nullptr;
      }
      // One bit per channel: for two channels (1 << 2) - 1 gives 3, which marks both as silent.
      if (inputGiven && silentInput) data.inputs[0].silenceFlags = (uint64(1) << mIn) - 1;
    }
    // The inputs are copied before the call because shared buffers are overwritten by it. They are
    // read through the final pointers, so with a shared input both channels expect channel 0's
    // samples.
    std::vector<std::vector<double>> in(static_cast<size_t>(mIn));
    if (inputGiven)
      for (int c = 0; c < mIn; ++c)
        for (int i = 0; i < frames; ++i)
          in[static_cast<size_t>(c)].push_back(SampleAt(data.inputs[0], mSize, c, i));

    std::ostringstream call;
    call << "process " << frames << " frames, " << (mSize == kSample64 ? "64" : "32") << " bit, " << mIn
         << " channels, shape " << static_cast<int>(shape) << (silentInput ? ", silent" : "")
         << (inputGiven ? "" : ", no input") << (outputGiven ? "" : ", no output") << ", "
         << changes.mQueues.size() << " queues" << queueNames.str() << ", dB " << mDB << " -> " << dB
         << (bypass ? ", bypassed" : "")
         << (data.processContext ? (playing ? ", playing" : ", stopped") : "");
    mCall = call.str();
    ASSERT_EQ(mPlug->Processor()->process(data), kResultOk) << Where();
    mDB = dB;
    mBypass = bypass;

    // What the plug-in saw of the transport, and whether this block may be faded in.
    if (data.processContext) mHostPlaying = playing;
    const bool full = inputGiven && outputGiven && frames > 0;
    // A bypassed block leaves the transport state in the model as it was, so a start that happens
    // during bypass still counts when bypass ends.
    if (!bypass) {
      // A start arms the fade, which waits for a block that it can fade.
      if (mHostPlaying && !(mTransportKnown && mSeenPlaying)) mFadeMaybe = true;
      mSeenPlaying = mHostPlaying;
      // After a block without frames or without both buses, the model cannot tell whether the fade
      // was used. Marking the transport as unknown allows a fade in the next block as well if the
      // host is playing.
      mTransportKnown = full;
    }
    const bool fadeMaybe = mFadeMaybe;
    if (!outputGiven || frames == 0) {
      // An empty block with both buses makes no smoother step, so the last gain stays valid for
      // the next frame. In the other cases the model cannot say where the smoother stands.
      if (!bypass && !(inputGiven && outputGiven)) ForgetSmoother();
      if (bypass) ForgetSmoother();
      return;
    }
    const AudioBusBuffers& outBus = data.outputs[0];
    for (int c = 0; c < mOut; ++c) {
      for (int i = 0; i < frames; ++i) {
        const double y = SampleAt(outBus, mSize, c, i);
        ASSERT_TRUE(std::isfinite(y)) << Where() << ", output " << c << " frame " << i;
        // Without an input the samples are not predicted. They may still hold the stale mark, so
        // only finite values up to that mark are asked for.
        if (!inputGiven) {
          ASSERT_LE(std::fabs(y), kStale) << Where();
        }
      }
    }
    // mFadeMaybe stays set on this path and on the bypass path below: the fade may still wait for
    // a block with both buses.
    if (!inputGiven) {
      ForgetSmoother();
      return;
    }
    if (bypass) {
      for (int c = 0; c < mOut; ++c)
        for (int i = 0; i < frames; ++i)
          ASSERT_EQ(SampleAt(outBus, mSize, c, i), in[static_cast<size_t>(c)][static_cast<size_t>(i)])
              << Where() << ", bypassed output " << c << " frame " << i;
      ForgetSmoother();
      return;
    }
    if (silentInput) {
      for (int c = 0; c < mOut; ++c)
        for (int i = 0; i < frames; ++i)
          ASSERT_EQ(SampleAt(outBus, mSize, c, i), 0.0)
              << Where() << ", silent output " << c << " frame " << i;
      ForgetSmoother();
      // A silent block uses up the fade like a sounding one, although its zeros cannot show it.
      // Its gain cannot be measured either, so the smoother's position is forgotten.
      mFadeMaybe = false;
      return;
    }
    // Each output is its input times a gain that moves one smoother step per
    // frame towards the target; in a block that may be faded in, the first
    // half also carries the rising window.
    const double target = ModelFactor();
    const double tolerance = mSize == kSample64 ? 1e-10 : 2e-6;
    // The first frame clear of the fade: 33 in a block of 64. Blocks of 1 or 2 frames have none,
    // and then nothing about the smoother is learned from them.
    const int firstExact = fadeMaybe ? frames / 2 + 1 : 0;
    std::vector<double> gains(static_cast<size_t>(frames));
    for (int c = 0; c < mOut; ++c) {
      for (int i = 0; i < frames; ++i) {
        const double x = in[static_cast<size_t>(c)][static_cast<size_t>(i)];
        const double ratio = SampleAt(outBus, mSize, c, i) / x;
        // Holds for faded frames too: the window may lower the gain but never make it negative or
        // lift it above the maximum.
        ASSERT_TRUE(ratio >= 0.0 && ratio <= GainFactor(kMaxDB) * (1 + tolerance))
            << Where() << ", output " << c << " frame " << i << ": gain " << ratio;
        // Both channels get the same gain, faded or not.
        if (c > 0) {
          ASSERT_NEAR(ratio, gains[static_cast<size_t>(i)],
                      tolerance * gains[static_cast<size_t>(i)] + 1e-300)
              << Where() << ", channels differ at frame " << i;
          continue;
        }
        gains[static_cast<size_t>(i)] = ratio;
        if (i < firstExact) continue;
        // A step can be checked only if the gain before it is known without the window. That is
        // the frame before within this block, or, for frame 0 of a block without a fade, the last
        // gain of an earlier block.
        const bool chained = i > firstExact || (i == 0 && mGainKnown);
        if (!chained) continue;
        // Steps start from the measured gain and not from a simulated one, so rounding errors do
        // not add up over long blocks.
        const double before = i == 0 ? mLastGain : gains[static_cast<size_t>(i - 1)];
        const double step = SmootherStep(before, target);
        // From a gain of 1.0 towards 2.0 the step gives 0.001 * 2.0 + 0.999 * 1.0 = 1.001. Landing
        // on the target itself is accepted as well, since the smoother takes its first target at
        // once and the model does not track when that happens.
        const bool onStep = std::fabs(ratio - step) <= tolerance * step;
        const bool onTarget = std::fabs(ratio - target) <= tolerance * target;
        ASSERT_TRUE(onStep || onTarget) << Where() << ", frame " << i << ": gain " << ratio << " after "
                                        << before << ", step " << step << ", target " << target;
      }
    }
    // With at least one frame past the fade, the last gain is the smoother's own and the next
    // block can be chained to it.
    if (firstExact < frames) {
      mGainKnown = true;
      mLastGain = gains[static_cast<size_t>(frames - 1)];
    } else {
      ForgetSmoother();
    }
    mFadeMaybe = false;
  }

  // Until a block shows the gain again, mLastGain is not read and the first frame of the next
  // block is not compared with anything before it.
  void ForgetSmoother() { mGainKnown = false; }

  //--- Invariants.
  void CheckModel() {
    if (mStage == Stage::kCreated) return;
    // Marks failures of the checks below as found after the call and not by it. The suffix also
    // ends up in the history.
    mCall += " (model check)";
    IEditController* controller = mPlug->Controller();
    const double gain = controller->getParamNormalized(kGainId);
    ASSERT_NEAR(gain, ModelNormalized(), 1e-12) << Where() << ", dB " << mDB;
    ASSERT_EQ(controller->getParamNormalized(kBypassId), mBypass ? 1.0 : 0.0) << Where();
    // The preset is only held to its range, because the model follows the gain a preset sets and
    // not the preset's own value.
    const double preset = controller->getParamNormalized(kPresetId);
    ASSERT_TRUE(preset >= 0.0 && preset <= 1.0) << Where();
    if (Chance(10)) {
      tresult result = kResultFalse;
      const Bytes state = mPlug->GetComponentState(&result);
      ASSERT_EQ(result, kResultOk) << Where();
      ASSERT_EQ(state.size(), 8u) << Where();
      ASSERT_NEAR(DoubleAt(state), mDB, 1e-9) << Where();
    }
  }

  // The mirror is loaded with this plug-in's states and must save them again
  // byte for byte, with the same parameter values.
  void CheckMirrorReproduces() {
    // Made on first use and then kept, so it still holds an earlier state when the next one is
    // loaded. A value that a load failed to replace would show here, while the fresh instance in
    // Finish shows what depends on history.
    if (!mMirror) {
      mMirror = std::make_unique<PluginInstance>(mModule);
      ASSERT_EQ(mMirror->Initialize(), kResultOk) << Where();
    }
    Reproduce(*mMirror);
  }

  void CheckFreshInstanceReproduces() {
    PluginInstance fresh(mModule);
    ASSERT_EQ(fresh.Initialize(), kResultOk) << Where();
    Reproduce(fresh);
  }

  void Reproduce(PluginInstance& other) {
    tresult result = kResultFalse;
    const Bytes component = mPlug->GetComponentState(&result);
    ASSERT_EQ(result, kResultOk) << Where();
    const Bytes controllerState = mPlug->GetControllerState(&result);
    ASSERT_EQ(result, kResultOk) << Where();
    // Follows the order a host uses to restore a project: the component's state to the component,
    // the same bytes to the controller, then the controller's own state. The last one brings the
    // bypass flag, which the 8 bytes before it do not have.
    ASSERT_EQ(other.SetComponentState(component), kResultOk) << Where();
    ASSERT_EQ(other.SetControllerComponentState(component), kResultOk) << Where();
    ASSERT_EQ(other.GetComponentState(), component) << Where();
    ASSERT_EQ(other.SetControllerState(controllerState), kResultOk) << Where();
    ASSERT_EQ(other.GetControllerState(), controllerState) << Where();
    // Exact equality is right here: both plug-ins hold values that came from the same bytes. The
    // preset is left out, as neither state is expected to bring it back.
    for (ParamID id : {kGainId, kBypassId})
      ASSERT_EQ(other.Controller()->getParamNormalized(id), mPlug->Controller()->getParamNormalized(id))
          << Where();
  }

  PluginModule& mModule;
  uint32_t mSeed;
  bool mLax;
  ForeignPoint mForeign;  // outlives the plug-ins that may hold it
  std::unique_ptr<PluginInstance> mPlug;
  std::unique_ptr<PluginInstance> mMirror;
  std::unique_ptr<ProcessBlock> mKept;
  SymbolicSampleSizes mKeptSize = kSample32;
  Shape mKeptShape = Shape::kSeparate;
  int mStep = 0;
  std::string mCall;
  std::vector<std::string> mHistory;  // the last calls, oldest first

  Stage mStage = Stage::kCreated;
  // Cleared by Initialize and not by Terminate. That is enough, as no strict activation can come
  // in between.
  bool mSetUp = false;
  SymbolicSampleSizes mSize = kSample32;
  int32 mMaxFrames = 1024;
  int mIn = 2, mOut = 2;
  bool mBusActive[2] = {true, true};
  bool mConnected = false;
  double mDB = 0.0;
  bool mBypass = false;
  // The restart fade may still be waiting for a block.
  bool mFadeMaybe = true;
  // The transport as the host last gave it and as the plug-in last saw it.
  bool mHostPlaying = false;
  bool mSeenPlaying = false;
  bool mTransportKnown = false;
  // The gain of the last frame, when a block showed it.
  bool mGainKnown = false;
  double mLastGain = 1.0;
};

// A few seconds' worth; far more seeds and far longer sequences found nothing more.
constexpr uint32_t kSequences = 300;
constexpr int kSteps = 200;

// Each seed gets a plug-in of its own from the shared module. The seed range includes its last
// value, and the first failing seed ends the test, so its message is not buried under others.
TEST_F(PluginTest, RandomLegalHostSequencesKeepEveryInvariant) {
  const SeedRange seeds = SeedsToRun({1, kSequences});
  for (uint32_t seed = seeds.first; seed <= seeds.last; ++seed) {
    RandomHost host(*sModule, seed);
    host.Run(StepsPerSeed(kSteps));
    if (HasFatalFailure()) return;
  }
}

// A careless host also makes calls the workflow forbids; nothing breaks.
TEST_F(PluginTest, RandomCarelessHostSequencesKeepEveryInvariant) {
  const SeedRange seeds = SeedsToRun({1, kSequences});
  for (uint32_t seed = seeds.first; seed <= seeds.last; ++seed) {
    // The offset keeps these seeds apart from those of the legal test: 1 to 300 become 200001 to
    // 200300. The last argument turns on LaxCall.
    RandomHost host(*sModule, seed + 200000, true);
    host.Run(StepsPerSeed(kSteps));
    if (HasFatalFailure()) return;
  }
}

// Two plug-ins of one module, driven in turns by two hosts: neither sees the other's calls.
TEST_F(PluginTest, RandomHostsInTurnsKeepTheirPluginsApart) {
  const SeedRange seeds = SeedsToRun({1, kSequences / 5});
  for (uint32_t seed = seeds.first; seed <= seeds.last; ++seed) {
    // Doubling gives each pair seeds of its own: 1 leads to 100002 and 100003, 2 to 100004 and
    // 100005.
    RandomHost first(*sModule, seed * 2 + 100000);
    RandomHost second(*sModule, seed * 2 + 100001);
    std::mt19937 turns(seed);
    for (int step = 0; step < 400; ++step) {
      // The turns have their own generator, so they decide only when a host moves and not which
      // calls it makes. Of the 400 steps each host gets about half.
      RandomHost& host = turns() % 2 ? first : second;
      if (!host.StepOnce()) return;
    }
    // Both hosts finish while both plug-ins still exist, so the final comparison of states also
    // runs with the other plug-in alive.
    first.Finish();
    second.Finish();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace cvmtest
