/*
 * Pins the conversions, bin arithmetic, phase handling and axis re-mapping of spectral frames with
 * values that can be checked by hand. Phase steps between neighbouring bins are turned into sample
 * ids, and the gain and envelope corrections then use those ids as indexes, so the tests for ids
 * come before the tests that build on them. Outputs are often reused from one call to the next, so
 * a refused call is recognised by the old content it leaves. Angles are compared with small
 * tolerances because multiples of pi are not exact in a double.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "signal/SpectralUtils.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

using Values = std::vector<double>;
const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---- Complex and polar conversions ----

TEST(SpectralUtilsConvertTest, MagnPhaseAndComplexRoundTrip) {
  FftComplex c;
  SpectralUtils::MagnPhaseToComplex(&c, 2.0, kPi / 2);
  // The cosine of the rounded pi/2 is about 6e-17 and not 0, so an exact comparison would fail.
  EXPECT_NEAR(c.re, 0.0, 1e-15);
  EXPECT_NEAR(c.im, 2.0, 1e-15);
  double magn = 0, phase = 0;
  // The 3-4-5 triangle gives a magnitude without rounding, which allows the exact check.
  SpectralUtils::ComplexToMagnPhase(&magn, &phase, FftComplex{3.0, -4.0});
  EXPECT_EQ(magn, 5.0);
  EXPECT_EQ(phase, std::atan2(-4.0, 3.0));

  // Points on the axes give known phases: the negative imaginary axis -pi/2, the negative real
  // axis pi.
  const WDL_TypedBuf<FftComplex> comp = MakeBuf<FftComplex>({{1, 0}, {0, -2}, {-3, 0}});
  WDL_TypedBuf<double> magns, phases, magnsOnly, phasesOnly;
  SpectralUtils::ComplexToMagnPhase(&magns, &phases, comp);
  SpectralUtils::ComplexToMagn(&magnsOnly, comp);
  SpectralUtils::ComplexToPhase(&phasesOnly, comp);
  EXPECT_EQ(ToVector(magns), (Values{1, 2, 3}));
  ExpectValuesNear(ToVector(phases), {0, -kPi / 2, kPi}, 1e-15);
  // The forms with one output must agree with the combined form bit for bit.
  EXPECT_EQ(ToVector(magnsOnly), ToVector(magns));
  EXPECT_EQ(ToVector(phasesOnly), ToVector(phases));

  WDL_TypedBuf<FftComplex> back;
  SpectralUtils::MagnPhaseToComplex(&back, magns, phases);
  ASSERT_EQ(back.GetSize(), 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(back.Get()[i].re, comp.Get()[i].re, 1e-15);
    EXPECT_NEAR(back.Get()[i].im, comp.Get()[i].im, 1e-15);
  }
  // Three magnitudes cannot pair with one phase, so the three old values stay.
  SpectralUtils::MagnPhaseToComplex(&back, magns, MakeBuf<double>({0}));  // counts differ
  EXPECT_EQ(back.GetSize(), 3);
}

TEST(SpectralUtilsConvertTest, ComplexSumAddsAsComplexNumbers) {
  WDL_TypedBuf<double> magns0 = MakeBuf<double>({1, 1});
  WDL_TypedBuf<double> phases0 = MakeBuf<double>({0, 0});
  // 1 + i has magnitude sqrt(2) and phase pi/4. At index 1 the values cancel, and the phase of a
  // zero carries no meaning, so it is not checked.
  SpectralUtils::ComplexSum(&magns0, &phases0, MakeBuf<double>({1, 1}), MakeBuf<double>({kPi / 2, kPi}));
  ExpectValuesNear(ToVector(magns0), {std::sqrt(2.0), 0}, 1e-15);
  EXPECT_NEAR(phases0.Get()[0], kPi / 4, 1e-15);

  WDL_TypedBuf<double> m = MakeBuf<double>({1, 1});
  WDL_TypedBuf<double> p = MakeBuf<double>({0, 0});
  SpectralUtils::ComplexSum(&m, &p, MakeBuf<double>({1}), MakeBuf<double>({0}));  // only index 0
  // Index 1 has no partner in the shorter inputs and keeps its 1.
  EXPECT_EQ(ToVector(m), (Values{2, 1}));
}

TEST(SpectralUtilsConvertTest, PolarToCartesianForms) {
  WDL_TypedBuf<double> re, im;
  SpectralUtils::PolarToCartesian(MakeBuf<double>({2, 3}), MakeBuf<double>({0, kPi / 2}), &re, &im);
  ExpectValuesNear(ToVector(re), {2, 0}, 1e-15);
  ExpectValuesNear(ToVector(im), {0, 3}, 1e-15);
  SpectralUtils::PolarToCartesian(MakeBuf<double>({2}), MakeBuf<double>({0, 0, 0}), &re, &im);  // refused
  EXPECT_EQ(re.GetSize(), 2);

  // The whole turn in the phase drops out, and a null magnitude buffer stands for magnitude 1.
  SpectralUtils::PhasesPolarToCartesian(MakeBuf<double>({kTwoPi + kPi / 2}), nullptr, &re, &im);
  ExpectValuesNear(ToVector(re), {0}, 1e-15);
  ExpectValuesNear(ToVector(im), {1}, 1e-15);
  const WDL_TypedBuf<double> empty;
  const WDL_TypedBuf<double> two = MakeBuf<double>({2});
  // An empty magnitude buffer acts like a null one: the real part is the plain cosine, 1.
  SpectralUtils::PhasesPolarToCartesian(MakeBuf<double>({0}), &empty, &re, &im);
  EXPECT_EQ(ToVector(re), (Values{1}));
  SpectralUtils::PhasesPolarToCartesian(MakeBuf<double>({0}), &two, &re, &im);
  EXPECT_EQ(ToVector(re), (Values{2}));
}

TEST(SpectralUtilsConvertTest, PolarNormIsTheInverseOfCartesianToPolarNorm) {
  // The points cover several quadrants as well as the axes, so losing the sign of y or the side of
  // x would show after the way back.
  const Values xs0 = {1, -2, 0.5, 0, -1};
  const Values ys0 = {0, 3, -0.25, 2, -1};
  WDL_TypedBuf<double> xs = MakeBuf(xs0);
  WDL_TypedBuf<double> ys = MakeBuf(ys0);
  // Both buffers are overwritten: xs receives the normalised angle and ys the radius, such as
  // sqrt(4 + 9) for (-2, 3).
  SpectralUtils::CartesianToPolarNorm(&xs, &ys);
  EXPECT_NEAR(xs.Get()[0], -1.0, 1e-15);  // angle 0
  EXPECT_NEAR(xs.Get()[3], 0.0, 1e-15);   // angle pi/2
  EXPECT_NEAR(ys.Get()[1], std::sqrt(13.0), 1e-15);
  SpectralUtils::PolarNormToCartesian(&xs, &ys);
  ExpectValuesNear(ToVector(xs), xs0, 1e-14);
  ExpectValuesNear(ToVector(ys), ys0, 1e-14);
}

// ---- Bins and frequencies ----

TEST(SpectralUtilsBinsTest, BinFrequencies) {
  // This form counts bins over the full rate: 8 / 4 = 2 per bin, so bin 2 lies at 4. Bins past
  // half the count give -1.
  EXPECT_EQ(SpectralUtils::FftBinToFreq(2, 4, 8.0), 4.0);
  EXPECT_EQ(SpectralUtils::FftBinToFreq(3, 4, 8.0), -1.0);
  // This form spreads the bins over half the rate: 8 / (2 * 4) = 1 per bin, so bin 4 is the last
  // valid one and bin 5 gives -1.
  EXPECT_EQ(SpectralUtils::FftBinToFreq2(4, 4, 8.0), 4.0);
  EXPECT_EQ(SpectralUtils::FftBinToFreq2(5, 4, 8.0), -1.0);
  // Zero bins lead to 0/0, and the NaN is passed on to the caller.
  EXPECT_TRUE(std::isnan(SpectralUtils::FftBinToFreq(0, 0, 8.0)));

  WDL_TypedBuf<double> freqs;
  SpectralUtils::FftFreqs(&freqs, 4, 8.0);
  EXPECT_EQ(ToVector(freqs), (Values{0, 1, 2, 3}));
  // A count that cannot be allocated must leave an empty result, not the four old frequencies.
  SpectralUtils::FftFreqs(&freqs, kUnallocatableDoubles, 8.0);
  EXPECT_EQ(freqs.GetSize(), 0);

  double minFreq = 0, maxFreq = 0, hzPerBin = 0;
  SpectralUtils::MinMaxFftBinFreq(&minFreq, &maxFreq, 8, 16.0);
  EXPECT_EQ(minFreq, 4.0);
  EXPECT_EQ(maxFreq, 6.0);
  // 18 / 9 = 2 per bin, and the maximum 8 is four such bins, 9 / 2 rounded down.
  SpectralUtils::ComputeFreqResolution(&hzPerBin, &maxFreq, 9, 18.0);
  EXPECT_EQ(hzPerBin, 2.0);
  EXPECT_EQ(maxFreq, 8.0);
}

TEST(SpectralUtilsBinsTest, FreqToFftBinSnapsToWholeBins) {
  double t = 99;
  EXPECT_EQ(SpectralUtils::FreqToFftBin(2.0, 4, 8.0, &t), 1);
  EXPECT_EQ(t, 0.0);
  // The small tolerance keeps rounding errors from pushing a frequency into the bin below. The
  // next call is short by 0.5e-8 of a bin, which is too much to snap, so it gives bin 0.
  EXPECT_EQ(SpectralUtils::FreqToFftBin(2.0 - 1e-11, 4, 8.0, nullptr), 1);  // short by 0.5e-11 of a bin
  EXPECT_EQ(SpectralUtils::FreqToFftBin(2.0 - 1e-8, 4, 8.0, nullptr), 0);
  // 3 / 2 = 1.5 bins: index 1 and fraction 0.5.
  EXPECT_EQ(SpectralUtils::FreqToFftBin(3.0, 4, 8.0, &t), 1);
  EXPECT_DOUBLE_EQ(t, 0.5);
  // A rate of 0 makes the position infinite, which no int can hold, so it is capped at INT_MAX.
  // Frequency 0 gives 0/0 instead, and that becomes bin 0.
  EXPECT_EQ(SpectralUtils::FreqToFftBin(1.0, 4, 0.0, nullptr), INT_MAX);
  EXPECT_EQ(SpectralUtils::FreqToFftBin(0.0, 4, 0.0, nullptr), 0);
}

TEST(SpectralUtilsBinsTest, LogScaleBinStaysInZeroToHalf) {
  for (int numBins : {8, 64, 1024}) {
    const double hz = 44100.0 / numBins;
    const int h = numBins / 2;
    EXPECT_EQ(SpectralUtils::LogScaleBin(0, numBins, hz), 0);
    EXPECT_EQ(SpectralUtils::LogScaleBin(h, numBins, hz), h);
    // The loop goes on past h up to numBins, because bins from the upper half must also be mapped
    // to an index within the lower half.
    for (int bin = 0; bin <= numBins; bin++) {
      const int r = SpectralUtils::LogScaleBin(bin, numBins, hz);
      EXPECT_GE(r, 0);
      EXPECT_LE(r, h);
    }
  }
  // Bin 9 is the last one and lies at 90, so the ratio of logarithms is 1 and it maps to the full
  // width, 10 * 10 = 100.
  EXPECT_NEAR(SpectralUtils::LogScaleFreq(9, 10, 10.0), 100.0 * std::log10(90.0) / std::log10(90.0), 1e-12);
}

// ---- Frame shape and phases ----

TEST(SpectralUtilsPhaseTest, FillSecondFftHalfMirrorsTheLowerHalf) {
  // An odd count has no matching halves, and the last value stays as it was.
  WDL_TypedBuf<FftComplex> three = MakeBuf<FftComplex>({{1, 1}, {2, 2}, {3, 3}});
  SpectralUtils::FillSecondFftHalf(&three);
  EXPECT_EQ(three.Get()[2].re, 3.0);

  WDL_TypedBuf<FftComplex> four = MakeBuf<FftComplex>({{1, 1}, {2, 5}, {3, 3}, {4, 4}});
  // The middle bin 2 is set to zero and bin 3 becomes the conjugate of bin 1: {2, 5} gives {2,
  // -5}. Bin 0 has no mirror image and stays.
  SpectralUtils::FillSecondFftHalf(&four);
  EXPECT_EQ(four.Get()[0].im, 1.0);
  EXPECT_EQ(four.Get()[2].re, 0.0);
  EXPECT_EQ(four.Get()[2].im, 0.0);
  EXPECT_EQ(four.Get()[3].re, 2.0);
  EXPECT_EQ(four.Get()[3].im, -5.0);

  WDL_TypedBuf<FftComplex> zeroIm = MakeBuf<FftComplex>({{1, 0}, {2, 0}, {0, 0}, {0, 0}});
  SpectralUtils::FillSecondFftHalf(&zeroIm);
  // Negating 0 gives -0, which compares equal to 0, so the sign bit has to be checked directly.
  EXPECT_TRUE(std::signbit(zeroIm.Get()[3].im));

  WDL_TypedBuf<double> real = MakeBuf<double>({1, 2, 3, 9, 9});
  // The real form also accepts an odd count: half of 5 is 2, so index 2 becomes 0 and index 3
  // copies index 1.
  SpectralUtils::FillSecondFftHalf(&real);
  EXPECT_EQ(ToVector(real), (Values{1, 2, 0, 2, 9}));  // odd count: last value not written
}

TEST(SpectralUtilsPhaseTest, MapToPiWrapsIntoHalfOpenInterval) {
  struct Case {
    double in;
    double out;
  };
  // The interval excludes -pi and includes pi, so both -pi and 3 pi map to pi.
  const Case cases[] = {
      {-kPi, kPi}, {3 * kPi, kPi}, {0.5, 0.5}, {kTwoPi + 0.25, 0.25}, {-kPi - 0.5, kPi - 0.5}};
  for (const Case& c : cases) EXPECT_NEAR(SpectralUtils::MapToPi(c.in), c.out, 1e-12) << c.in;
  WDL_TypedBuf<double> buf = MakeBuf<double>({-kPi, 0.5});
  SpectralUtils::MapToPi(&buf);
  ExpectValuesNear(ToVector(buf), {kPi, 0.5}, 1e-15);
}

TEST(SpectralUtilsPhaseTest, UnwrapPhasesNeverDecrease) {
  WDL_TypedBuf<double> buf = MakeBuf<double>({-0.1, -0.2});
  SpectralUtils::UnwrapPhases(&buf);
  // The first value is lifted above 0, to about 6.18. One turn takes the second to about 6.08,
  // which is still lower, so it needs a second turn.
  ExpectValuesNear(ToVector(buf), {kTwoPi - 0.1, 2 * kTwoPi - 0.2}, 1e-12);
  WDL_TypedBuf<double> rising = MakeBuf<double>({1, 2, 0.5});
  SpectralUtils::UnwrapPhases(&rising);
  ExpectValuesNear(ToVector(rising), {1, 2, 0.5 + kTwoPi}, 1e-12);
  WDL_TypedBuf<double> empty;
  SpectralUtils::UnwrapPhases(&empty);
  EXPECT_EQ(empty.GetSize(), 0);

  double phase = 0.5;
  // One turn gives about 6.78, still below 7, so two turns are added.
  SpectralUtils::UnwrapPhase(&phase, 7.0);
  EXPECT_NEAR(phase, 0.5 + 2 * kTwoPi, 1e-12);
  SpectralUtils::UnwrapPhase(&phase, 1.0);  // already above
  EXPECT_NEAR(phase, 0.5 + 2 * kTwoPi, 1e-12);
}

TEST(SpectralUtilsPhaseTest, UnwrappingEndsForFarOffAndNonFinitePhases) {
  const auto start = std::chrono::steady_clock::now();
  // At this size adding 2 pi is lost in rounding, so stepping turn by turn would never arrive; the
  // number of turns has to be computed at once.
  double phase = -1e300;
  SpectralUtils::UnwrapPhase(&phase, 1e300);
  EXPECT_GE(phase, 1e299);
  double stuck = 0.0;
  // No number of turns reaches infinity, so the phase stays as it was.
  SpectralUtils::UnwrapPhase(&stuck, kInf);
  EXPECT_EQ(stuck, 0.0);

  // NaN and infinity stay in place but do not serve as a reference for later values. -1e10 is
  // therefore lifted above the last finite phase, 1.0, by less than one turn too many.
  WDL_TypedBuf<double> buf = MakeBuf<double>({kNaN, 1.0, kInf, -1e10, 0.5});
  SpectralUtils::UnwrapPhases(&buf);
  EXPECT_TRUE(std::isnan(buf.Get()[0]));
  EXPECT_EQ(buf.Get()[1], 1.0);
  EXPECT_EQ(buf.Get()[2], kInf);
  EXPECT_GE(buf.Get()[3], 1.0);
  EXPECT_LT(buf.Get()[3], 1.0 + kTwoPi);
  EXPECT_GE(buf.Get()[4], buf.Get()[3]);

  WDL_TypedBuf<int> ids;
  SpectralUtils::PhasesToSampleIds(MakeBuf<double>({1e300, -1e300, kNaN, 0.0}), &ids);
  EXPECT_EQ(ids.GetSize(), 4);
  // A step into NaN has no usable size and gives id 0.
  EXPECT_EQ(ids.Get()[2], 0);
  // The limit also catches loops that do end, but only after a very long time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// ---- Sample ids ----

TEST(SpectralUtilsSampleIdTest, SampleIdsFromPhaseSteps) {
  WDL_TypedBuf<int> ids = MakeBuf<int>({7, 7, 7});
  // The first bin has no step before it and gets id 0; the three old ids shrink to one.
  SpectralUtils::PhasesToSampleIds(MakeBuf<double>({0.3}), &ids);
  EXPECT_EQ(ToVector(ids), (std::vector<int>{0}));
  // The step -pi/2 is unwrapped to 3pi/2, three quarters of a turn. Of two bins that is 1.5,
  // truncated to 1; the exact form below keeps the 1.5.
  SpectralUtils::PhasesToSampleIds(MakeBuf<double>({0, -kPi / 2}), &ids);
  EXPECT_EQ(ToVector(ids), (std::vector<int>{0, 1}));

  WDL_TypedBuf<double> exact;
  SpectralUtils::PhasesDiffToSampleIds(MakeBuf<double>({0, -kPi / 2}), &exact);
  ExpectValuesNear(ToVector(exact), {0, 1.5}, 1e-12);

  // Four bins, steps of 3pi/2: s = 3 each; doubled and folded: 6 mod 4 = 2.
  const WDL_TypedBuf<double> phases = MakeBuf<double>({0, -kPi / 2, -kPi, -3 * kPi / 2});
  SpectralUtils::PhasesDiffToSampleIds2(phases, &ids);
  EXPECT_EQ(ToVector(ids), (std::vector<int>{0, 2, 2, 2}));
  // The inverse writes each bin number into the slot named by its id. With ids {0, 3, 3, 3} slots
  // 1 and 2 are never named and stay 0.
  SpectralUtils::PhasesDiffToSampleIdsInv(phases, &ids);
  EXPECT_EQ(ToVector(ids), (std::vector<int>{0, 0, 0, 3}));  // the last bin with id 3 wins
}

TEST(SpectralUtilsSampleIdTest, ComputePhaseDiffsIsTheRateOfChangeOfSampleIds) {
  WDL_TypedBuf<double> result = MakeBuf<double>({9});
  // Four phases against five cannot be compared bin by bin, so the old 9 stays.
  SpectralUtils::ComputePhaseDiffs(&result, MakeBuf<double>({0, 0, 0, 0}), MakeBuf<double>({0, 0, 0, 0, 0}),
                                   1.0);
  EXPECT_EQ(ToVector(result), (Values{9}));
  SpectralUtils::ComputePhaseDiffs(&result, MakeBuf<double>({0, 0}), MakeBuf<double>({0, kPi}), 0.5);
  ExpectValuesNear(ToVector(result), {0, 2}, 1e-12);  // s1 = pi*2/2pi = 1, over dt 0.5
}

// Steps of 2.5 and 1.5 bins (times 2pi/3) give the ids [0, 2, 1].
WDL_TypedBuf<double> SwappingPhases() {
  // Both steps are less than a full turn, so unwrapping adds nothing. The half bins keep the
  // values well away from whole numbers, where rounding could tip the truncation.
  const double p1 = kTwoPi * 2.5 / 3;
  return MakeBuf<double>({0, p1, p1 + kTwoPi * 1.5 / 3});
}

TEST(SpectralUtilsSampleIdTest, MultBySampleIdsAppliesGainsInSampleIdOrderAndDoubles) {
  WDL_TypedBuf<int> ids;
  SpectralUtils::PhasesToSampleIds(SwappingPhases(), &ids);
  // The gains below are worked out for exactly this order, so the test stops here if the ids
  // differ.
  ASSERT_EQ(ToVector(ids), (std::vector<int>{0, 2, 1}));

  WDL_TypedBuf<double> buf = MakeBuf<double>({1, 2, 3});
  // Each bin takes the gain at its id and is then doubled: bin 1 gives 2 * 30 * 2 = 120 and bin 2
  // gives 3 * 20 * 2 = 120.
  SpectralUtils::MultBySampleIds(&buf, SwappingPhases(), MakeBuf<double>({10, 20, 30}));
  EXPECT_EQ(ToVector(buf), (Values{20, 120, 120}));  // bin 1 took gain 30, bin 2 gain 20

  WDL_TypedBuf<double> other = MakeBuf<double>({1, 2, 3});
  // A gain buffer of the wrong size is not applied, not even to bin 0, but the doubling still
  // takes place.
  SpectralUtils::MultBySampleIds(&other, SwappingPhases(), MakeBuf<double>({10}));
  EXPECT_EQ(ToVector(other), (Values{2, 4, 6}));

  WDL_TypedBuf<double> env = MakeBuf<double>({1, 2, 3});
  SpectralUtils::CorrectEnvelopeBySampleIds(&env, SwappingPhases(), MakeBuf<double>({2, 2, 2}), 0);
  EXPECT_EQ(ToVector(env), (Values{8, 16, 24}));  // largest magnitude restored, then times 8
}

TEST(SpectralUtilsSampleIdTest, CorrectEnvelopeDividesAndMultipliesAtSampleIds) {
  const WDL_TypedBuf<double> phases = MakeBuf<double>({0, 0, 0});  // all ids 0
  WDL_TypedBuf<double> magns = MakeBuf<double>({1, 2, 1e-7});
  // All bins read the envelope at id 0, where it is 0, so 1 and 2 become 0. The tiny 1e-7 is
  // passed through unchanged.
  SpectralUtils::CorrectEnvelope(&magns, phases, MakeBuf<double>({0, 5, 5}), nullptr);
  EXPECT_EQ(ToVector(magns), (Values{0, 0, 1e-7}));

  magns = MakeBuf<double>({1, 2, 3});
  const WDL_TypedBuf<double> gain = MakeBuf<double>({-3});
  // One envelope value and one gain are enough, since id 0 lies inside both. The gain counts by
  // its magnitude: 1 / 2 * 3 = 1.5.
  SpectralUtils::CorrectEnvelope(&magns, phases, MakeBuf<double>({2}), &gain);
  EXPECT_EQ(ToVector(magns), (Values{1.5, 3, 4.5}));

  magns = MakeBuf<double>({1, 2});
  SpectralUtils::CorrectEnvelope(&magns, phases, WDL_TypedBuf<double>(), nullptr);  // ids outside: unchanged
  EXPECT_EQ(ToVector(magns), (Values{1, 2}));
  SpectralUtils::CorrectEnvelope(&magns, MakeBuf<double>({0}), MakeBuf<double>({2}), nullptr);  // refused
  EXPECT_EQ(ToVector(magns), (Values{1, 2}));

  WDL_TypedBuf<FftComplex> frame = MakeBuf<FftComplex>({{4, 0}, {0, 2}});
  // The first envelope divides and the second multiplies, so the magnitudes are halved while the
  // phases stay: 4 remains real and 2i remains imaginary. Both envelopes may be longer than the
  // frame.
  SpectralUtils::CorrectEnvelope(&frame, MakeBuf<double>({2, 2, 2, 2}), MakeBuf<double>({1, 1, 1, 1}));
  ASSERT_EQ(frame.GetSize(), 2);
  EXPECT_NEAR(frame.Get()[0].re, 2.0, 1e-15);
  EXPECT_NEAR(frame.Get()[1].im, 1.0, 1e-15);
}

// ---- Axis re-mapping ----

TEST(SpectralUtilsRemapTest, LinearToDBScaleDrawsFromInsideTheInput) {
  WDL_TypedBuf<double> buf;
  buf.Resize(16);
  // The ramp is linear, so an interpolated output shows the position it was read from, at half
  // scale.
  for (int i = 0; i < 16; i++) buf.Get()[i] = i * 0.5;
  WDL_TypedBuf<double> result;
  SpectralUtils::LinearToDBScale(&result, buf, 0.001, 1.0);
  ASSERT_EQ(result.GetSize(), 16);
  EXPECT_NEAR(result.Get()[0], buf.Get()[0], 1e-9);
  // Interpolating between neighbours cannot leave the range 0 to 7.5; a value outside it would
  // mean a read beyond the input.
  for (double v : ToVector(result)) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 7.5);
  }
  SpectralUtils::LinearToDBScale(&result, WDL_TypedBuf<double>(), 0.001, 1.0);
  EXPECT_EQ(result.GetSize(), 0);
}

TEST(SpectralUtilsRemapTest, LogScalesKeepOldOrZeroValuesOutsideTheFrame) {
  WDL_TypedBuf<double> result = MakeBuf<double>({5, 6});
  // With 0 Hz per bin no usable position exists. The result still grows to three slots: 5 and 6
  // are kept and the new slot is 0.
  SpectralUtils::LinearToLogScale(&result, MakeBuf<double>({1, 2, 3}), 0.0);
  EXPECT_EQ(ToVector(result), (Values{5, 6, 0}));

  const WDL_TypedBuf<double> ramp = MakeBuf<double>({0, 1, 2, 3});
  SpectralUtils::LinearToLogScale(&result, ramp, 1000.0);
  // x = 10^(i*log10(3000)/4)/3000*4: the ramp reads back its positions.
  ASSERT_EQ(result.GetSize(), 4);
  for (int i = 0; i < 4; i++) {
    // 3000 is the frequency of the last bin, 3 * 1000. Position 0 is 4 / 3000, about 0.0013, not
    // exactly 0.
    const double x = std::pow(10.0, i * std::log10(3000.0) / 4) / 3000.0 * 4;
    EXPECT_NEAR(result.Get()[i], x, 1e-12) << i;
  }
  SpectralUtils::LogToLinearScale(&result, ramp, 1000.0);
  // i = 0 reads position 0; the others lie at 4*log10(i*1000)/log10(3000) >= 3: kept.
  EXPECT_EQ(result.Get()[0], 0.0);
}

}  // namespace
