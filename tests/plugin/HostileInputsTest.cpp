// What a hostile but legal host hands the processor: streams that fail as
// the plug-in writes or reads them, parameter queues that answer oddly,
// transport contexts out of the ordinary, calls in odd orders.

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "tests/host/HostUnknown.h"
#include "tests/host/LimitedStream.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

using Bytes = PluginInstance::Bytes;

// Every test here begins with one plug-in already started for two channels of 64-bit samples and
// blocks of up to 512 frames. The loops reuse it from case to case, so a test that checks the gain
// sets it again before each case.
class HostileInputsTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, kSample64, 512);
  }

  // Reads the gain out of the bytes the component saves, not from the controller's normalized
  // value, so the checks see the state that a host would store.
  double GainDB() { return DoubleAt(mPlug->GetComponentState()); }

  std::unique_ptr<PluginInstance> mPlug;
};

// A host that saves into a stream that cannot take the state (a full disk,
// a read-only stream) must learn that the state was not saved.
TEST_F(HostileInputsTest, AStateThatCouldNotBeWrittenIsNotReportedAsSaved) {
  // `room` is how many bytes the stream takes, `answer` what it returns, and `noCount` leaves the
  // caller's count of written bytes untouched. With a room of 4 the stream ends in the middle of
  // the 8-byte gain.
  struct Case {
    const char* name;
    int32 room;
    tresult answer;
    bool noCount;
    bool saved;
  };
  const Case cases[] = {
      {"refuses every byte", 0, kResultFalse, false, false},
      {"takes 4 bytes, answers false", 4, kResultFalse, false, false},
      {"takes 4 bytes, answers ok with its count", 4, kResultOk, false, false},
      {"takes nothing, answers ok with its count", 0, kResultOk, false, false},
      {"takes all, answers ok with its count", INT_MAX, kResultOk, false, true},
      // A stream that takes everything and leaves the count unwritten is believed.
      {"takes all, answers ok without a count", INT_MAX, kResultOk, true, true},
  };
  ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, GainNormalized(-6.0)), kResultOk);
  for (const Case& c : cases) {
    // Each state gets its own stream, because a shared one would have its room used up, and its
    // contents begun, by the first save.
    LimitedStream component({}, c.room, c.answer, 0, c.noCount);
    LimitedStream controller({}, c.room, c.answer, 0, c.noCount);
    // Only kResultOk counts as saved; which failure code the plug-in picks is left open.
    EXPECT_EQ(mPlug->Component()->getState(&component) == kResultOk, c.saved) << c.name;
    EXPECT_EQ(mPlug->Controller()->getState(&controller) == kResultOk, c.saved) << c.name;
    if (c.saved) {
      EXPECT_EQ(component.Contents(), BytesOf(-6.0)) << c.name;
      // The controller's state is 12 bytes long: the same 8-byte gain as the component's, then
      // four bytes that are zero here.
      EXPECT_EQ(controller.Contents(), Concat(BytesOf(-6.0), Bytes(4, 0))) << c.name;
    }
  }
}

// A stream whose count is not the bytes it gave (more than asked, negative)
// loads nothing, in each of the three calls that load a state.
TEST_F(HostileInputsTest, AStreamThatMiscountsWhatItGaveLoadsNothing) {
  // `countOff` is added to the true number of bytes read before the stream reports it. 4 bytes
  // with an offset of 8 are reported as 12, the full length of a controller state, so the count
  // alone would make a torn read look complete; with -8 they are reported as -4.
  struct Case {
    const char* name;
    int32 room;
    int32 countOff;
    tresult answer;
  };
  const Case cases[] = {
      {"all, counted one more", INT_MAX, 1, kResultOk},
      {"all, counted negative", INT_MAX, -100, kResultOk},
      {"all, counted INT_MIN", INT_MAX, INT_MIN, kResultOk},
      {"4 bytes, counted 12", 4, 8, kResultOk},
      {"4 bytes, counted -4, answers false", 4, -8, kResultFalse},
  };
  using Load = tresult (*)(PluginInstance&, IBStream*);
  // The lambdas capture nothing, so they convert to the plain function pointer `Load` and the
  // three calls can run through the same cases.
  const std::pair<const char*, Load> loads[] = {
      {"component set-state", [](PluginInstance& p, IBStream* s) { return p.Component()->setState(s); }},
      {"controller set-component-state",
       [](PluginInstance& p, IBStream* s) { return p.Controller()->setComponentState(s); }},
      {"controller set-state", [](PluginInstance& p, IBStream* s) { return p.Controller()->setState(s); }},
  };
  for (const auto& [call, load] : loads) {
    for (const Case& c : cases) {
      ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, GainNormalized(6.0)), kResultOk);
      // The stream holds a whole 12-byte state with a gain of -30 dB, far from the +6 dB set just
      // before. A load that wrongly went through would therefore show in the gain.
      LimitedStream stream(Concat(BytesOf(-30.0), {1, 0, 0, 0}), c.room, c.answer, c.countOff);
      EXPECT_EQ(load(*mPlug, &stream), kResultFalse) << call << ", " << c.name;
      EXPECT_EQ(GainDB(), 6.0) << call << ", " << c.name;
    }
  }
}

