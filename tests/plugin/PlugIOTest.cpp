// The glue between the plug-in base's host pointers and the signal buffers.

#include <gtest/gtest.h>

#include <vector>

#include "plugin/PlugIO.h"
#include "tests/platform/iplug/PlugBaseStub.h"

namespace {

// Checks the PlugIO helpers that move samples between host channel pointers and ChannelBufferList
// copies, and those that pick channel pairs, test for silence, scale sizes and report to the host.
// Attach points the stub at the fixture's vectors, and Get then fills the lists from the stub's
// pointers; a test may change the lists and copy them back to see what reaches mOut. Attach must
// come before Get. The pair forms work on the pointers directly and make no copies.
class PlugIOTest : public ::testing::Test {
 protected:
  PlugIOTest() {
    for (int c = 0; c < 2; ++c) {
      // Channel 0 holds 0.25 and channel 1 holds 0.5, so a sample tells which channel it came
      // from. The outputs start at -1.0, a value no input has, so an untouched output can be
      // recognised.
      mIn[c].assign(4, 0.25 * (c + 1));
      mOut[c].assign(4, -1.0);
    }
  }

  // Attaches the channels whose flag is set; the others stay null and disconnected.
  void Attach(bool in0, bool in1, bool out0, bool out1) {
    // The stub gets pointers into the vectors, so these must not be resized while it is in use.
    mPlug.Attach({in0 ? mIn[0].data() : nullptr, in1 ? mIn[1].data() : nullptr},
                 {out0 ? mOut[0].data() : nullptr, out1 ? mOut[1].data() : nullptr});
    mPlug.SetInputChannelConnections(0, 1, in0);
    mPlug.SetInputChannelConnections(1, 1, in1);
    mPlug.SetOutputChannelConnections(0, 1, out0);
    mPlug.SetOutputChannelConnections(1, 1, out1);
  }

  void Get(int nFrames = 4) {
    PlugIO::GetPlugIOBuffers(&mPlug, mPlug.mInData.Get(), mPlug.mOutData.Get(), nFrames, &mMain, &mSc,
                             &mOuts);
  }

