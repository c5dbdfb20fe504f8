/*
 * Pins the results of decimation, search, envelope and smoothing routines on buffers small enough
 * to work out by hand. Inputs go in through MakeBuf and come back through ToVector, then are
 * compared exactly where the arithmetic is exact and through ExpectValuesNear where rounding
 * enters. Where a routine has both a result form and an in-place form, several tests run the two
 * on the same data. Result buffers are often reused or pre-filled with odd values such as 7 or 9,
 * so old content shows whether a call wrote, resized or left its output, and the order of calls
 * inside such a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "signal/SignalTools.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

using Values = std::vector<double>;
// NaN compares false with everything, itself included, so it serves as input here while the checks
// look at counts or at the values around it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Decimation ----

TEST(SignalToolsDecimateTest, DecimateSamplesKeepsTheLargestMagnitudePerBucket) {
  WDL_TypedBuf<double> result;
  // Factor 0.5 makes buckets of two: {1, -3} gives -3 with its sign kept, and {2, 0.5} gives 2.
  SignalTools::DecimateSamples(&result, MakeBuf<double>({1, -3, 2, 0.5}), 0.5);
  EXPECT_EQ(ToVector(result), (Values{-3, 2}));
  SignalTools::DecimateSamples(&result, MakeBuf<double>({1, -3, 2, 0.5}), 1.0);
  EXPECT_EQ(ToVector(result), (Values{1, -3, 2, 0.5}));
  SignalTools::DecimateSamples(&result, MakeBuf<double>({2, -2, 0, 0}), 0.5);
  EXPECT_EQ(ToVector(result), (Values{2, 0}));  // earliest of equal magnitudes; zeros give 0

  // The 7 makes an untouched result distinguishable from one that was emptied or zeroed.
  result = MakeBuf<double>({7});
  SignalTools::DecimateSamples(&result, WDL_TypedBuf<double>(), 0.5);
  EXPECT_EQ(ToVector(result), (Values{7}));  // empty input: untouched
}

TEST(SignalToolsDecimateTest, AccumulatorRoundingDecidesTheBuckets) {
  const Values ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  WDL_TypedBuf<double> result;
  // The output has 10 * 0.1 = 1 slot, but the running sum ends at 0.9999999999999999, so the
  // bucket never completes and the slot stays 0.
  SignalTools::DecimateSamples(&result, MakeBuf(ten), 0.1);
  EXPECT_EQ(ToVector(result), (Values{0}));  // ten additions of 0.1 stay below 1
  WDL_TypedBuf<double> inPlace = MakeBuf(ten);
  // The same unfinished bucket in place: the remaining slot still shows the first input, 1, and
  // not the largest magnitude, 10.
  SignalTools::DecimateSamples(&inPlace, 0.1);
  EXPECT_EQ(ToVector(inPlace), (Values{1}));
}

TEST(SignalToolsDecimateTest, DecimateSamplesMaxRestartsAtStartValue) {
  WDL_TypedBuf<double> result;
  // The second bucket {2, 3} gives 3 and not 5, which shows that the maximum starts afresh for
  // each bucket.
  SignalTools::DecimateSamplesMax(&result, MakeBuf<double>({1, 5, 2, 3}), 0.5, -100.0);
  EXPECT_EQ(ToVector(result), (Values{5, 3}));
  // A start value above all inputs wins in both buckets, so it acts as a floor for the result.
  SignalTools::DecimateSamplesMax(&result, MakeBuf<double>({1, 5, 2, 3}), 0.5, 10.0);
  EXPECT_EQ(ToVector(result), (Values{10, 10}));
  // NaN loses each comparison, so it is passed over whether it comes first or last in its bucket.
  SignalTools::DecimateSamplesMax(&result, MakeBuf<double>({kNaN, 1, 2, kNaN}), 0.5, -100.0);
  EXPECT_EQ(ToVector(result), (Values{1, 2}));
}

TEST(SignalToolsDecimateTest, DecimateSamplesMinMaxFollowsPolarity) {
  struct Case {
    Values input;
    Values expected;
  };
  // In all three cases the first bucket gives its minimum: 1, -2 and 1. The next pick depends on
  // what was written: after the positive 1 the bucket {3, 4} gives its maximum 4, after the
  // negative -2 the bucket {-3, -4} gives its minimum -4.
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 4}},
      {{-1, -2, -3, -4}, {-2, -4}},
      // a zero crossing switches the pick: the minimum, though the last value written is positive
      {{1, 2, -3, -4}, {1, -4}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> result;
    SignalTools::DecimateSamplesMinMax(&result, MakeBuf(c.input), 0.5);
    EXPECT_EQ(ToVector(result), c.expected);
    WDL_TypedBuf<double> inPlace = MakeBuf(c.input);
    SignalTools::DecimateSamplesMinMax(&inPlace, 0.5);
    EXPECT_EQ(ToVector(inPlace), c.expected);
  }
}

TEST(SignalToolsDecimateTest, MinMaxFastReachesTheSameCountByHalvings) {
  WDL_TypedBuf<double> buf;
  buf.Resize(1000);
  for (int i = 0; i < 1000; i++) buf.Get()[i] = std::sin(i * 0.05);
  WDL_TypedBuf<double> fast;
  WDL_TypedBuf<double> direct;
  // Just the counts of the two forms are compared, 1000 * 0.1 = 100. Decimating in stages may pick
  // other samples than one direct pass, so equal values are not required.
  SignalTools::DecimateSamplesMinMaxFast(&fast, buf, 0.1);
  SignalTools::DecimateSamplesMinMax(&direct, buf, 0.1);
  EXPECT_EQ(fast.GetSize(), 100);
  EXPECT_EQ(fast.GetSize(), direct.GetSize());
  // Decimation picks existing samples, so nothing may leave the range of the sine.
  for (double v : ToVector(fast)) {
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 1.0);
  }

  // Halving can never bring a count down to a negative target, so this also checks that the call
  // returns at all.
  SignalTools::DecimateSamplesMinMaxFast(&fast, MakeBuf<double>({1, 2, 3}), -1.0);  // ends
  EXPECT_EQ(fast.GetSize(), 0);
  // Here one halving reaches the target, and the values match the direct form: {1, 2} gives 1 and
  // {3, 4} gives 4.
  SignalTools::DecimateSamplesMinMaxFast(&fast, MakeBuf<double>({1, 2, 3, 4}), 0.5);
  EXPECT_EQ(ToVector(fast), (Values{1, 4}));
}

TEST(SignalToolsDecimateTest, DecimateSamplesSimplePicksEveryStepthSample) {
  struct Case {
    double factor;
    Values expected;
  };
  const Values six = {1, 2, 3, 4, 5, 6};
  // The count is the factor times 6, truncated, and the step is the inverse of the factor,
  // truncated. 0.7 gives 4 samples at step 1. 2.0 gives 12 samples at step 0, so the first sample
  // repeats. Factors of zero or below give an empty result.
  const Case cases[] = {
      {0.5, {1, 3, 5}},       {0.7, {1, 2, 3, 4}},  // step 1: the first m samples
      {2.0, Values(12, 1.0)}, {0.0, {}},           {-1.0, {}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> result;
    SignalTools::DecimateSamplesSimple(&result, MakeBuf(six), c.factor);
    EXPECT_EQ(ToVector(result), c.expected) << c.factor;
  }
  WDL_TypedBuf<double> inPlace = MakeBuf(six);
  SignalTools::DecimateSamplesSimple(&inPlace, 0.5);
  EXPECT_EQ(ToVector(inPlace), (Values{1, 3, 5}));
  // An impossible count empties the buffer instead of leaving the three old samples in it.
  SignalTools::DecimateSamplesSimple(&inPlace, 1e10);  // more than a buffer holds
  EXPECT_EQ(inPlace.GetSize(), 0);
}

TEST(SignalToolsDecimateTest, DecimateStepKeepsEveryStepthSample) {
  WDL_TypedBuf<double> buf = MakeBuf<double>({0, 1, 2, 3, 4, 5, 6});
  // Seven samples hold two whole steps of 3, so samples 0 and 3 stay; sample 6 starts an
  // incomplete step and is dropped.
  SignalTools::DecimateStep(&buf, 3);
  EXPECT_EQ(ToVector(buf), (Values{0, 3}));
  SignalTools::DecimateStep(&buf, 0);  // refused
  EXPECT_EQ(ToVector(buf), (Values{0, 3}));
}

// ---- Search and interpolation ----

TEST(SignalToolsSearchTest, FindValueIndexFindsTheSegmentAndFraction) {
  struct Case {
    double x;
    Values xs;
    int index;
    double t;
  };
  // The index names the left end of the segment. An x equal to the last entry starts no segment
  // and gives -1, yet with 20 appended the same 10 starts segment 1. An x below the first entry is
  // held at segment 0 with fraction 0. For {3, 3, 7} the second 3 is used, giving (5 - 3) / (7 -
  // 3) = 0.5 and avoiding the segment of zero width.
  const Case cases[] = {
      {5.0, {0, 10}, 0, 0.5},  {10.0, {0, 10}, -1, 0.0}, {10.0, {0, 10, 20}, 1, 0.0},
      {-1.0, {0, 10}, 0, 0.0}, {5.0, {}, -1, 0.0},       {5.0, {3, 3, 7}, 1, 0.5},
  };
  for (const Case& c : cases) {
    // The 99 proves that the fraction is written even when the index is -1.
    double t = 99.0;
    EXPECT_EQ(SignalTools::FindValueIndex(c.x, MakeBuf(c.xs), &t), c.index) << c.x;
    EXPECT_DOUBLE_EQ(t, c.t) << c.x;
  }
  // The fraction is optional: a null pointer still gives the index.
  EXPECT_EQ(SignalTools::FindValueIndex(5.0, MakeBuf<double>({0, 10}), nullptr), 0);
}

TEST(SignalToolsSearchTest, FindMatchingValueInterpolatesY) {
  // 5 lies halfway between 0 and 10, so y is 1 + 0.5 * (3 - 1) = 2.
  EXPECT_EQ(SignalTools::FindMatchingValueSorted(5.0, MakeBuf<double>({0, 10}), MakeBuf<double>({1, 3})),
            2.0);
  // Past the last x there is no segment, and the answer is the first y, 1, not the nearest one, 3.
  EXPECT_EQ(SignalTools::FindMatchingValueSorted(15.0, MakeBuf<double>({0, 10}), MakeBuf<double>({1, 3})),
            1.0);
  // The unsorted form has to order the pairs first: (0, 1), (10, 3), (20, 5). Then 15 lies halfway
  // between the last two and gives 4.
  EXPECT_EQ(SignalTools::FindMatchingValue(15.0, MakeBuf<double>({10, 0, 20}), MakeBuf<double>({3, 1, 5})),
            4.0);
  // Only pairs both hold take part; none gives 0.
  EXPECT_EQ(SignalTools::FindMatchingValueSorted(5.0, MakeBuf<double>({0, 10, 20}), MakeBuf<double>({1})),
            1.0);
  EXPECT_EQ(SignalTools::FindMatchingValue(5.0, MakeBuf<double>({0, 10}), WDL_TypedBuf<double>()), 0.0);
}

TEST(SignalToolsSearchTest, SortedSearchWithoutXsFallsBackToTheFirstY) {
  struct Case {
    double x;
    std::vector<double> ys;
    double expected;
  };
  // With no xs the position has no influence, so a negative and a huge x give the first y just the
  // same.
  const Case cases[] = {{5.0, {7}, 7.0}, {-5.0, {7, 9}, 7.0}, {1e300, {-2, 4, 8}, -2.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SignalTools::FindMatchingValueSorted(c.x, WDL_TypedBuf<double>(), MakeBuf<double>(c.ys)),
              c.expected)
        << c.x;
  }
  // Unsorted xs pair each y with its x: without xs there is no pair to search.
  EXPECT_EQ(SignalTools::FindMatchingValue(5.0, WDL_TypedBuf<double>(), MakeBuf<double>({7, 9})), 0.0);
  EXPECT_EQ(SignalTools::FindMatchingValueSorted(5.0, WDL_TypedBuf<double>(), WDL_TypedBuf<double>()), 0.0);
}

TEST(SignalToolsSearchTest, SortXYMovesYsWithTheirXs) {
  WDL_TypedBuf<double> xs = MakeBuf<double>({3, 1, 2});
  WDL_TypedBuf<double> ys = MakeBuf<double>({30, 10, 20});
  SignalTools::SortXY(&xs, &ys);
  EXPECT_EQ(ToVector(xs), (Values{1, 2, 3}));
  EXPECT_EQ(ToVector(ys), (Values{10, 20, 30}));

  // NaN breaks the ordering a sort relies on, so no particular order is expected here, just that
  // no value is lost.
  WDL_TypedBuf<double> alone = MakeBuf<double>({2, kNaN, 1});
  SignalTools::SortXY(&alone, nullptr);  // ends and keeps every value
  EXPECT_EQ(alone.GetSize(), 3);

  WDL_TypedBuf<double> shortYs = MakeBuf<double>({5});
  // One y cannot follow three xs, so the call must leave the ys as they are.
  SignalTools::SortXY(&xs, &shortYs);  // refused
  EXPECT_EQ(ToVector(shortYs), (Values{5}));
  // Pairs are ordered by their first member alone. Equal first members are not less than each
  // other, which is the strict ordering a standard sort needs, so the ys 0 and 9 do not count.
  EXPECT_TRUE(SignalTools::PairLess({1, 9}, {2, 0}));
  EXPECT_FALSE(SignalTools::PairLess({2, 0}, {2, 9}));
}

// ---- Envelopes ----

const Values kSignal = {1, -1, 0.5, 3, 1, 2, 1, -1, 0.5, 0.25};

TEST(SignalToolsEnvelopeTest, ComputeEnvelopeJoinsPeaksAfterTheFirstCrossing) {
  WDL_TypedBuf<double> env;
  // Without extension the envelope is pinned to 0 at both ends: it climbs 0, 1.5, 3 at the start
  // and falls 1, 0.5, 0 at the end.
  SignalTools::ComputeEnvelope(MakeBuf(kSignal), &env, false);
  ExpectValuesNear(ToVector(env), {0, 1.5, 3, 3, 2, 2, 1, 1, 0.5, 0}, 1e-12);
  // With extension both ends take the last peak, 1. The start then climbs 1, 2, 3 and the tail
  // stays at 1.
  SignalTools::ComputeEnvelope(MakeBuf(kSignal), &env, true);
  ExpectValuesNear(ToVector(env), {1, 2, 3, 3, 2, 2, 1, 1, 1, 1}, 1e-12);
}

TEST(SignalToolsEnvelopeTest, PeaksOfTheLastRunWithoutASignChangeAreDropped) {
  // The last crossing is between -2 and 1: the peaks 4 and 2 after it count for nothing,
  // and the envelope falls from the peak 2 to 0 at the end.
  WDL_TypedBuf<double> env;
  SignalTools::ComputeEnvelope(MakeBuf<double>({1, -1, 0.5, 3, 1, -2, 1, 4, 1, 2, 1}), &env, false);
  // From 2 at index 5 to 0 at index 10 there are five steps of 0.4.
  ExpectValuesNear(ToVector(env), {0, 1.5, 3, 3, 2, 2, 1.6, 1.2, 0.8, 0.4, 0}, 1e-12);
}

TEST(SignalToolsEnvelopeTest, EnvelopeWithoutCrossingIsZero) {
  struct Case {
    Values signal;
    Values expected;
  };
  const Case cases[] = {{{1, 2, 3, 2, 1}, {0, 0, 0, 0, 0}}, {{}, {}}, {{5}, {0}}, {{-2}, {0}}};
  for (const Case& c : cases) {
    for (bool extend : {false, true}) {
      // Two old values of 9 reveal both a missing resize and missing zeroing. Extension changes
      // nothing here, since without a crossing there is no peak to extend from.
      WDL_TypedBuf<double> env = MakeBuf<double>({9, 9});
      SignalTools::ComputeEnvelope(MakeBuf(c.signal), &env, extend);
      EXPECT_EQ(ToVector(env), c.expected);
    }
  }
}

TEST(SignalToolsEnvelopeTest, SmoothedEnvelopesFallBackToUnsmoothedMagnitudes) {
  WDL_TypedBuf<double> smooth;
  WDL_TypedBuf<double> plain;
  // A factor of 0 gives a window the smoother refuses.
  SignalTools::ComputeEnvelopeSmooth(MakeBuf(kSignal), &smooth, false, 0.0);
  SignalTools::ComputeEnvelope(MakeBuf(kSignal), &plain, false);
  EXPECT_EQ(ToVector(smooth), ToVector(plain));

  // The magnitudes {1, 4, 2} peak at 4, so the scale is 2 / 4 = 0.5.
  SignalTools::ComputeEnvelopeSmooth2(MakeBuf<double>({1, -4, 2}), &smooth, 0.0);
  ExpectValuesNear(ToVector(smooth), {0.5, 2, 1}, 1e-12);  // |x| scaled to the largest signed value 2
}

TEST(SignalToolsEnvelopeTest, ComputeEnvelopeSmooth2ScalesToTheLargestValue) {
  WDL_TypedBuf<double> signal;
  signal.Resize(64);
  // Signs alternate while the size grows, so the largest signed value is 1.62 at index 62, but the
  // largest magnitude is 1.63 at index 63. The two differ, and the check below can tell which one
  // the envelope is scaled to.
  for (int i = 0; i < 64; i++) signal.Get()[i] = (i % 2 ? -1.0 : 1.0) * (1.0 + 0.01 * i);
  WDL_TypedBuf<double> env;
  SignalTools::ComputeEnvelopeSmooth2(signal, &env, 0.125);
  ASSERT_EQ(env.GetSize(), 64);
  double envMax = -1e16;
  double sigMax = -1e16;
  for (int i = 0; i < 64; i++) {
    envMax = std::max(envMax, env.Get()[i]);
    sigMax = std::max(sigMax, signal.Get()[i]);
  }
  EXPECT_NEAR(envMax, sigMax, 1e-12);

  // Smoothing makes exact values hard to state, so the count and the absence of negative values
  // are checked.
  SignalTools::ComputeEnvelopeSmooth(signal, &env, true, 0.125);
  ASSERT_EQ(env.GetSize(), 64);
  for (double v : ToVector(env)) EXPECT_GE(v, 0.0);
}

TEST(SignalToolsEnvelopeTest, FillMissingValuesInterpolatesUndefinedStretches) {
  const Values in = {-1, 2, -1, -1, 5, -1};
  struct Case {
    void (*fill)(WDL_TypedBuf<double>*, bool, double);
    bool extend;
    Values expected;
  };
  // The marker for undefined is -1. The gap between 2 and 5 becomes 3, 4 in all four cases.
  // Without extension the two variants differ in the first slot alone: one writes 0, the other
  // leaves the marker. With extension both ends take the last defined value, 5.
  const Case cases[] = {
      {SignalTools::FillMissingValues, false, {0, 2, 3, 4, 5, 2}},
      {SignalTools::FillMissingValues2, false, {-1, 2, 3, 4, 5, 2}},
      {SignalTools::FillMissingValues, true, {5, 2, 3, 4, 5, 5}},
      {SignalTools::FillMissingValues2, true, {5, 2, 3, 4, 5, 5}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf(in);
    c.fill(&buf, c.extend, -1.0);
    ExpectValuesNear(ToVector(buf), c.expected, 1e-12);
  }
  // With no defined value there is nothing to interpolate from, and the marker stays.
  WDL_TypedBuf<double> single = MakeBuf<double>({-1});
  SignalTools::FillMissingValues2(&single, false, -1.0);
  EXPECT_EQ(ToVector(single), (Values{-1}));
  WDL_TypedBuf<double> empty;
  SignalTools::FillMissingValues(&empty, true, 0.0);
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST(SignalToolsEnvelopeTest, DivideByEnvelopeRestoresTheLargestMagnitude) {
  WDL_TypedBuf<double> buf = MakeBuf<double>({1, -4, 2, 3});
  // Division gives {0.5, -2, 1, 1.5}; scaling the peak from 2 back to 4 restores the input
  // exactly.
  SignalTools::DivideByEnvelope(&buf, MakeBuf<double>({2, 2, 2, 2}), 0);
  EXPECT_EQ(ToVector(buf), (Values{1, -4, 2, 3}));

  // The envelope is too short. Dividing the first two values alone would change the buffer, so
  // equal values show that none were divided.
  SignalTools::DivideByEnvelope(&buf, MakeBuf<double>({2, 2}), 0);
  EXPECT_EQ(ToVector(buf), (Values{1, -4, 2, 3}));

  // An undefined envelope at index 1 holds the edges from index 1 inwards.
  WDL_TypedBuf<double> held = MakeBuf<double>({8, 6, 4, 2, 1, 1});
  SignalTools::DivideByEnvelope(&held, MakeBuf<double>({1, 0, 1, 1, 1, 1}), 0);
  // Holding the edges gives {6, 6, 4, 2, 1, 1}: index 0 takes the 6 of index 1. The peak then goes
  // from 6 back to 8, a factor of 4/3, which turns 4 into 5.333 and 1 into 1.333.
  ExpectValuesNear(ToVector(held), {8, 8, 5.333333333333, 2.666666666667, 1.333333333333, 1.333333333333},
                   1e-9);

  // A start index outside [0, n/2] is clamped.
  WDL_TypedBuf<double> clamped = MakeBuf<double>({1, 2});
  SignalTools::DivideByEnvelope(&clamped, MakeBuf<double>({1, 1}), -5);
  EXPECT_EQ(ToVector(clamped), (Values{1, 2}));
}

TEST(SignalToolsEnvelopeTest, ApplyExpWarpRepicksSamples) {
  WDL_TypedBuf<double> flat = MakeBuf<double>({1, 2, 3, 4});
  // At warp 0 the formula below becomes 0/0, and each slot must fall back to the first sample.
  SignalTools::ApplyExpWarp(&flat, 0.0);
  EXPECT_EQ(ToVector(flat), (Values{1, 1, 1, 1}));
  // Each value equals its index, so the output shows which sample was picked. Slot 5 needs the
  // original 3 although slot 3 itself changes to 1, so picks must come from unmodified data.
  WDL_TypedBuf<double> warped = MakeBuf<double>({0, 1, 2, 3, 4, 5, 6, 7});
  SignalTools::ApplyExpWarp(&warped, 2.0);
  // k = trunc((e^(i/4) - 1)/(e^2 - 1) * 8)
  EXPECT_EQ(ToVector(warped), (Values{0, 0, 0, 1, 2, 3, 4, 5}));
}

// ---- Smoothing and extrema ----

TEST(SignalToolsSmoothTest, SmoothByWindowTakesCentredWeightedMeans) {
  WDL_TypedBuf<double> result;
  // Each slot averages itself and its two neighbours: slot 1 gives (0 + 0 + 3) / 3 = 1.
  SignalTools::SmoothByWindow(&result, MakeBuf<double>({0, 0, 3, 0, 0}), MakeBuf<double>({1, 1, 1}));
  ExpectValuesNear(ToVector(result), {0, 1, 1, 1, 0}, 1e-12);
  SignalTools::SmoothByWindow(&result, MakeBuf<double>({1, 2}), WDL_TypedBuf<double>());
  EXPECT_EQ(ToVector(result), (Values{0, 0}));
  WDL_TypedBuf<double> inPlace = MakeBuf<double>({2, 4});
  // With two weights the first falls on the sample before: slot 1 gives 0.0005 * 2 = 0.001.
  // Dividing by the weight sum would have given 2.
  SignalTools::SmoothByWindow(&inPlace, MakeBuf<double>({0.0005, 0.0}));  // weights too small: undivided
  ExpectValuesNear(ToVector(inPlace), {0, 0.001}, 1e-15);
}

TEST(SignalToolsSmoothTest, SmoothDataPyramid) {
  WDL_TypedBuf<double> result;
  // Values of 0 and below count as gaps, so 0 and -1 are filled from their neighbours.
  SignalTools::SmoothDataPyramid(&result, MakeBuf<double>({1, 0, 3, -1, 5}), 1);
  ExpectValuesNear(ToVector(result), {1, 2, 3, 4, 5}, 1e-12);
  SignalTools::SmoothDataPyramid(&result, MakeBuf<double>({2, 4, 6, 8}), 2);
  // pairs (0.5, 3) and (2.5, 7) land at 1 and 3
  ExpectValuesNear(ToVector(result), {0, 3, 5, 7}, 1e-12);
  // A huge level ends once a single point is left: the mean 5 at position 1.5, which lands at
  // index 2. The slots around it are interpolated to 2.5.
  SignalTools::SmoothDataPyramid(&result, MakeBuf<double>({2, 4, 6, 8}), 1000000);
  ExpectValuesNear(ToVector(result), {0, 2.5, 5, 2.5}, 1e-12);
  SignalTools::SmoothDataPyramid(&result, WDL_TypedBuf<double>(), 3);
  EXPECT_EQ(result.GetSize(), 0);
}

TEST(SignalToolsSmoothTest, MinAndMaxFilters) {
  struct Case {
    void (*filter)(WDL_TypedBuf<double>*, int);
    int window;
    Values expected;
  };
  // A window of 3 covers a sample and both neighbours, a window of 2 the sample and the one before
  // it. At 0 or below nothing is compared, so the start values 1e16 and -1e16 come through.
  const Case cases[] = {
      {SignalTools::ApplyMinFilter, 3, {1, 1, 1}},
      {SignalTools::ApplyMinFilter, 0, {1e16, 1e16, 1e16}},
      {SignalTools::ApplyMinFilter, 2, {3, 1, 1}},
      {SignalTools::ApplyMaxFilter, 3, {3, 3, 2}},
      {SignalTools::ApplyMaxFilter, -1, {-1e16, -1e16, -1e16}},
      {SignalTools::ApplyMaxFilter, 1, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf<double>({3, 1, 2});
    c.filter(&buf, c.window);
    EXPECT_EQ(ToVector(buf), c.expected) << c.window;
  }
  // NaN never compares as smaller, so both slots get the 2.
  WDL_TypedBuf<double> nan = MakeBuf<double>({kNaN, 2});
  SignalTools::ApplyMinFilter(&nan, 3);
  EXPECT_EQ(ToVector(nan), (Values{2, 2}));
}

TEST(SignalToolsSmoothTest, FixSignReplacesWrongSignsByTheLastRightOne) {
  struct Case {
    Values in;
    bool positive;
    Values expected;
  };
  // A wrong value takes the last right one before it, so -3 becomes 2. Leading wrong values have
  // none before them and take the first right one that follows; with no right value at all the
  // result is 0.
  const Case cases[] = {
      {{-1, 2, -3, 4}, true, {2, 2, 2, 4}},
      {{-1, -2}, true, {0, 0}},
      {{1, -2, 3}, false, {-2, -2, -2}},
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf(c.in);
    SignalTools::FixSign(&buf, c.positive);
    EXPECT_EQ(ToVector(buf), c.expected);
  }
}

TEST(SignalToolsSmoothTest, SmoothOnePoleBlendsWithThePreviousFrame) {
  WDL_TypedBuf<double> buf = MakeBuf<double>({4});
  WDL_TypedBuf<double> prev = MakeBuf<double>({0});
  // The factor weighs the previous frame: 0.25 * 0 + 0.75 * 4 = 3. The result is also stored in
  // prev, ready for the next frame.
  SignalTools::SmoothOnePole(&buf, &prev, 0.25);
  EXPECT_EQ(ToVector(buf), (Values{3}));
  EXPECT_EQ(ToVector(prev), (Values{3}));

  WDL_TypedBuf<double> other = MakeBuf<double>({4, 4});
  SignalTools::SmoothOnePole(&other, &prev, 0.25);  // counts differ
  EXPECT_EQ(ToVector(other), (Values{4, 4}));
  EXPECT_EQ(ToVector(prev), (Values{3}));

  ChannelBufferList bufs = {MakeBuf<double>({4}), MakeBuf<double>({8, 8})};
  ChannelBufferList prevs = {MakeBuf<double>({0}), MakeBuf<double>({0})};
  // In the list form a mismatched channel keeps its values, and its previous buffer becomes a copy
  // of them, so the next frame has matching counts to blend with. The single form above leaves
  // prev alone instead.
  SignalTools::SmoothOnePole(&bufs, &prevs, 0.25);
  EXPECT_EQ(ToVector(bufs[0]), (Values{3}));
  EXPECT_EQ(ToVector(bufs[1]), (Values{8, 8}));  // count differs from its previous buffer
  EXPECT_EQ(ToVector(prevs[1]), (Values{8, 8}));

  ChannelBufferList fewer = {MakeBuf<double>({0})};
  // Lists of different lengths are not processed, not even for the channel both have.
  SignalTools::SmoothOnePole(&bufs, &fewer, 0.25);
  EXPECT_EQ(ToVector(fewer[0]), (Values{0}));
}

TEST(SignalToolsSmoothTest, SmoothMaxPullsLowerValuesTowardThePrevious) {
  struct Case {
    double buf;
    double prev;
    double expected;
  };
  // 1 lies below the previous 3 and is blended to 0.5 * 1 + 0.5 * 3 = 2. 3 lies above the previous
  // 1 and passes unchanged, so rises are immediate and falls are gradual.
  const Case cases[] = {{1, 3, 2}, {3, 1, 3}};
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf<double>({c.buf});
    WDL_TypedBuf<double> prev = MakeBuf<double>({c.prev});
    SignalTools::SmoothMax(&buf, &prev, 0.5);
    EXPECT_EQ(buf.Get()[0], c.expected);
    EXPECT_EQ(prev.Get()[0], c.expected);
  }
  WDL_TypedBuf<double> buf = MakeBuf<double>({1});
  WDL_TypedBuf<double> prev;
  SignalTools::SmoothMax(&buf, &prev, 0.5);
  EXPECT_EQ(ToVector(buf), (Values{1}));
  EXPECT_EQ(prev.GetSize(), 0);
}

TEST(SignalToolsSmoothTest, LocalExtremaAreStrict) {
  struct Case {
    Values in;
    Values maxima;
  };
  // Both values of the plateau 3, 3 fail the strict comparison. An end sample has one neighbour to
  // beat, so 2 and 5 count as maxima.
  const Case cases[] = {
      {{1, 3, 3, 1}, {0, 0, 0, 0}}, {{2, 1}, {2, 0}}, {{1, 4, 2, 5}, {0, 4, 0, 5}}, {{}, {}}};
  for (const Case& c : cases) {
    WDL_TypedBuf<double> maxima = MakeBuf<double>({9});
    SignalTools::FindLocalMaxima(MakeBuf(c.in), &maxima);
    EXPECT_EQ(ToVector(maxima), c.maxima);
    WDL_TypedBuf<double> inPlace = MakeBuf(c.in);
    SignalTools::FindLocalMaxima(&inPlace);
    EXPECT_EQ(ToVector(inPlace), c.maxima);
  }
  WDL_TypedBuf<double> minima;
  // The filler 9 keeps the real minimum 0 at the end apart from the slots that are no minimum.
  SignalTools::FindLocalMinima(MakeBuf<double>({3, 1, 2, 2, 0}), &minima, 9.0);
  EXPECT_EQ(ToVector(minima), (Values{9, 1, 9, 9, 0}));
}

TEST(SignalToolsSmoothTest, ComputeDerivativeTakesFirstDifferences) {
  WDL_TypedBuf<double> result;
  SignalTools::ComputeDerivative(MakeBuf<double>({1, 4, 9}), &result);
  EXPECT_EQ(ToVector(result), (Values{0, 3, 5}));
  result = MakeBuf<double>({7});
  SignalTools::ComputeDerivative(WDL_TypedBuf<double>(), &result);
  EXPECT_EQ(ToVector(result), (Values{7}));
  // The second slot must subtract the original 2, not the 0 written before it, to give -1.
  WDL_TypedBuf<double> inPlace = MakeBuf<double>({2, 1});
  SignalTools::ComputeDerivative(&inPlace);
  EXPECT_EQ(ToVector(inPlace), (Values{0, -1}));
}

}  // namespace