// A queue as a hostile host may hand it; the gain it leaves, in dB, after a
// block of 64 frames that starts at +6 dB.
class HostileQueue : public Uncounted<IParamValueQueue> {
 public:
  // `count` and `failingFrom` are given apart from `points`, so that the queue can claim more or
  // fewer points than it has, or refuse ones it does have.
  HostileQueue(ParamID id, std::vector<std::pair<int32, ParamValue>> points, int32 count, int32 failingFrom)
      : mId(id), mPoints(std::move(points)), mCount(count), mFailingFrom(failingFrom) {}
  ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return mCount; }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override {
    // An index past the real points fails even when getPointCount() promised it, and a failed call
    // leaves both output arguments as they were.
    if (index < 0 || index >= static_cast<int32>(mPoints.size()) || index >= mFailingFrom) return kResultFalse;
    sampleOffset = mPoints[static_cast<size_t>(index)].first;
    value = mPoints[static_cast<size_t>(index)].second;
    return kResultOk;
  }
  tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

 private:
  ParamID mId;
  std::vector<std::pair<int32, ParamValue>> mPoints;
  int32 mCount;
  // The first index that getPoint() refuses: INT_MAX refuses no existing point, 0 refuses them
  // all.
  int32 mFailingFrom;
};

// A list of queues whose reported count is likewise free of the real number. It holds plain
// pointers and deletes none, so the queues must outlive it.
class HostileChanges : public Uncounted<IParameterChanges> {
 public:
  HostileChanges(std::vector<IParamValueQueue*> queues, int32 count) : mQueues(std::move(queues)), mCount(count) {}
  int32 PLUGIN_API getParameterCount() override { return mCount; }
  // Gives null both for an index outside the list and for a slot that was filled with null, so the
  // plug-in has to check every queue it is handed.
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
    return index >= 0 && index < static_cast<int32>(mQueues.size()) ? mQueues[static_cast<size_t>(index)]
                                                                        : nullptr;
  }
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }

 private:
  std::vector<IParamValueQueue*> mQueues;
  int32 mCount;
};

TEST_F(HostileInputsTest, OddQueuesApplyTheirLastReadableValueOrNothing) {
  struct Case {
    const char* name;
    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
    std::optional<int32> count;  // none: the number of points
    int32 failingFrom;
    // The gain expected after the block; 6.0 means that the queue changed nothing.
    double dB;
  };
  const double half = GainNormalized(-12.0);
  // Offsets outside the block do not stop a value from being applied, and values beyond 0 to 1 are
  // clamped: 2.0 ends at 60 dB, -2.0 at -60 dB, while NaN is ignored. The last counted point
  // decides alone. With a count of 5 and one point, or with the second of two points refused, the
  // gain stays at 6 dB although the first point could be read.
  const Case cases[] = {
      {"offset negative", kGainId, {{-5, half}}, {}, INT_MAX, -12.0},
      {"offset past the block", kGainId, {{1000, half}}, {}, INT_MAX, -12.0},
      {"offset INT_MIN", kGainId, {{INT_MIN, half}}, {}, INT_MAX, -12.0},
      {"repeated offsets", kGainId, {{3, 0.0}, {3, half}}, {}, INT_MAX, -12.0},
      {"value above 1", kGainId, {{0, 2.0}}, {}, INT_MAX, 60.0},
      {"value below 0", kGainId, {{0, -2.0}}, {}, INT_MAX, -60.0},
      {"value infinite", kGainId, {{0, kInf}}, {}, INT_MAX, 60.0},
      {"value minus infinite", kGainId, {{0, -kInf}}, {}, INT_MAX, -60.0},
      {"value NaN", kGainId, {{0, kNaN}}, {}, INT_MAX, 6.0},
      {"no point", kGainId, {}, 0, INT_MAX, 6.0},
      {"negative point count", kGainId, {{0, half}}, -3, INT_MAX, 6.0},
      {"more points counted than there are", kGainId, {{0, half}}, 5, INT_MAX, 6.0},
      {"last point unreadable", kGainId, {{0, half}, {10, 0.0}}, {}, 1, 6.0},
      {"every point unreadable", kGainId, {{0, half}}, {}, 0, 6.0},
      {"unknown id", 12345, {{0, half}}, {}, INT_MAX, 6.0},
      {"id one past the parameters", 1, {{0, half}}, {}, INT_MAX, 6.0},
      {"id of bypass's neighbour", kBypassId + 1, {{0, half}}, {}, INT_MAX, 6.0},
  };
  for (const Case& c : cases) {
    // The case before may have left its own gain, such as -12 dB, in the shared plug-in, so each
    // starts again from +6 dB.
    ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, GainNormalized(6.0)), kResultOk);
    // An empty `count` becomes the true number of points; a given one, such as -3 or 5, is
    // reported as it stands.
    HostileQueue queue(c.id, c.points, c.count.value_or(static_cast<int32>(c.points.size())),
                       c.failingFrom);
    HostileChanges changes({&queue}, 1);
    ProcessBlock block(kSample64, 2, 2, 64);
    ProcessData& data = block.Data();
    data.inputParameterChanges = &changes;
    EXPECT_EQ(mPlug->Processor()->process(data), kResultOk) << c.name;
    EXPECT_NEAR(GainDB(), c.dB, 1e-9) << c.name;
    // A change for an unknown id, or for the one next to bypass, must not land on bypass either.
    EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), 0.0) << c.name;
  }
}

