/*
 * Checks the mel scale at three levels: single frequencies, positions among the bins of a
 * spectrum, and whole buffers resampled between linear and mel spacing. The bin functions measure
 * against the mel value of the top frequency, half the bin count times the bin width, so the edge
 * cases turn on that half being rounded, negative or zero. The buffer tests reuse one result
 * object across calls to show that its earlier size and contents do not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "signal/MelScale.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

// 43.06640625 is exact in binary, so bin 512 lies at exactly 22050 Hz and the clamped results can
// be compared with EXPECT_EQ.
const double kHzPerBin = 44100.0 / 1024.0;

TEST(MelScaleTest, FreqToMelAndBack) {
  EXPECT_EQ(MelScale::FreqToMel(0.0), 0.0);
  EXPECT_NEAR(MelScale::FreqToMel(700.0), 2595.0 * std::log10(2.0), 1e-12);
  EXPECT_NEAR(MelScale::FreqToMel(700.0), 781.17, 0.01);
  for (double f : {0.0, 1.0, 440.0, 1000.0, 22050.0})
    EXPECT_NEAR(MelScale::MelToFreq(MelScale::FreqToMel(f)), f, 1e-9);
  // The logarithm is taken of 1 + f / 700, which is negative at -800 and zero at -700.
  EXPECT_TRUE(std::isnan(MelScale::FreqToMel(-800.0)));
  EXPECT_EQ(MelScale::FreqToMel(-700.0), -std::numeric_limits<double>::infinity());
}

TEST(MelScaleTest, FreqBinToMelBinRoundsAndClampsToTheTopBin) {
  struct Case {
    int bin;
    int expected;
  };
  // Bin 1 falls at about 8.78 and rounds to 9. Bin 1000 is held at 1024 / 2 = 512, and -5 is
  // raised to 0.
  const Case cases[] = {{0, 0}, {1, 9}, {100, 289}, {511, 512}, {512, 512}, {1000, 512}, {-5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(MelScale::FreqBinToMelBin(c.bin, 1024, kHzPerBin), c.expected) << c.bin;
}

TEST(MelScaleTest, FractionalAndFrequencyFormsOfTheMelBin) {
  EXPECT_NEAR(MelScale::FreqBinToMelBin2(1024, 1.0, kHzPerBin), 8.781, 0.001);
  EXPECT_EQ(MelScale::FreqBinToMelBin2(1024, 511.5, kHzPerBin), 512.0);
  EXPECT_EQ(MelScale::FreqToMelBin(1024, 100.0 * kHzPerBin, kHzPerBin), 289.0);
  EXPECT_EQ(MelScale::FreqToMelBin(1024, 1e9, kHzPerBin), 512.0);
  EXPECT_NEAR(MelScale::FreqToMelNorm(1024, 22050.0, kHzPerBin), 1.0, 1e-12);
  EXPECT_NEAR(MelScale::FreqToMelNorm(1024, 44100.0, kHzPerBin),
              MelScale::FreqToMel(44100.0) / MelScale::FreqToMel(22050.0), 1e-12);  // not clamped
}

TEST(MelScaleTest, MelBinToFreqSpansZeroToTheTopFrequency) {
  EXPECT_NEAR(MelScale::MelBinToFreq(1024, 512.0, kHzPerBin), 22050.0, 1e-6);
  EXPECT_EQ(MelScale::MelBinToFreq(1024, 0.0, kHzPerBin), 0.0);
  // 289 is the rounded mel bin of linear bin 100, so the way back only comes close; 2 percent
  // covers the rounding.
  const double mid = MelScale::MelBinToFreq(1024, 289.0, kHzPerBin);
  EXPECT_NEAR(mid, 100.0 * kHzPerBin, 0.02 * 100.0 * kHzPerBin);
}

TEST(MelScaleTest, HalfTruncatesTowardZero) {
  // numBins 5 and 4 share half = 2; -3 gives half = -1.
  EXPECT_EQ(MelScale::FreqBinToMelBin2(5, 1.5, 10.0), MelScale::FreqBinToMelBin2(4, 1.5, 10.0));
  EXPECT_EQ(MelScale::MelBinToFreq(5, 1.0, 10.0), MelScale::MelBinToFreq(4, 1.0, 10.0));
  EXPECT_EQ(MelScale::FreqToMelNorm(-3, 5.0, 10.0), MelScale::FreqToMel(5.0) / MelScale::FreqToMel(-10.0));
}

TEST(MelScaleTest, ZeroHalfGivesNotANumberAndTheIntFormZero) {
  // With one bin the half is 0 and so is the top mel value, which leaves 0 / 0.
  EXPECT_TRUE(std::isnan(MelScale::FreqBinToMelBin2(1, 1.0, 10.0)));
  EXPECT_TRUE(std::isnan(MelScale::MelBinToFreq(1, 1.0, 10.0)));
  // The integer form has to catch NaN before the conversion, because converting NaN to int is
  // undefined in C++.
  EXPECT_EQ(MelScale::FreqBinToMelBin(1, 1, 10.0), 0);
  EXPECT_EQ(MelScale::FreqBinToMelBin(3, 1024, std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_TRUE(std::isinf(MelScale::FreqToMelNorm(1, 5.0, 10.0)));
  EXPECT_TRUE(std::isnan(MelScale::FreqToMelNorm(1, 0.0, 10.0)));
}

TEST(MelScaleTest, LinearToMelReadsAtMelSpacedPositions) {
  WDL_TypedBuf<double> result = MakeBuf<double>({9, 9});
  // The input is a ramp equal to its own index, so each output shows the position that was read.
  // The two old values in the result must vanish as it takes the input's size.
  MelScale::LinearToMel(&result, MakeBuf<double>({0, 1, 2, 3}), 1000.0, -1.0);
  ExpectValuesNear(ToVector(result), {0, 0.4818, 1.2125, 2.3203}, 1e-4);

  MelScale::LinearToMel(&result, MakeBuf<double>({5}), 1000.0, -1.0);
  EXPECT_EQ(ToVector(result), (std::vector<double>{-1}));
  MelScale::LinearToMel(&result, WDL_TypedBuf<double>(), 1000.0, -1.0);
  EXPECT_EQ(result.GetSize(), 0);
}

TEST(MelScaleTest, MelToLinearKeepsTheDefaultAtTheTop) {
  WDL_TypedBuf<double> result;
  MelScale::MelToLinear(&result, MakeBuf<double>({0, 1, 2, 3}), 1000.0, -1.0);
  ExpectValuesNear(ToVector(result), {0, 2.1316, -1, -1}, 1e-4);

  MelScale::MelToLinear(&result, MakeBuf<double>({4}), 1000.0, -1.0);
  EXPECT_EQ(ToVector(result), (std::vector<double>{-1}));
  // A bin width of zero leaves no usable position, so each element keeps the default.
  MelScale::MelToLinear(&result, MakeBuf<double>({1, 2, 3}), 0.0, 7.0);
  EXPECT_EQ(ToVector(result), (std::vector<double>{7, 7, 7}));
  MelScale::MelToLinear(&result, WDL_TypedBuf<double>(), 1000.0, -1.0);
  EXPECT_EQ(result.GetSize(), 0);
}

}  // namespace
