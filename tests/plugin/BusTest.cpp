// The audio buses and the speaker arrangements a host may ask for.

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

class BusTest : public InitializedPluginTest {
 protected:
  BusInfo Info(BusDirection direction) {
    // Zeroed, so a failed call yields a channel count of 0 and not a stray value that might match.
    BusInfo info{};
    EXPECT_EQ(mPlug->Component()->getBusInfo(kAudio, direction, 0, info), kResultTrue);
    return info;
  }

  SpeakerArrangement Arrangement(BusDirection direction) {
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(mPlug->Processor()->getBusArrangement(direction, 0, arrangement), kResultTrue);
    return arrangement;
  }

  // Offers one arrangement for each direction, to match the single input and output bus.
  tresult Ask(SpeakerArrangement in, SpeakerArrangement out) {
    return mPlug->Processor()->setBusArrangements(&in, 1, &out, 1);
  }
};

TEST_F(BusTest, OneStereoMainInputAndOutputNamedByTheirDefaultLabels) {
  EXPECT_EQ(mPlug->Component()->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(mPlug->Component()->getBusCount(kAudio, kOutput), 1);
  // No event input: the plug-in takes audio only.
  EXPECT_EQ(mPlug->Component()->getBusCount(kEvent, kInput), 0);
  const BusInfo in = Info(kInput);
  const BusInfo out = Info(kOutput);
  // These names belong to the buses as first set up. Later tests use them to tell whether the
  // buses were rebuilt.
  EXPECT_EQ(Narrow(in.name), "main input");
  EXPECT_EQ(Narrow(out.name), "output");
  EXPECT_EQ(in.channelCount, 2);
  EXPECT_EQ(out.channelCount, 2);
  EXPECT_EQ(in.busType, kMain);
  EXPECT_EQ(Arrangement(kInput), SpeakerArr::kStereo);
}

TEST_F(BusTest, MonoAndStereoAreAcceptedAnythingElseRefused) {
  struct Case {
    SpeakerArrangement in, out;
    tresult answer;
  };
  // Both sides must be equal, and either mono or stereo. kStereoSurround has two channels, just
  // like kStereo, so comparing channel counts alone would wrongly accept it; kEmpty shows that
  // being equal isn't enough.
  const Case cases[] = {
      {SpeakerArr::kMono, SpeakerArr::kMono, kResultTrue},
      {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultTrue},
      {SpeakerArr::kMono, SpeakerArr::kStereo, kResultFalse},
      {SpeakerArr::kStereo, SpeakerArr::kMono, kResultFalse},
      {SpeakerArr::k51, SpeakerArr::k51, kResultFalse},
      {SpeakerArr::k30Cine, SpeakerArr::k30Cine, kResultFalse},
      {SpeakerArr::kEmpty, SpeakerArr::kEmpty, kResultFalse},
      {SpeakerArr::kStereoSurround, SpeakerArr::kStereoSurround, kResultFalse},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.in, c.out), c.answer) << c.in << " -> " << c.out;
}

TEST_F(BusTest, AnotherArrangementRebuildsTheBusesUnderTheKitsNames) {
  ASSERT_EQ(Ask(SpeakerArr::kMono, SpeakerArr::kMono), kResultTrue);
  EXPECT_EQ(Arrangement(kInput), SpeakerArr::kMono);
  EXPECT_EQ(Arrangement(kOutput), SpeakerArr::kMono);
  // The rebuilt buses carry other names than the first ones, "Input" in place of "main input", so
  // code must not find a bus by its name.
  EXPECT_EQ(Narrow(Info(kInput).name), "Input");
  EXPECT_EQ(Narrow(Info(kOutput).name), "Output");
  EXPECT_EQ(Info(kInput).channelCount, 1);
}

TEST_F(BusTest, ARefusedArrangementLeavesTheBusesAsTheyWere) {
  ASSERT_EQ(Ask(SpeakerArr::k51, SpeakerArr::k51), kResultFalse);
  EXPECT_EQ(Arrangement(kInput), SpeakerArr::kStereo);
  // The arrangement alone wouldn't reveal a rebuild that ended in stereo again; the old name
  // proves that the buses weren't touched.
  EXPECT_EQ(Narrow(Info(kInput).name), "main input");
}

TEST_F(BusTest, WrongBusCountsAreRefused) {
  SpeakerArrangement two[] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement one = SpeakerArr::kStereo;
  EXPECT_EQ(mPlug->Processor()->setBusArrangements(two, 2, &one, 1), kResultFalse);
  EXPECT_EQ(mPlug->Processor()->setBusArrangements(&one, 1, two, 2), kResultFalse);
  EXPECT_EQ(mPlug->Processor()->setBusArrangements(nullptr, 0, nullptr, 0), kResultFalse);
  // A count of 1 with a null list: the count is valid, so the pointer needs a check of its own
  // before it is read.
  EXPECT_EQ(mPlug->Processor()->setBusArrangements(nullptr, 1, &one, 1), kResultFalse);
}

TEST_F(BusTest, BothSampleSizesCanBeProcessed) {
  EXPECT_EQ(mPlug->Processor()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(mPlug->Processor()->canProcessSampleSize(kSample64), kResultTrue);
  // A latency of 0 tells the host that it has no delay to make up for.
  EXPECT_EQ(mPlug->Processor()->getLatencySamples(), 0u);
}

}  // namespace
}  // namespace cvmtest