  PlugBaseStub mPlug;
  std::vector<double> mIn[2], mOut[2];
  ChannelBufferList mMain, mSc, mOuts;
};

TEST_F(PlugIOTest, CopiesConnectedChannelsAndNullsEntryOneOfASingleCopy) {
  struct Case {
    bool in0, in1, out0, out1;
    size_t mains, outs;
    double firstMain;
    bool in1Null, out1Null;
  };
  // The third row matters most: input 1 is attached alone, so the single copy holds 0.5, and entry
  // one of the pointer array is expected to be null although Attach set it. In the second row that
  // entry was null from the start.
  const Case cases[] = {
      {true, true, true, true, 2, 2, 0.25, false, false},
      {true, false, true, false, 1, 1, 0.25, true, true},
      {false, true, true, true, 1, 2, 0.5, true, false},
      {false, false, true, true, 0, 2, 0.0, true, false},
  };
  for (const Case& c : cases) {
    // The lists are emptied so that the sizes below count the channels of this case alone.
    mMain.clear();
    mOuts.clear();
    // Attached anew in every case, because the call under test may leave a null in the pointer
    // arrays.
    Attach(c.in0, c.in1, c.out0, c.out1);
    Get();
    ASSERT_EQ(mMain.size(), c.mains);
    ASSERT_EQ(mOuts.size(), c.outs);
    if (c.mains > 0) {
      EXPECT_EQ(mMain[0].Get()[3], c.firstMain);
    }
    // The output lists are filled with what the host's output buffers held, here the -1.0 of the
    // fixture.
    for (const auto& out : mOuts) EXPECT_EQ(out.Get()[0], -1.0);
    EXPECT_EQ(mPlug.mInData.Get()[1] == nullptr, c.in1Null);
    EXPECT_EQ(mPlug.mOutData.Get()[1] == nullptr, c.out1Null);
    EXPECT_TRUE(mSc.empty());
  }
}

TEST_F(PlugIOTest, ZeroFramesGiveOneEmptyBufferPerCopiedChannel) {
  Attach(true, true, true, true);
  // No frames does not mean no channels: the list still has two entries, each of size 0, and
  // copying them back writes nothing.
  Get(0);
  ASSERT_EQ(mMain.size(), 2u);
  EXPECT_EQ(mMain[0].GetSize(), 0);
  PlugIO::CopyToPlugOutputs(mOuts, mPlug.mOutData.Get(), 0);
  EXPECT_EQ(mOut[0][0], -1.0);
}

TEST_F(PlugIOTest, CopyToOutputsSkipsBuffersOfAnotherSize) {
  Attach(true, true, true, true);
  Get();
  mOuts[0].Get()[0] = 9.0;
  // Three samples do not match the 4 frames asked for, so this channel is skipped as a whole
  // rather than copied in part; its 9.0 never reaches mOut[1].
  mOuts[1].Resize(3);
  mOuts[1].Get()[0] = 9.0;
  PlugIO::CopyToPlugOutputs(mOuts, mPlug.mOutData.Get(), 4);
  EXPECT_EQ(mOut[0][0], 9.0);
  EXPECT_EQ(mOut[1][0], -1.0);
}

TEST_F(PlugIOTest, SilenceTestsUseTheThresholdInclusively) {
  ChannelBufferList in(1), out(1);
  in[0].Resize(2);
  out[0].Resize(2);
  // 1e-16 still counts as silence, whatever its sign. Raising one single sample to 2e-16 is enough
  // to change the answer.
  in[0].Get()[0] = in[0].Get()[1] = 1e-16;
  out[0].Get()[0] = out[0].Get()[1] = -1e-16;
  EXPECT_TRUE(PlugIO::IsAllZero(in, out));
  in[0].Get()[1] = 2e-16;
  EXPECT_FALSE(PlugIO::IsAllZero(in, out));
  // The first list is silent, so it is the empty second list that makes the answer false.
  EXPECT_FALSE(PlugIO::IsAllZero(out, ChannelBufferList()));

  double a[2] = {0.0, 0.0}, b[2] = {1e-16, 0.0}, loud[2] = {0.5, 0.5};
  // The loud channel sits in entry one and the answer is still true: entry zero decides for the
  // pair forms. A null there gives false, as noFirst shows.
  double* inPair[2] = {a, loud};
  double* outPair[2] = {b, nullptr};
  EXPECT_TRUE(PlugIO::IsAllZero(inPair, outPair, 2));
  double* noFirst[2] = {nullptr, a};
  EXPECT_FALSE(PlugIO::IsAllZero(noFirst, outPair, 2));
}

TEST_F(PlugIOTest, PairFormsPointAtConnectedChannels) {
  Attach(true, false, true, true);
  // Left uninitialised: the call has to write null for a missing channel, or the comparisons below
  // would read garbage.
  double* main[2];
  double* sc[2];
  double* outs[2];
  PlugIO::GetPlugIOBuffers(&mPlug, mPlug.mInData.Get(), mPlug.mOutData.Get(), main, sc, outs);
  EXPECT_EQ(main[0], mIn[0].data());
  EXPECT_EQ(main[1], nullptr);
  EXPECT_EQ(sc[0], nullptr);
  EXPECT_EQ(outs[1], mOut[1].data());

  double* inSamples = nullptr;
  double* outSamples = nullptr;
  EXPECT_TRUE(PlugIO::GetChannelPair(1, main, outs, &inSamples, &outSamples));
  EXPECT_EQ(inSamples, mIn[0].data());  // channel 1 missing: channel 0 stands in
  PlugIO::CopyBuffers(main, outs, 4);
  EXPECT_EQ(mOut[0][2], 0.25);
  EXPECT_EQ(mOut[1][2], -1.0);
}

TEST_F(PlugIOTest, ListPairsFallBackToInputZero) {
  ChannelBufferList in(1), out(2);
  in[0].Resize(4);
  out[0].Resize(4);
  double* inSamples = nullptr;
  double* outSamples = nullptr;
  // True does not promise an output pointer. Output 1 exists in the list but has no samples, so a
  // caller must test outSamples before writing.
  EXPECT_TRUE(PlugIO::GetChannelPair(1, in, out, &inSamples, &outSamples));
  EXPECT_EQ(inSamples, in[0].Get());
  EXPECT_EQ(outSamples, nullptr);  // output 1 is empty
  EXPECT_FALSE(PlugIO::GetChannelPair(2, in, out, &inSamples, &outSamples));
  WDL_TypedBuf<double>* inBuf = nullptr;
  WDL_TypedBuf<double>* outBuf = nullptr;
  // The buffer form answers with the list entry itself, so even an empty output has an address.
  EXPECT_TRUE(PlugIO::GetChannelPair(1, in, out, &inBuf, &outBuf));
  EXPECT_EQ(inBuf, &in[0]);
  EXPECT_EQ(outBuf, &out[1]);
  ChannelBufferList none;
  EXPECT_FALSE(PlugIO::GetChannelPair(0, none, out, &inBuf, &outBuf));
}

TEST_F(PlugIOTest, SizesAndLatenciesScaleWithTheNearestMultipleOf44100) {
  // 96000 / 44100 is about 2.18, which rounds to 2 and gives 1024; 48000 gives 1. 16000 would
  // round to 0, yet the size stays 512, so the factor is never taken below 1 here.
  EXPECT_EQ(PlugIO::ComputeBufferSize(512, 96000.0), 1024);
  EXPECT_EQ(PlugIO::ComputeBufferSize(512, 48000.0), 512);
  EXPECT_EQ(PlugIO::ComputeBufferSize(512, 16000.0), 512);
  mPlug.SetSampleRate(88200.0);
  EXPECT_EQ(PlugIO::ComputeBufferSizeCoeff(&mPlug, 512), 2.0);
  mPlug.SetBlockSize(512);
  // 2048 scaled by 2 is 4096, which is exactly eight blocks of 512. Blocks of 600 do not divide it
  // evenly, and the expected latency is then 52 samples higher, 4148.
  EXPECT_EQ(PlugIO::ComputeLatency(&mPlug, 2048, 96000.0), 4096);
  mPlug.SetBlockSize(600);
  EXPECT_EQ(PlugIO::ComputeLatency(&mPlug, 2048, 96000.0), 4148);
  // At 44100 the given 77 is reported as it stands. At 96000 it is ignored and the latency is the
  // one computed above, as the block size is still 600.
  PlugIO::UpdateLatency(&mPlug, 2048, 77, 44100.0);
  EXPECT_EQ(mPlug.GetLatency(), 77);
  PlugIO::UpdateLatency(&mPlug, 2048, 77, 96000.0);
  EXPECT_EQ(mPlug.GetLatency(), 4148);
}

TEST_F(PlugIOTest, InformHostAndGuiTellsTheHostTheNormalisedValue) {
  mPlug.GetParam(0)->Set(30.0);
  PlugIO::InformHostAndGui(&mPlug, 0);
  // Exactly one message must go out, and it carries 0.75 and not the plain 30.0 that was set.
  ASSERT_EQ(mPlug.mInformed.size(), 1u);
  EXPECT_EQ(mPlug.mInformed[0].second, 0.75);
}

}  // namespace