TEST_F(HostileInputsTest, ChangeListsThatMiscountTheirQueuesApplyThoseThatExist) {
  // One queue serves all cases, since reading it does not alter it.
  HostileQueue gain(kGainId, {{0, GainNormalized(-12.0)}}, 1, INT_MAX);
  struct Case {
    const char* name;
    std::vector<IParamValueQueue*> queues;
    int32 count;
    double dB;
  };
  // A negative count means no queues at all. With a count of 100000 the indices after the first
  // give null, and a null queue is passed over rather than ending the list, so the gain behind it
  // still arrives.
  const Case cases[] = {
      {"negative count", {&gain}, -1, 6.0},
      {"INT_MIN count", {&gain}, INT_MIN, 6.0},
      {"count beyond the queues", {&gain}, 100000, -12.0},
      {"a null queue first", {nullptr, &gain}, 2, -12.0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, GainNormalized(6.0)), kResultOk);
    HostileChanges changes(c.queues, c.count);
    ProcessBlock block(kSample64, 2, 2, 64);
    ProcessData& data = block.Data();
    data.inputParameterChanges = &changes;
    // The plug-in also gets no list for changes of its own, which a host may leave out.
    data.outputParameterChanges = nullptr;
    EXPECT_EQ(mPlug->Processor()->process(data), kResultOk) << c.name;
    EXPECT_NEAR(GainDB(), c.dB, 1e-9) << c.name;
  }
}

// Block after block, a context as a hostile host fills it: only a start of
// the transport fades the block in; nothing else in it changes the samples.
TEST_F(HostileInputsTest, OnlyATransportStartInTheContextFadesABlock) {
  struct Case {
    const char* name;
    bool given;
    uint32 state;
    double tempo, sampleRate;
    int64 projectTime;
    bool faded;
  };
  constexpr uint32 kPlay = ProcessContext::kPlaying;
  // The order matters, as a start is a playing block after one that was not playing. The block
  // without a context sits between two playing ones and the later one does not fade, so a missing
  // context does not count as a stop.
  const Case cases[] = {
      {"stopped, NaN tempo and rate", true, 0, kNaN, kNaN, 0, false},
      {"started", true, kPlay, 120.0, 44100.0, 0, true},
      {"playing, time backwards", true, kPlay, 120.0, 44100.0, -1000000, false},
      {"no context", false, 0, 0.0, 0.0, 0, false},
      {"playing, every flag but recording", true, ~uint32(ProcessContext::kRecording), -kInf, -1.0, INT64_MIN,
       false},
      {"stopped, huge time", true, ProcessContext::kRecording, 1e300, 0.0, INT64_MAX, false},
      {"started again", true, kPlay, 0.0, 0.0, 0, true},
      {"stopped", true, 0, 120.0, 44100.0, 0, false},
      {"started once more", true, kPlay | ProcessContext::kCycleActive, -120.0, 1e12, 5, true},
  };
  // A newly started plug-in fades in by itself; that must be over before the first case, or its
  // block would look faded too.
  ConsumeFade(*mPlug, kSample64, 2);
  for (const Case& c : cases) {
    ProcessBlock block(kSample64, 2, 2, 64);
    block.FillInput(0, 0.5);
    block.FillInput(1, -0.5);
    block.UseContext(c.given);
    ProcessContext& context = block.Context();
    context.state = c.state;
    context.tempo = c.tempo;
    context.sampleRate = c.sampleRate;
    context.projectTimeSamples = c.projectTime;
    ASSERT_EQ(mPlug->Process(block), kResultOk) << c.name;
    // A fade begins from silence, so frame 0 is exactly 0.0. By frame 63 the input is back at full
    // level, faded or not.
    EXPECT_EQ(block.Output(0, 0), c.faded ? 0.0 : 0.5) << c.name;
    EXPECT_EQ(block.Output(1, 0), c.faded ? 0.0 : -0.5) << c.name;
    EXPECT_EQ(block.Output(0, 63), 0.5) << c.name;
  }
}

