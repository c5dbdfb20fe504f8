// The plug-in base in process: channel configuration, side-chain copies,
// labels, transport, state records and presets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "tests/platform/iplug/PlugBaseStub.h"

namespace {

// The side chain is added to the inputs: "2-2-2" has mIn 4, of which 2 are side chain. The plug's
// own counts are the largest of its entries. A double space yields an extra entry repeating 2-2,
// an unreadable number turns the whole entry into zeros, and a null string gives no entries.
TEST(IPlugBaseTest, ChannelIOStringGivesEntriesAndChannelCounts) {
  struct Case {
    const char* io;
    std::vector<std::vector<int>> entries;  // mIn, mOut, mSc
    int ins, outs, sc;
  };
  const Case cases[] = {
      {"1-1-0 2-2-0", {{1, 1, 0}, {2, 2, 0}}, 2, 2, 0},
      {"2-2-2", {{4, 2, 2}}, 4, 2, 2},
      {"1-1", {{1, 1, 0}}, 1, 1, 0},
      {"1-1  2-2", {{1, 1, 0}, {2, 2, 0}, {2, 2, 0}}, 2, 2, 0},
      {"x-1", {{0, 0, 0}}, 0, 0, 0},
      {nullptr, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PlugBaseStub plug(c.io);
    // A std::string can't be built from a null pointer, so the null case gets a name of its own
    // for the messages.
    const std::string name = c.io ? c.io : "null";
    // Must stop the test on a mismatch, because the loop below indexes c.entries with the plug's
    // count.
    ASSERT_EQ(plug.NChannelIO(), static_cast<int>(c.entries.size())) << name;
    for (int i = 0; i < plug.NChannelIO(); ++i) {
      const ChannelIO* io = plug.GetChannelIO(i);
      EXPECT_EQ((std::vector<int>{io->mIn, io->mOut, io->mSc}), c.entries[i]) << name << " entry " << i;
    }
    EXPECT_EQ(plug.NInChannels(), c.ins) << name;
    EXPECT_EQ(plug.NOutChannels(), c.outs) << name;
    EXPECT_EQ(plug.mMaxScChans, c.sc) << name;
  }
}

// Inputs and outputs are matched as a pair within one entry: 1 in and 2 out is refused although
// each count occurs somewhere. Side-chain inputs count towards the total, so "2-2-2" accepts 4 in
// and refuses 2.
TEST(IPlugBaseTest, LegalIOComparesTheTotalInputAndOutputCounts) {
  PlugBaseStub plug("1-1-0 2-2-0");
  EXPECT_TRUE(plug.LegalIO(1, 1));
  EXPECT_TRUE(plug.LegalIO(2, 2));
  EXPECT_FALSE(plug.LegalIO(1, 2));
  EXPECT_FALSE(plug.LegalIO(6, 6));
  PlugBaseStub sideChain("2-2-2");
  EXPECT_TRUE(sideChain.LegalIO(4, 2));
  EXPECT_FALSE(sideChain.LegalIO(2, 2));
}

TEST(IPlugBaseTest, ConnectionTestsAnswerFalseOutsideTheChannels) {
  PlugBaseStub plug;
  // The arguments are the first channel, the number of channels and the state, so inputs 0 and 1
  // become connected here, but output 0 alone below.
  plug.SetInputChannelConnections(0, 2, true);
  plug.SetOutputChannelConnections(0, 1, true);
  EXPECT_TRUE(plug.IsInChannelConnected(1));
  EXPECT_FALSE(plug.IsInChannelConnected(-1));
  EXPECT_FALSE(plug.IsInChannelConnected(2));
  EXPECT_TRUE(plug.IsOutChannelConnected(0));
  EXPECT_FALSE(plug.IsOutChannelConnected(1));
  EXPECT_FALSE(plug.IsOutChannelConnected(2));
}

// VST3 gets a label per bus, while VST2 gets one per channel and its bus labels stay empty. A
// label set beforehand is kept. The L and R endings appear for a pair of channels and are left out
// for a single one.
TEST(IPlugBaseTest, DefaultLabelsNameBusesOrChannelsByApi) {
  PlugBaseStub vst3("2-2-2");
  vst3.SetDefaultIOLabels();
  EXPECT_STREQ(vst3.GetInputBusLabel(0), "main input");
  EXPECT_STREQ(vst3.GetInputBusLabel(1), "sc input");
  EXPECT_STREQ(vst3.GetOutputBusLabel(0), "output");

  PlugBaseStub plain("1-1-0 2-2-0");
  plain.SetInputBusLabel(1, "kept");
  plain.SetDefaultIOLabels();
  EXPECT_STREQ(plain.GetInputBusLabel(0), "main input");
  EXPECT_STREQ(plain.GetInputBusLabel(1), "kept");

  PlugBaseStub vst2("2-2-2", 1, 1, kAPIVST2);
  vst2.SetDefaultIOLabels();
  const char* ins[] = {"main input L", "main input R", "sc input L", "sc input R"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(vst2.GetInputLabel(i), ins[i]);
  EXPECT_STREQ(vst2.GetOutputLabel(0), "output L");
  EXPECT_STREQ(vst2.GetOutputLabel(1), "output R");
  EXPECT_STREQ(vst2.GetInputBusLabel(0), "");
  PlugBaseStub mono2("1-1", 1, 1, kAPIVST2);
  mono2.SetDefaultIOLabels();
  EXPECT_STREQ(mono2.GetInputLabel(0), "main input");
  EXPECT_STREQ(mono2.GetOutputLabel(0), "output");
}

TEST(IPlugBaseTest, InLogicASideChainCopyOfTheMainInputCountsAsNotConnected) {
  PlugBaseStub plug("2-2-2");
  plug.SetHost("Logic Pro X", 0);
  double main0[4] = {1, 2, 3, 4}, main1[4] = {5, 6, 7, 8};
  double sc0[4] = {1, 2, 3, 4}, sc1[4] = {5, 6, 7, 8};
  double out0[4], out1[4];
  // The main channels come first and the side chain after them, so side-chain channels 2 and 3 are
  // compared with main channels 0 and 1.
  plug.Attach({main0, main1, sc0, sc1}, {out0, out1});
  plug.DetectSideChainCopies(4);
  EXPECT_FALSE(plug.IsInChannelConnected(2));
  EXPECT_FALSE(plug.IsInChannelConnected(3));
  EXPECT_TRUE(plug.IsInChannelConnected(0));
  // A difference in the last of the four samples is enough, and so is one of 0.0000001: the
  // comparison is exact. The next call marks the channels as connected again, so the result holds
  // for one block and is not permanent.
  sc0[3] = -4;
  sc1[3] = 8.0000001;
  plug.DetectSideChainCopies(4);
  EXPECT_TRUE(plug.IsInChannelConnected(2));
  EXPECT_TRUE(plug.IsInChannelConnected(3));
}

TEST(IPlugBaseTest, SideChainCopiesAreTestedOnlyInLogicAndSignedZerosDiffer) {
  PlugBaseStub reaper("2-2-2");
  reaper.SetHost("REAPER", 0);
  double same[2] = {0.0, 0.0};
  double out[2];
  // Main input and side chain share one buffer and are certainly equal, yet outside Logic the side
  // chain stays connected.
  reaper.Attach({same, same, same, same}, {out, out});
  reaper.DetectSideChainCopies(2);
  EXPECT_TRUE(reaper.IsInChannelConnected(2));

  PlugBaseStub logic("2-2-2");
  logic.SetHost("logic", 0);
  // 0.0 and -0.0 are equal as numbers, so a comparison with == would call channel 2 a copy. It
  // counts as different, which shows that the bits are compared.
  double zeros[2] = {0.0, 0.0}, negativeZeros[2] = {-0.0, -0.0};
  logic.Attach({zeros, zeros, negativeZeros, zeros}, {out, out});
  logic.DetectSideChainCopies(2);
  EXPECT_TRUE(logic.IsInChannelConnected(2));
  EXPECT_FALSE(logic.IsInChannelConnected(3));
}

// The reset belongs to the change from stopped to running: the second "true" in a row adds none,
// and stopping adds none, but it arms the next start.
TEST(IPlugBaseTest, TransportStartResetsOncePerStart) {
  PlugBaseStub plug;
  const bool playing[] = {false, true, true, false, true};
  const int resets[] = {0, 1, 1, 1, 2};
  for (int i = 0; i < 5; ++i) {
    plug.mTime.mTransportIsRunning = playing[i];
    plug.ResetIfTransportStarted();
    EXPECT_EQ(plug.mResets, resets[i]) << i;
  }
  EXPECT_TRUE(plug.IsTransportRunning());
}

TEST(IPlugBaseTest, JumpBackIsReportedOnceWhenThePositionDecreases) {
  PlugBaseStub plug;
  // 50 after 200 is a jump back, while 60 is measured against 50 and not against the earlier 200.
  // NaN compares false with everything and so reports no jump.
  const double positions[] = {100.0, 200.0, 50.0, 60.0, std::nan("")};
  const bool jumped[] = {false, false, true, false, false};
  for (int i = 0; i < 5; ++i) {
    plug.mTime.mSamplePos = positions[i];
    EXPECT_EQ(plug.HasTransportJumpedBack(), jumped[i]) << i;
  }
}

// The limit itself is still accepted, and one sample more gives -1. Negative positions are passed
// through, so -1 alone can't prove that the position is unknown.
TEST(IPlugBaseTest, SamplePositionIsMinusOneBeyondTenBillionOrWhenUnknown) {
  PlugBaseStub plug;
  struct Case {
    double pos;
    bool filled;
    double answer;
  };
  const Case cases[] = {{1e10, true, 1e10}, {1e10 + 1, true, -1.0}, {-5.0, true, -5.0}, {42.0, false, -1.0}};
  for (const Case& c : cases) {
    plug.mTime.mSamplePos = c.pos;
    plug.mTimeFilled = c.filled;
    EXPECT_EQ(plug.GetTransportSamplePos(), c.answer) << c.pos;
  }
}

// The last check comes about 200 ms after the first call but 50 ms after the second, so it must be
// false.
TEST(IPlugBaseTest, ElapsedTimeCountsFromThePreviousCall) {
  PlugBaseStub plug;
  EXPECT_FALSE(plug.HasElapsedMs(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(plug.HasElapsedMs(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(plug.HasElapsedMs(100));
}

TEST(IPlugBaseTest, SerializedParamsAreNativeDoublesInParameterOrder) {
  PlugBaseStub plug(nullptr, 2, 0);
  plug.GetParam(0)->Set(-6.0);
  plug.GetParam(1)->Set(60.0);
  ByteChunk chunk;
  ASSERT_TRUE(plug.SerializeParams(&chunk));
  // Two doubles of 8 bytes each and nothing else: the record carries no count or header, so the
  // reader must already know the number of parameters.
  ASSERT_EQ(chunk.Size(), 16);
  double values[2];
  std::memcpy(values, chunk.GetBytes(), 16);
  EXPECT_EQ(values[0], -6.0);
  EXPECT_EQ(values[1], 60.0);
}

// The chunk holds 8 bytes for three parameters. The second read fails, which stores 0 in parameter
// 1 and stops the loop, so parameter 2 keeps 30. The answer is -1, yet the change notice still
// goes out for all three.
TEST(IPlugBaseTest, ShortChunkSetsTheFirstMissingValueToZeroAndLeavesTheRest) {
  PlugBaseStub plug(nullptr, 3, 0);
  for (int i = 0; i < 3; ++i) plug.GetParam(i)->Set(30.0);
  ByteChunk chunk;
  const double first = -6.0;
  chunk.Put(&first);
  EXPECT_EQ(plug.UnserializeParams(&chunk, 0), -1);
  EXPECT_EQ(plug.GetParam(0)->Value(), -6.0);
  EXPECT_EQ(plug.GetParam(1)->Value(), 0.0);
  EXPECT_EQ(plug.GetParam(2)->Value(), 30.0);
  EXPECT_EQ(plug.mChanged, (std::vector<int>{0, 1, 2}));
}

TEST(IPlugBaseTest, ChunkValuesAreBoundedAndNaNBecomesTheDefault) {
  PlugBaseStub plug(nullptr, 4, 0);
  // A default of 12, unlike the 0 of the other parameters, shows that NaN is replaced by the
  // default and not by zero. IParam::Set, by contrast, ignores NaN and keeps the old value.
  plug.GetParam(3)->InitDouble("P", 12.0, -60.0, 60.0, 0.1);
  ByteChunk chunk;
  const double values[] = {std::numeric_limits<double>::infinity(), -1000.0, 7.5,
                           std::numeric_limits<double>::quiet_NaN()};
  for (double v : values) chunk.Put(&v);
  // On success the answer is the position after the last value: 4 * 8 = 32.
  EXPECT_EQ(plug.UnserializeParams(&chunk, 0), 32);
  const double expected[] = {60.0, -60.0, 7.5, 12.0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plug.GetParam(i)->Value(), expected[i]) << i;
}

TEST(IPlugBaseTest, PresetsHoldTheValuesAndUnfilledOnesBecomeUserPresets) {
  PlugBaseStub plug(nullptr, 1, 3);
  plug.GetParam(0)->Set(-6.0);
  // Stores the current value, -6, in slot 0. Slots 1 and 2 stay unfilled until they are first
  // restored.
  plug.MakeDefaultPreset("-", 1);
  EXPECT_STREQ(plug.GetPresetName(0), "-");
  plug.GetParam(0)->Set(20.0);
  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(plug.GetParam(0)->Value(), -6.0);
  EXPECT_EQ(plug.mProgramChanges, 1);
  // User presets are numbered in the order of their first use and not by slot: slot 2 becomes
  // "user preset 1" because it is restored before slot 1.
  ASSERT_TRUE(plug.RestorePreset(2));
  EXPECT_STREQ(plug.GetPresetName(2), "user preset 1");
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 2);
  ASSERT_TRUE(plug.RestorePreset(1));
  EXPECT_STREQ(plug.GetPresetName(1), "user preset 2");
  // Indices outside 0 to 2 are refused, and asking for such a name gives null, which a caller must
  // check before use.
  EXPECT_FALSE(plug.RestorePreset(3));
  EXPECT_FALSE(plug.RestorePreset(-1));
  EXPECT_EQ(plug.GetPresetName(3), nullptr);
}

TEST(IPlugBaseTest, DefaultPresetWithoutANameIsEmpty) {
  PlugBaseStub plug(nullptr, 1, 2);
  plug.MakeDefaultPreset(nullptr, 2);
  EXPECT_STREQ(plug.GetPresetName(0), "Empty");
  EXPECT_STREQ(plug.GetPresetName(1), "Empty");
}

// The host is told the normalised 0.75, while the parameter holds the plain value: -60 + 0.75 *
// 120 = 30.
TEST(IPlugBaseTest, EditFromTheEditorStoresInformsThenNotifiesThePlugin) {
  PlugBaseStub plug;
  plug.SetParameterFromGUI(0, 0.75);
  EXPECT_EQ(plug.GetParam(0)->Value(), 30.0);
  ASSERT_EQ(plug.mInformed.size(), 1u);
  EXPECT_EQ(plug.mInformed[0].second, 0.75);
  EXPECT_EQ(plug.mChanged, (std::vector<int>{0}));
}

TEST(IPlugBaseTest, VersionIsGivenAsWordDecimalAndText) {
  PlugBaseStub plug;
  // The word keeps each part of 1.2.3 in a byte of its own, and the decimal form gives each two
  // digits: 1 * 10000 + 2 * 100 + 3 = 10203.
  EXPECT_EQ(plug.GetEffectVersion(false), 0x10203);
  EXPECT_EQ(plug.GetEffectVersion(true), 10203);
  char text[32];
  plug.GetEffectVersionStr(text);
  EXPECT_STREQ(text, "1.2.3");
}

// Put answers the new size, and Get the position to pass to the next Get, so reads can be chained
// until one gives -1. A double needs 8 bytes and finds 4, so the read fails and its target keeps
// 1.0. A start before the beginning or at the end fails too.
TEST(ByteChunkTest, ReadsAnswerThePositionAfterOrMinusOne) {
  ByteChunk chunk;
  const int32_t value = 7;
  EXPECT_EQ(chunk.Put(&value), 4);
  int32_t read = 0;
  EXPECT_EQ(chunk.Get(&read, 0), 4);
  EXPECT_EQ(read, 7);
  double tooLong = 1.0;
  EXPECT_EQ(chunk.Get(&tooLong, 0), -1);
  EXPECT_EQ(tooLong, 1.0);
  EXPECT_EQ(chunk.Get(&read, -1), -1);
  EXPECT_EQ(chunk.Get(&read, 4), -1);
}

}  // namespace
