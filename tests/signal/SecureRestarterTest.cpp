/*
 * Checks a one-time fade-in that is pending on a new restarter and again after Reset: the first
 * block is multiplied by the rising half of a Hann window as long as the block, and later blocks
 * pass unchanged. A parameterized fixture feeds identical channels through the three ways of
 * passing audio and expects equal results. Separate tests cover where those ways differ: empty
 * lists, null channels and buffers of unequal size. Order matters throughout, since each processed
 * block may use up the pending fade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal/SecureRestarter.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

// With all samples at 1, the output of a fade is the gain itself.
WDL_TypedBuf<double> Ones(int n) {
  WDL_TypedBuf<double> buf;
  buf.Resize(n);
  for (int i = 0; i < n; i++) buf.Get()[i] = 1.0;
  return buf;
}

void ExpectSamplesNear(const WDL_TypedBuf<double>& buf, const std::vector<double>& expected) {
  // The size must be settled before the loop reads the buffer. ASSERT leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(buf.GetSize(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); i++)
    EXPECT_NEAR(buf.Get()[i], expected[i], 1e-12) << "sample " << i;
}

// The three forms, each fed the same pair of channel buffers of equal size.
enum class Form { kList, kPointers, kBufferPair };

// The pointer form passes only the size of ch0, so both buffers must be equally long.
void Feed(SecureRestarter& restarter, Form form, WDL_TypedBuf<double>& ch0, WDL_TypedBuf<double>& ch1) {
  switch (form) {
    case Form::kList: {
      ChannelBufferList list;
      list.push_back(ch0);
      list.push_back(ch1);
      restarter.Process(list);
      // The list works on its own elements, so the results have to be brought back to the caller's
      // buffers.
      ch0 = list[0];
      ch1 = list[1];
      break;
    }
    case Form::kPointers:
      restarter.Process(ch0.Get(), ch1.Get(), ch0.GetSize());
      break;
    case Form::kBufferPair:
      restarter.Process(ch0, ch1);
      break;
  }
}

const char* FormName(Form form) {
  switch (form) {
    case Form::kList:
      return "List";
    case Form::kPointers:
      return "Pointers";
    case Form::kBufferPair:
      return "BufferPair";
  }
  return "";
}

// GoogleTest finds this by argument type and prints the name of a failing form instead of a
// number.
void PrintTo(Form form, std::ostream* os) { *os << FormName(form); }

class SecureRestarterFormTest : public ::testing::TestWithParam<Form> {
 protected:
  // Feeds a block of n ones on both channels and answers channel 0; checks
  // that channel 1 got the same treatment.
  std::vector<double> FeedOnes(int n) {
    WDL_TypedBuf<double> ch0 = Ones(n);
    WDL_TypedBuf<double> ch1 = Ones(n);
    Feed(mRestarter, GetParam(), ch0, ch1);
    EXPECT_EQ(ToVector(ch0), ToVector(ch1));
    return ToVector(ch0);
  }

  // GoogleTest builds a new fixture for each test, so this starts with its fade pending.
  SecureRestarter mRestarter;
};

TEST_P(SecureRestarterFormTest, FreshRestarterFadesFirstHalfOfOddBlock) {
  // Hann of 5 points: 0, 0.5, 1, 0.5, 0; only the first 5/2 = 2 are applied.
  std::vector<double> out = FeedOnes(5);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_NEAR(out[0], 0.0, 1e-15);
  EXPECT_NEAR(out[1], 0.5, 1e-15);
  EXPECT_EQ(out[2], 1.0);
  EXPECT_EQ(out[3], 1.0);
  EXPECT_EQ(out[4], 1.0);
}

TEST_P(SecureRestarterFormTest, FadeLeavesSecondHalfUnchangedAndOnlyFirstBlockIsFaded) {
  mRestarter.Reset();
  std::vector<double> out = FeedOnes(512);
  EXPECT_EQ(out[0], 0.0);
  // 1 - cos(pi - pi/511) = 1 + cos(pi/511) ~ 2 - (pi/511)^2 / 2
  const double x = M_PI / 511.0;
  // The gain is half the sum above, hence x * x / 4, about 9.5e-6 below 1. The next term of the
  // series, about 3e-11, fits within the tolerance.
  EXPECT_NEAR(out[255], 1.0 - x * x / 4.0, 1e-10);
  EXPECT_LT(out[255], 1.0);
  for (int j = 1; j < 256; j++) EXPECT_LT(out[j - 1], out[j]) << "rising at " << j;
  for (int j = 256; j < 512; j++) ASSERT_EQ(out[j], 1.0) << "sample " << j;

  // The same restarter without a Reset: the fade is spent.
  EXPECT_EQ(FeedOnes(512), std::vector<double>(512, 1.0));
}

TEST_P(SecureRestarterFormTest, OneSampleBlockSpendsTheFade) {
  mRestarter.Reset();
  // Half of one sample is 0 in integer division, so nothing is scaled, yet the next block finds no
  // fade left.
  EXPECT_EQ(FeedOnes(1), std::vector<double>(1, 1.0));
  EXPECT_EQ(FeedOnes(4), std::vector<double>(4, 1.0));
}

TEST_P(SecureRestarterFormTest, EmptyBlockSpendsTheFade) {
  mRestarter.Reset();
  // A block of zero samples still counts as the first block, unlike a list without buffers.
  FeedOnes(0);
  EXPECT_EQ(FeedOnes(4), std::vector<double>(4, 1.0));
}

TEST_P(SecureRestarterFormTest, ResetRearmsWithWindowOfTheNewBlockSize) {
  // The 512-sample blocks come first so that a window of that length exists when the short block
  // arrives.
  FeedOnes(512);
  mRestarter.Reset();
  FeedOnes(512);
  mRestarter.Reset();
  // Hann of 4 points: 0, 0.75, 0.75, 0; a stale 512-point window would give 0, ~4e-5.
  std::vector<double> out = FeedOnes(4);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_NEAR(out[0], 0.0, 1e-15);
  EXPECT_NEAR(out[1], 0.75, 1e-15);
  EXPECT_EQ(out[2], 1.0);
  EXPECT_EQ(out[3], 1.0);
}

INSTANTIATE_TEST_SUITE_P(AllForms, SecureRestarterFormTest,
                         ::testing::Values(Form::kList, Form::kPointers, Form::kBufferPair),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           // GoogleTest requires these names to be unique and made of letters,
                           // digits or underscores.
                           return std::string(FormName(info.param));
                         });

TEST(SecureRestarterListTest, EmptyListKeepsTheFadePending) {
  SecureRestarter restarter;
  ChannelBufferList empty;
  // Without a buffer 0 there is no block size, and the call must leave the fade for the next
  // block.
  restarter.Process(empty);

  ChannelBufferList list{Ones(256)};
  restarter.Process(list);
  EXPECT_EQ(list[0].Get()[0], 0.0);
  // 256 / 2 = 128 is the first sample past the faded half.
  EXPECT_EQ(list[0].Get()[128], 1.0);
}

TEST(SecureRestarterListTest, BufferOfAnotherSizeIsNotFaded) {
  SecureRestarter restarter;
  // Shorter and longer than buffer 0, which gives the block its size.
  ChannelBufferList list{Ones(5), Ones(4), Ones(5), Ones(7)};
  // A buffer of another length is left alone as a whole, not faded over the part that would fit.
  restarter.Process(list);
  ExpectSamplesNear(list[0], {0.0, 0.5, 1.0, 1.0, 1.0});
  EXPECT_EQ(ToVector(list[1]), std::vector<double>(4, 1.0));
  ExpectSamplesNear(list[2], {0.0, 0.5, 1.0, 1.0, 1.0});
  EXPECT_EQ(ToVector(list[3]), std::vector<double>(7, 1.0));
}

TEST(SecureRestarterPointerTest, NullChannelsAreSkipped) {
  struct Case {
    bool use0;
    bool use1;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
    SecureRestarter restarter;
    WDL_TypedBuf<double> ch0 = Ones(5);
    WDL_TypedBuf<double> ch1 = Ones(5);
    // The length is given separately, so it stays 5 even when both pointers are null.
    restarter.Process(c.use0 ? ch0.Get() : nullptr, c.use1 ? ch1.Get() : nullptr, 5);
    const std::vector<double> faded{0.0, 0.5, 1.0, 1.0, 1.0};
    const std::vector<double> untouched(5, 1.0);
    ExpectSamplesNear(ch0, c.use0 ? faded : untouched);
    ExpectSamplesNear(ch1, c.use1 ? faded : untouched);
    // Disarmed even when no channel was given.
    WDL_TypedBuf<double> next = Ones(5);
    // A fade still pending would turn the first sample into 0.
    restarter.Process(next.Get(), nullptr, 5);
    EXPECT_EQ(ToVector(next), untouched);
  }
}

TEST(SecureRestarterBufferPairTest, SecondBufferIsFadedOnlyOverItsOwnSamples) {
  struct Case {
    int size1;
    std::vector<double> expected1;
  };
  // Block of 8: Hann point j is sin^2(j pi / 7).
  const double w1 = 0.1882550990706332;
  const double w2 = 0.6112604669781572;
  const Case cases[] = {
      {0, {}},
      {2, {0.0, w1}},
      {3, {0.0, w1, w2}},
  };
  // The first buffer sets the block size, so 8 / 2 = 4 samples are due to be faded. The second
  // buffer holds fewer than that, and the fade must stop at its end. Unlike the list form, a
  // different size does not exempt it.
  for (const Case& c : cases) {
    SecureRestarter restarter;
    WDL_TypedBuf<double> ch0 = Ones(8);
    WDL_TypedBuf<double> ch1 = Ones(c.size1);
    restarter.Process(ch0, ch1);
    EXPECT_NEAR(ch0.Get()[1], w1, 1e-12);
    ExpectSamplesNear(ch1, c.expected1);
  }
}

}  // namespace