// A block need not match its set-up: another sample size, more frames than
// the maximum (also a maximum of 0), any process mode. Each block still
// gets the settled gain in every frame.
TEST_F(PluginTest, BlocksUnlikeTheirSetUpGetTheGainInEveryFrame) {
  struct Case {
    SymbolicSampleSizes setUp, block;
    int32 maxFrames, frames, mode;
  };
  // The mode 12345 is none that the interface names. The last case goes the other way, with a
  // single frame after a set-up for 8192.
  const Case cases[] = {
      {kSample64, kSample32, 64, 4096, kRealtime}, {kSample32, kSample64, 64, 4096, kRealtime},
      {kSample32, kSample32, 0, 3000, kOffline},   {kSample64, kSample64, 0, 3000, kPrefetch},
      {kSample32, kSample32, 1, 2, 12345},          {kSample64, kSample32, 8192, 1, kOffline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set up " << c.setUp << " for " << c.maxFrames << ", block " << c.block
                                    << " of " << c.frames << ", mode " << c.mode);
    // A new plug-in for each case, because the set-up has to come after Initialize() and before
    // SetActive().
    auto plug = MakePlugin();
    ASSERT_EQ(plug->Initialize(), kResultOk);
    ASSERT_EQ(plug->SetupProcessing(44100.0, c.maxFrames, c.setUp, c.mode), kResultOk);
    ASSERT_EQ(plug->SetActive(true), kResultOk);
    // The gain is sent and the opening fade used up first, so that the blocks measured below hold
    // nothing but the settled -6 dB from their first frame.
    SendParam(*plug, c.block, 2, kGainId, GainNormalized(-6.0));
    ConsumeFade(*plug, c.block, 2);
    for (int round = 0; round < 2; ++round) {
      ProcessBlock block(c.block, 2, 2, c.frames);
      block.FillInputsWithNoise(0.5, 5 + round);
      ASSERT_EQ(plug->Process(block), kResultOk);
      for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < c.frames; ++i) {
          const double expected = block.Input(ch, i) * GainFactor(-6.0);
          // The tolerance follows the sample size of the block, not of the set-up, since that is
          // the precision the output was written in.
          ASSERT_NEAR(block.Output(ch, i), expected, Tolerance(c.block, expected)) << ch << ":" << i;
        }
      }
    }
  }
}

// A media type or direction that the interface does not name has no bus:
// none is counted, described, activated or arranged.
TEST_F(HostileInputsTest, BusesOfUnknownTypesAndDirectionsDoNotExist) {
  struct Case {
    MediaType type;
    BusDirection direction;
  };
  // Each pair has at least one part out of range: 2 is the first value past the two directions,
  // and kNumMediaTypes the first past the media types.
  const Case cases[] = {{kAudio, 2},  {kAudio, -1}, {kAudio, INT_MAX}, {kEvent, 2},
                        {kNumMediaTypes, kInput}, {-1, kOutput}, {INT_MIN, INT_MIN}};
  IComponent* component = mPlug->Component();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", direction " << c.direction);
    EXPECT_EQ(component->getBusCount(c.type, c.direction), 0);
    for (int32 index : {0, 1, -1}) {
      BusInfo info{};
      EXPECT_NE(component->getBusInfo(c.type, c.direction, index, info), kResultOk) << index;
      EXPECT_NE(component->activateBus(c.type, c.direction, index, true), kResultOk) << index;
    }
    // getBusArrangement() takes a direction but no media type. Asked for the pair of
    // kNumMediaTypes and kInput, it would see only a valid direction, so just the audio cases,
    // whose directions are all unknown, are tried.
    if (c.type == kAudio) {
      SpeakerArrangement arrangement = 0;
      EXPECT_NE(mPlug->Processor()->getBusArrangement(c.direction, 0, arrangement), kResultOk);
    }
  }
  // The real buses are still there.
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
}

}  // namespace
}  // namespace cvmtest
