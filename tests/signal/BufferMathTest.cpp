/*
 * Checks the buffer arithmetic, decibel conversions, clipping, interpolation and fades of
 * BufferMath against small literal arrays. Most tests are tables whose rows pair a lambda calling
 * one function with the values it must produce. In-place operations go through RunInPlaceCases,
 * which loads a row's input into a buffer, applies the lambda and compares the outcome. Functions
 * with a separate result mostly start from a buffer or array filled with a marker such as 9 or -9,
 * so stale contents show up in the comparison. Tests share constants and helpers but no mutable
 * state, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "signal/BufferMath.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

using Values = std::vector<double>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Of the element-wise comparisons; NaN and infinities must match exactly.
constexpr double kTolerance = 1e-12;

struct InPlaceCase {
  const char* name;
  // A std::function rather than a plain function pointer, because some rows capture locals of
  // their test by reference.
  std::function<void(WDL_TypedBuf<double>*)> op;
  Values input;
  Values expected;
};

void RunInPlaceCases(const std::vector<InPlaceCase>& cases) {
  for (const InPlaceCase& c : cases) {
    // Each row gets its own buffer, so values changed by one operation can't reach the next.
    WDL_TypedBuf<double> buf = MakeBuf(c.input);
    c.op(&buf);
    ExpectValuesNear(ToVector(buf), c.expected, kTolerance, c.name);
  }
}

using WBuf = WDL_TypedBuf<double>;

}  // namespace

TEST(BufferMathTest, InPlaceOperationsWithAConstant) {
  // The root rows separate three treatments of negative input. ApplyInvPow of -8 gives NaN,
  // ApplyInvPowSigned takes the root of the magnitude and restores the sign (-8 becomes -2), and
  // ApplySqrt leaves -4 as it is. Round takes a number of decimal places, so 2 turns 1.23456 into
  // 1.23 and -2 turns 1234.5 into 1200. The raw MultValue row passes a count of 1, so the second
  // value must stay -2.
  RunInPlaceCases({
      {"square", [](WBuf* b) { BufferMath::ComputeSquare(b); }, {1, -2, 3}, {1, 4, 9}},
      {"add value", [](WBuf* b) { BufferMath::AddValue(b, 2); }, {1, -2}, {3, 0}},
      {"mult value", [](WBuf* b) { BufferMath::MultValue(b, 3); }, {1, -2}, {3, -6}},
      {"mult value raw", [](WBuf* b) { BufferMath::MultValue(b->Get(), 1, 3); }, {1, -2}, {3, -2}},
      {"pow", [](WBuf* b) { BufferMath::ApplyPow(b, 2); }, {2, -3}, {4, 9}},
      {"inv pow", [](WBuf* b) { BufferMath::ApplyInvPow(b, 3); }, {8, 27}, {2, 3}},
      {"inv pow of negative", [](WBuf* b) { BufferMath::ApplyInvPow(b, 3); }, {-8}, {kNaN}},
      {"inv pow signed", [](WBuf* b) { BufferMath::ApplyInvPowSigned(b, 3); }, {-8, 8, 0}, {-2, 2, 0}},
      {"sqrt", [](WBuf* b) { BufferMath::ApplySqrt(b); }, {4, 0, -4, kNaN}, {2, 0, -4, kNaN}},
      {"abs", [](WBuf* b) { BufferMath::ComputeAbs(b); }, {-2, 3, -kInf}, {2, 3, kInf}},
      {"round",
       [](WBuf* b) { BufferMath::Round(b->Get(), b->GetSize(), 2); },
       {1.23456, -2.345},
       {1.23, -2.35}},
      {"round to hundreds", [](WBuf* b) { BufferMath::Round(b->Get(), b->GetSize(), -2); }, {1234.5}, {1200}},
      {"square empty", [](WBuf* b) { BufferMath::ComputeSquare(b); }, {}, {}},
  });
}

TEST(BufferMathTest, AbsClearsTheSignOfNegativeZero) {
  WDL_TypedBuf<double> buf = MakeBuf({-0.0});
  BufferMath::ComputeAbs(&buf);
  EXPECT_FALSE(std::signbit(buf.Get()[0]));
}

// The buffer being changed keeps its size, and with unequal lengths the additions, subtraction and
// MultValues cover just the common leading part: adding {10, 20} to {1, 2, 3, 4} leaves 3 and 4
// alone. MultValues2 instead does nothing at all when the sizes differ.
TEST(BufferMathTest, InPlaceOperationsWithASecondBuffer) {
  const double raw[4] = {10, 20, 30, 40};
  // The ratio rows multiply by the first argument over the second and clamp to [-1, 1]: 0.25 * 2 /
  // 1 is 0.5, while 2 * 4 / 1 is 8 and becomes 1. A denominator of 1e-15 gives 0, although the
  // plain quotient would be huge and clamp to 1.
  RunInPlaceCases({
      {"add raw", [&](WBuf* b) { BufferMath::AddValues(b, raw); }, {1, 2, 3}, {11, 22, 33}},
      {"add shorter",
       [](WBuf* b) {
         BufferMath::AddValues(b, MakeBuf({10, 20}));
       },
       {1, 2, 3, 4},
       {11, 22, 3, 4}},
      {"add longer",
       [](WBuf* b) {
         BufferMath::AddValues(b, MakeBuf({10, 20, 30}));
       },
       {1, 2},
       {11, 22}},
      {"add2",
       [](WBuf* b) {
         BufferMath::AddValues2(b, MakeBuf({10, 20, 30}));
       },
       {1, 2},
       {11, 22}},
      {"subtract",
       [](WBuf* b) {
         BufferMath::SubtractValues(b, MakeBuf({10, 20, 30}));
       },
       {1, 2},
       {-9, -18}},
      {"mult",
       [](WBuf* b) {
         BufferMath::MultValues(b, MakeBuf({10, 20, 30}));
       },
       {1, 2},
       {10, 40}},
      {"mult2 equal sizes",
       [](WBuf* b) {
         BufferMath::MultValues2(b, MakeBuf({10, 20}));
       },
       {1, 2},
       {10, 40}},
      {"mult2 sizes differ",
       [](WBuf* b) {
         BufferMath::MultValues2(b, MakeBuf({10, 20, 30, 40}));
       },
       {1, 2, 3},
       {1, 2, 3}},
      {"resample shorter",
       [](WBuf* b) {
         // Resampling picks the nearest earlier value without blending. Four elements over two
         // values use indexes 0, 0, 1, 1, hence 2, 2, 3, 3.
         BufferMath::MultValuesResample(b, MakeBuf({2, 3}));
       },
       {1, 1, 1, 1},
       {2, 2, 3, 3}},
      {"resample longer",
       [](WBuf* b) {
         // Two elements over four values step by two and use indexes 0 and 2, so 3 and 5 are
         // skipped.
         BufferMath::MultValuesResample(b, MakeBuf({2, 3, 4, 5}));
       },
       {1, 1},
       {2, 4}},
      {"resample empty values", [](WBuf* b) { BufferMath::MultValuesResample(b, WBuf()); }, {1, 1}, {1, 1}},
      {"ratio clamped to 1",
       [](WBuf* b) { BufferMath::MultRatioClamped(b, MakeBuf({4}), MakeBuf({1})); },
       {2},
       {1}},
      {"ratio clamped to -1",
       [](WBuf* b) { BufferMath::MultRatioClamped(b, MakeBuf({4}), MakeBuf({1})); },
       {-2},
       {-1}},
      {"ratio inside",
       [](WBuf* b) { BufferMath::MultRatioClamped(b, MakeBuf({2}), MakeBuf({1})); },
       {0.25},
       {0.5}},
      {"ratio of tiny num",
       [](WBuf* b) { BufferMath::MultRatioClamped(b, MakeBuf({1e-16}), MakeBuf({1})); },
       {2},
       {0}},
      {"ratio at the floor",
       [](WBuf* b) { BufferMath::MultRatioClamped(b, MakeBuf({1}), MakeBuf({1e-15})); },
       {2},
       {0}},
  });
}

// The size comes from the first input, even if the second is longer. ComputeDiff subtracts the
// first input from the second, so {1, 2} and {5, 7, 100} give {4, 5}. The checked forms want equal
// sizes and otherwise leave the result as it was, which is why their mismatch rows expect the four
// nines.
TEST(BufferMathTest, ResultFormsTakeTheSizeOfTheirReferenceInput) {
  struct Case {
    const char* name;
    std::function<void(WBuf*)> op;
    Values expected;
  };
  const WBuf a = MakeBuf({1, 2});
  // The extra 100 would be easy to spot if a function went past the length of a.
  const WBuf b = MakeBuf({5, 7, 100});
  ChannelBufferList list;
  list.push_back(MakeBuf({1, 2}));
  // The average list is sized by its first buffer, so the 9 here is dropped. The averages are (1 +
  // 2 + 6) / 3 = 3 and (2 + 4 + 0) / 3 = 2.
  list.push_back(MakeBuf({2, 4, 9}));
  list.push_back(MakeBuf({6, 0}));
  const std::vector<Case> cases = {
      {"add buffers checked",
       [&](WBuf* r) {
         BufferMath::AddBuffersChecked(a, MakeBuf({5, 7}), r);
       },
       {6, 9}},
      {"add buffers checked sizes differ",
       [&](WBuf* r) { BufferMath::AddBuffersChecked(a, b, r); },
       {9, 9, 9, 9}},
      {"mult buffers checked",
       [&](WBuf* r) {
         BufferMath::MultBuffersChecked(a, MakeBuf({5, 7}), r);
       },
       {5, 14}},
      {"mult buffers checked sizes differ",
       [&](WBuf* r) { BufferMath::MultBuffersChecked(b, a, r); },
       {9, 9, 9, 9}},
      {"add values", [&](WBuf* r) { BufferMath::AddValues(r, a, b); }, {6, 9}},
      {"diff", [&](WBuf* r) { BufferMath::ComputeDiff(r, a, b); }, {4, 5}},
      {"diff2",
       [&](WBuf* r) {
         BufferMath::ComputeDiff2(r, MakeBuf({1, 2, 50}), MakeBuf({5, 7}));
       },
       {4, 5}},
      {"average", [&](WBuf* r) { BufferMath::AverageValues(r, a, b); }, {3, 4.5}},
      {"average list", [&](WBuf* r) { BufferMath::AverageValues(r, list); }, {3, 2}},
      {"average empty list",
       [&](WBuf* r) { BufferMath::AverageValues(r, ChannelBufferList()); },
       {9, 9, 9, 9}},
      {"interp", [&](WBuf* r) { BufferMath::Interp(r, a, b, 0.25); }, {2, 3.25}},
      {"amp to dB",
       [&](WBuf* r) {
         // An amplitude of 1 is 0 dB. Zero lies below the 1e-15 threshold and takes the given
         // minimum of -60 instead of the logarithm.
         BufferMath::AmpToDB(r, MakeBuf({1, 0}), 1e-15, -60);
       },
       {0, -60}},
      {"amp to dB without threshold",
       [&](WBuf* r) {
         // With no threshold, zero goes through the logarithm and becomes minus infinity.
         BufferMath::AmpToDB(r, MakeBuf({1, 0}));
       },
       {0, -kInf}},
      {"amp to norm dB",
       [&](WBuf* r) {
         // The normalized form maps -60 dB to 0 and 0 dB to 1. For 0.5 that is (-6.0206 + 60) /
         // 60, about 0.89966.
         BufferMath::AmpToNormDB(r, MakeBuf({1, 0.5, 0}), 1e-15, -60);
       },
       {1, 0.8996566681120063, 0}},
      {"diff of empty", [&](WBuf* r) { BufferMath::ComputeDiff(r, WBuf(), b); }, {}},
  };
  for (const Case& c : cases) {
    // Four elements are more than the resized results here need, so each of those functions has to
    // shrink the result as well as fill it.
    WBuf result = MakeBuf({9, 9, 9, 9});
    c.op(&result);
    ExpectValuesNear(ToVector(result), c.expected, kTolerance, c.name);
  }
}

TEST(BufferMathTest, ComplexDiffAndInterpWorkOnBothParts) {
  const std::vector<FftComplex> v0 = {{1, 2}, {3, -4}};
  const std::vector<FftComplex> v1 = {{5, 5}, {0, 0}, {7, 7}};
  struct Case {
    const char* name;
    std::function<void(WDL_TypedBuf<FftComplex>*)> op;
    std::vector<FftComplex> expected;
  };
  // With v0 as the size reference, the (7, 7) in v1 is ignored. The first difference is (5 - 1, 5
  // - 2) = (4, 3), and halfway interpolation gives ((1 + 5) / 2, (2 + 5) / 2) = (3, 3.5).
  const std::vector<Case> cases = {
      {"diff",
       [&](WDL_TypedBuf<FftComplex>* r) { BufferMath::ComputeDiff(r, MakeBuf(v0), MakeBuf(v1)); },
       {{4, 3}, {-3, 4}}},
      {"diff of lists",
       [&](WDL_TypedBuf<FftComplex>* r) { BufferMath::ComputeDiff(r, v0, v1); },
       {{4, 3}, {-3, 4}}},
      {"interp",
       [&](WDL_TypedBuf<FftComplex>* r) { BufferMath::Interp(r, MakeBuf(v0), MakeBuf(v1), 0.5); },
       {{3, 3.5}, {1.5, -2}}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<FftComplex> result = MakeBuf<FftComplex>({{9, 9}, {9, 9}, {9, 9}, {9, 9}});
    c.op(&result);
    // This must be an ASSERT: the loop below indexes the result by the expected size and would
    // read past the end of a shorter one.
    ASSERT_EQ(result.GetSize(), static_cast<int>(c.expected.size())) << c.name;
    for (size_t i = 0; i < c.expected.size(); i++) {
      EXPECT_EQ(result.Get()[i].re, c.expected[i].re) << c.name << " index " << i;
      EXPECT_EQ(result.Get()[i].im, c.expected[i].im) << c.name << " index " << i;
    }
  }
}

// The input list alone takes 2 GiB of memory while this test runs, which matters on small
// machines.
TEST(BufferMathTest, ResultThatCannotBeSizedEndsEmpty) {
  // 2^27 complex values are 2^31 bytes, one more than a buffer can hold.
  const std::vector<FftComplex> huge(size_t{1} << 27);
  // Starts with one element, so a final size of 0 proves that the old contents were dropped and
  // not just left in place.
  WDL_TypedBuf<FftComplex> result = MakeBuf<FftComplex>({{9, 9}});
  BufferMath::ComputeDiff(&result, huge, std::vector<FftComplex>());
  EXPECT_EQ(result.GetSize(), 0);
}

// Each operation first runs with a separate result to get the reference values, then with the
// result aliasing the first input, then the second. Both inputs have three values, so the checked
// form does its work and an aliased buffer keeps its length.
TEST(BufferMathTest, ResultMayBeOneOfItsInputs) {
  struct Case {
    const char* name;
    // The fixed parameter order lets one loop alias either input; the MultBuffersChecked row
    // reorders the arguments, since that function takes its result last.
    std::function<void(WBuf* result, const WBuf& in0, const WBuf& in1)> op;
  };
  const std::vector<Case> cases = {
      {"add values", [](WBuf* r, const WBuf& x, const WBuf& y) { BufferMath::AddValues(r, x, y); }},
      {"diff", [](WBuf* r, const WBuf& x, const WBuf& y) { BufferMath::ComputeDiff(r, x, y); }},
      {"average", [](WBuf* r, const WBuf& x, const WBuf& y) { BufferMath::AverageValues(r, x, y); }},
      {"interp", [](WBuf* r, const WBuf& x, const WBuf& y) { BufferMath::Interp(r, x, y, 0.3); }},
      {"mult checked",
       [](WBuf* r, const WBuf& x, const WBuf& y) { BufferMath::MultBuffersChecked(x, y, r); }},
  };
  for (const Case& c : cases) {
    const WBuf x = MakeBuf({1, -2, 3.5});
    const WBuf y = MakeBuf({4, 8, -1});
    WBuf expected;
    c.op(&expected, x, y);
    // Aliasing is done on copies, because x and y are both needed unchanged by the second run.
    WBuf first = x;
    c.op(&first, first, y);
    ExpectValuesNear(ToVector(first), ToVector(expected), kTolerance,
                     std::string(c.name) + " as first input");
    WBuf second = y;
    c.op(&second, x, second);
    ExpectValuesNear(ToVector(second), ToVector(expected), kTolerance,
                     std::string(c.name) + " as second input");
  }
}

TEST(BufferMathTest, InPlaceDecibelFormsEqualTheResultForms) {
  // Includes zero, a negative amplitude, a value exactly at the 1e-15 threshold and NaN, the
  // inputs where two separately written loops are most likely to disagree. The test states no
  // expected decibels, only that both forms agree.
  const Values amps = {1, 0.5, 0, -2, 1e-15, kNaN};
  WBuf expected;
  BufferMath::AmpToDB(&expected, MakeBuf(amps), 1e-15, -60);
  WBuf inPlace = MakeBuf(amps);
  BufferMath::AmpToDB(&inPlace, 1e-15, -60);
  ExpectValuesNear(ToVector(inPlace), ToVector(expected), kTolerance, "amp to dB");

  BufferMath::AmpToNormDB(&expected, MakeBuf(amps), 1e-15, -60);
  // The buffer holds decibels after the previous conversion, so the amplitudes must be loaded
  // again.
  inPlace = MakeBuf(amps);
  BufferMath::AmpToNormDB(&inPlace, 1e-15, -60);
  ExpectValuesNear(ToVector(inPlace), ToVector(expected), kTolerance, "amp to norm dB");
}

// Normalized 0.5 with a minimum of -60 is -30 dB, an amplitude of about 0.0316.
TEST(BufferMathTest, DecibelToAmplitudeFormsUseTheAmplitudeFactor) {
  RunInPlaceCases({
      {"dB to amp", [](WBuf* b) { BufferMath::DBToAmp(b); }, {0, 20}, {1, 9.999999999999545}},
      {"norm dB to amp",
       [](WBuf* b) { BufferMath::NormDBToAmp(b, 0.0, -60); },
       {1, 0.5, 0},
       {1, 0.031622776601685956, 0.001000000000000137}},
  });
  WBuf buf = MakeBuf({0});
  BufferMath::NormDBToAmp(&buf, 0.0, -60);
  // Compared exactly on purpose: this value differs from 0.001 by about 1.4e-16, far below
  // kTolerance, so the table above would accept either.
  EXPECT_EQ(buf.Get()[0], 0.001000000000000137);
}

TEST(BufferMathTest, ClippingAndThresholds) {
  // Inverted ranges collapse to one value. Clip with 3 and 1 gives its upper bound 1 everywhere,
  // while ClipSymmetric with -1 has the bounds 1 and -1 and gives the lower one, 1. Both
  // thresholds zero what is below the limit and keep a value equal to it; the relative limit is a
  // fraction of the maximum, here 0.5 * 4 = 2. ReplaceValue also matches the double just above
  // 0.5.
  RunInPlaceCases({
      {"clip max", [](WBuf* b) { BufferMath::ClipMax(b, 2); }, {-5, 2, 5}, {-5, 2, 2}},
      {"clip max2", [](WBuf* b) { BufferMath::ClipMax2(b, 2); }, {-5, 2, 5}, {-5, 2, 2}},
      {"clip min", [](WBuf* b) { BufferMath::ClipMin(b, 2); }, {-5, 2, 5}, {2, 2, 5}},
      {"clip symmetric", [](WBuf* b) { BufferMath::ClipSymmetric(b, 2); }, {-5, 1, 5}, {-2, 1, 2}},
      {"clip symmetric negative", [](WBuf* b) { BufferMath::ClipSymmetric(b, -1); }, {-5, 1, 5}, {1, 1, 1}},
      {"clip", [](WBuf* b) { BufferMath::Clip(b, 0, 2); }, {-5, 1, 5}, {0, 1, 2}},
      {"clip inverted range", [](WBuf* b) { BufferMath::Clip(b, 3, 1); }, {-5, 2, 5}, {1, 1, 1}},
      {"threshold", [](WBuf* b) { BufferMath::ThresholdMin(b, 2); }, {1, 2}, {0, 2}},
      {"relative threshold", [](WBuf* b) { BufferMath::ThresholdMinRel(b, 0.5); }, {1, 4, 2}, {0, 4, 2}},
      {"relative threshold empty", [](WBuf* b) { BufferMath::ThresholdMinRel(b, 0.5); }, {}, {}},
      {"replace", [](WBuf* b) { BufferMath::ReplaceValue(b, 0.5, 9); }, {0.5, 0.5 + 1e-16, 0.6}, {9, 9, 0.6}},
  });
}

TEST(BufferMathTest, RawInterpAndFourCornerInterp) {
  const double b0[2] = {1, 2};
  const double b1[2] = {3, 6};
  double result[2] = {0, 0};
  BufferMath::Interp(result, b0, b1, 2, 0.5);
  EXPECT_EQ(result[0], 2);
  EXPECT_EQ(result[1], 4);

  // Corners (0, 0), (0, 1), (1, 0), (1, 1).
  const WBuf corners[4] = {MakeBuf({1, 1}), MakeBuf({2, 2}), MakeBuf({3, 3}), MakeBuf({4, 4})};
  struct Case {
    double u, v, expected;
  };
  // The corner index works out as 2 * u + v at the ends, so u = 1, v = 0 selects the third buffer.
  // The centre weighs all four equally: (1 + 2 + 3 + 4) / 4 = 2.5.
  for (const Case& c : std::vector<Case>{{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {1, 1, 4}, {0.5, 0.5, 2.5}}) {
    WBuf out = MakeBuf({9, 9, 9});
    BufferMath::Interp2D(&out, corners, c.u, c.v);
    ExpectValuesNear(ToVector(out), {c.expected, c.expected}, kTolerance, "interp2D");
  }
}

// The gain at index i is start + i * (end - start) / (n - 1). A single sample would make that
// divisor zero, and it takes the start gain: 5 * 2 = 10.
TEST(BufferMathTest, GainRampRunsFromStartToEndGain) {
  RunInPlaceCases({
      {"four", [](WBuf* b) { BufferMath::ApplyGainRamp(b, 0, 3); }, {1, 1, 1, 1}, {0, 1, 2, 3}},
      {"one", [](WBuf* b) { BufferMath::ApplyGainRamp(b, 2, 5); }, {5}, {10}},
      {"empty", [](WBuf* b) { BufferMath::ApplyGainRamp(b, 2, 5); }, {}, {}},
  });
}

TEST(BufferMathTest, FadeGainsFollowTheRamp) {
  // With an input of ones the output is the gain itself.
  const Values ones(5, 1.0);
  struct Case {
    double startPos, endPos;
    bool fadeIn;
    Values expected;
  };
  // Sample i of 5 sits at position i / 4, and the gain rises linearly from startPos to endPos and
  // is held at 0 or 1 outside them. For 0.25 to 0.75 the middle sample gets (0.5 - 0.25) / 0.5 =
  // 0.5. A fade-out is one minus that gain.
  const std::vector<Case> cases = {
      {0, 1, true, {0, 0.25, 0.5, 0.75, 1}},
      {0.5, 0.5, true, {0, 0, 1, 1, 1}},  // a zero-length fade is a step
      {0, 1, false, {1, 0.75, 0.5, 0.25, 0}},
      {0.25, 0.75, true, {0, 0, 0.5, 1, 1}},
  };
  for (const Case& c : cases) {
    WBuf buf = MakeBuf(ones);
    BufferMath::Fade(&buf, c.startPos, c.endPos, c.fadeIn);
    ExpectValuesNear(ToVector(buf), c.expected, kTolerance, "buffer fade");
    Values raw = ones;
    BufferMath::Fade(raw.data(), 5, c.startPos, c.endPos, c.fadeIn);
    ExpectValuesNear(raw, c.expected, kTolerance, "raw fade");
  }
}

TEST(BufferMathTest, CrossFadesIntoAResultArray) {
  // Fading from zeros to ones makes each output equal to the weight of the second buffer.
  const WBuf zeros = MakeBuf(Values(5, 0.0));
  const WBuf ones = MakeBuf(Values(5, 1.0));
  struct Case {
    const char* name;
    std::function<void(double*)> op;
    Values expected;
  };
  const std::vector<Case> cases = {
      {"fade", [&](double* r) { BufferMath::Fade(zeros, ones, r, 0, 1); }, {0, 0.25, 0.5, 0.75, 1}},
      // scale n: the last sample never reaches endT
      {"fade with weights",
       [&](double* r) { BufferMath::Fade(zeros, ones, r, 0, 1, 0, 1); },
       {0, 0.2, 0.4, 0.6, 0.8}},
      {"fade with raised weights",
       [&](double* r) { BufferMath::Fade(zeros, ones, r, 0, 1, 0.5, 1); },
       {0.5, 0.6, 0.7, 0.8, 0.9}},
  };
  for (const Case& c : cases) {
    // The function receives just a pointer, so the caller must provide as many elements as the
    // input buffers hold.
    Values result(5, -9.0);
    c.op(result.data());
    ExpectValuesNear(result, c.expected, kTolerance, c.name);
  }

  double one = -9;
  BufferMath::Fade(MakeBuf({2}), MakeBuf({7}), &one, 0, 1);
  EXPECT_EQ(one, 7);  // a one-sample fade is all buf1
  double untouched = -9;
  BufferMath::Fade(WBuf(), ones, &untouched, 0, 1);
  EXPECT_EQ(untouched, -9);
}

TEST(BufferMathTest, FadeRangeChangesOnlyItsIndexRange) {
  struct Case {
    bool fadeIn;
    double startPos, endPos;
    Values expected;
  };
  // The range limits which samples are written but doesn't rescale the fade, which still spans 0
  // to 1. With 0.2 to 0.8, indexes 1 to 3 get 0.25, 0.5 and 0.75, and index 4 keeps its 0 although
  // the full fade would make it 1. A reversed range writes nothing.
  const std::vector<Case> cases = {
      {true, 0.2, 0.8, {0, 0.25, 0.5, 0.75, 0}},
      {false, 0.2, 0.8, {0, 0.75, 0.5, 0.25, 0}},
      {true, -1, 2, {0, 0.25, 0.5, 0.75, 1}},  // positions clamped to [0, 1]
      {true, 0.8, 0.2, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    WBuf buf0 = MakeBuf(Values(5, 0.0));
    BufferMath::FadeRange(&buf0, MakeBuf(Values(5, 1.0)), 0, 1, c.fadeIn, c.startPos, c.endPos);
    ExpectValuesNear(ToVector(buf0), c.expected, kTolerance, "fade range");
  }
}

// The bounds are sample indexes, not positions from 0 to 1. Samples after the end keep their
// value, so {1, 1, 0.5, 0, 1} ends in 1. Bounds outside the buffer are clamped to its first and
// last index before the slope is computed, and equal bounds change nothing.
TEST(BufferMathTest, FadeOutGoesFromOneAtStartToZeroAtEnd) {
  const Values ones(5, 1.0);
  RunInPlaceCases({
      {"1 to 3", [](WBuf* b) { BufferMath::FadeOut(b, 1, 3); }, ones, {1, 1, 0.5, 0, 1}},
      {"3 to 3", [](WBuf* b) { BufferMath::FadeOut(b, 3, 3); }, ones, ones},
      {"clamped", [](WBuf* b) { BufferMath::FadeOut(b, -2, 10); }, ones, {1, 0.75, 0.5, 0.25, 0}},
      {"empty", [](WBuf* b) { BufferMath::FadeOut(b, 0, 3); }, {}, {}},
  });
}

TEST(BufferMathTest, TwoSidedCrossFadeReturnsToTheFirstBuffer) {
  struct Case {
    double startPos, endPos;
    Values expected;
  };
  // With 8 samples, i / 7 is the position and the rise over 0 to 0.5 gives 2 * i / 7, mirrored in
  // the second half. With zero-length fades the first sample is already fully the second buffer,
  // yet the last returns to the first.
  const std::vector<Case> cases = {
      {0, 0.5, {0, 2.0 / 7, 4.0 / 7, 6.0 / 7, 6.0 / 7, 4.0 / 7, 2.0 / 7, 0}},
      {0, 0, {1, 1, 1, 1, 1, 1, 1, 0}},
  };
  const Values zeros(8, 0.0);
  const Values ones(8, 1.0);
  for (const Case& c : cases) {
    WBuf buf0 = MakeBuf(zeros);
    BufferMath::CrossFadeTwoSided(&buf0, MakeBuf(ones), c.startPos, c.endPos);
    ExpectValuesNear(ToVector(buf0), c.expected, kTolerance, "buffer form");
    Values raw = zeros;
    BufferMath::CrossFadeTwoSided(raw.data(), ones.data(), 8, c.startPos, c.endPos);
    ExpectValuesNear(raw, c.expected, kTolerance, "raw form");
  }
}

// The raw form works on copies of both arrays, so arrays that overlap give
// what the buffer form gives on separate copies of them.
TEST(BufferMathTest, TwoSidedCrossFadeOfOverlappingArraysWorksOnCopies) {
  struct Case {
    const char* name;
    int buf0At, buf1At;
  };
  const Case cases[] = {{"second array one before", 1, 0},
                        {"second array three before", 3, 0},
                        {"second array one after", 0, 1},
                        {"same array", 0, 0}};
  const int n = 8;
  for (const Case& c : cases) {
    // Eleven values fit a window of 8 at the largest offset, 3. The array is rebuilt per case
    // because the raw call overwrites part of it.
    Values data = {3, -1, 4, 1, -5, 9, 2, -6, 5, 3, -5};
    // The expected values must be computed from copies of both windows before the raw call changes
    // data.
    WBuf expected = MakeBuf(Values(data.begin() + c.buf0At, data.begin() + c.buf0At + n));
    BufferMath::CrossFadeTwoSided(
        &expected, MakeBuf(Values(data.begin() + c.buf1At, data.begin() + c.buf1At + n)), 0.1, 0.4);
    BufferMath::CrossFadeTwoSided(data.data() + c.buf0At, data.data() + c.buf1At, n, 0.1, 0.4);
    ExpectValuesNear(Values(data.begin() + c.buf0At, data.begin() + c.buf0At + n), ToVector(expected),
                     kTolerance, c.name);
  }
}
