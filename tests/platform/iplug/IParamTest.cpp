// The kit's parameter: bounds, normalised mapping, decibels and display texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/iplug/IParam.h"

namespace {

// The range -60 to 60 is symmetric about the default 0, so the default sits at 0.5 normalised. The
// caller must delete the result.
IParam* MakeGain() {
  auto* param = new IParam();
  param->InitDouble("Gain", 0.0, -60.0, 60.0, 0.1, "dB", "", 1.0);
  return param;
}

// The false says that the value is plain, not normalised. The text is copied into the returned
// string before the buffer goes away.
std::string Display(const IParam& param, double plain) {
  char text[kMaxParamLen];
  param.GetDisplayForHost(plain, false, text);
  return text;
}

TEST(IParamTest, PlainValuesAreBoundedAndNaNIsIgnored) {
  IParam* gain = MakeGain();
  struct Case {
    double set, value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The order of the rows matters: the NaN row expects -60 because that is what the row before it
  // left in the parameter.
  const Case cases[] = {{12.5, 12.5}, {100.0, 60.0}, {-100.0, -60.0},
                        {inf, 60.0},  {-inf, -60.0}, {std::nan(""), -60.0}};
  for (const Case& c : cases) {
    gain->Set(c.set);
    EXPECT_EQ(gain->Value(), c.value) << c.set;
  }
  delete gain;
}

TEST(IParamTest, NormalisedValuesMapLinearlyAtShapeOneAndAreBounded) {
  IParam* gain = MakeGain();
  struct Case {
    double normalized, plain;
  };
  // The range is 120 wide, so 0.75 gives -60 + 0.75 * 120 = 30. Inputs outside 0 to 1 are held to
  // the ends, both when stored and when merely converted.
  const Case cases[] = {{0.0, -60.0}, {0.5, 0.0}, {0.75, 30.0}, {1.0, 60.0}, {1.5, 60.0}, {-0.5, -60.0}};
  for (const Case& c : cases) {
    gain->SetNormalized(c.normalized);
    EXPECT_DOUBLE_EQ(gain->Value(), c.plain) << c.normalized;
    EXPECT_DOUBLE_EQ(gain->GetNonNormalized(c.normalized), c.plain);
  }
  EXPECT_DOUBLE_EQ(gain->GetNormalized(30.0), 0.75);
  EXPECT_DOUBLE_EQ(gain->GetDefaultNormalized(), 0.5);
  delete gain;
}

TEST(IParamTest, ShapeBendsTheMappingBothWays) {
  IParam param;
  param.InitDouble("Freq", 0.0, 0.0, 100.0, 1.0, "", "", 2.0);
  // The normalised value is raised to the shape: 0.5 squared is 0.25, times 100 is 25. The way
  // back takes the root.
  EXPECT_DOUBLE_EQ(param.GetNonNormalized(0.5), 25.0);
  EXPECT_DOUBLE_EQ(param.GetNormalized(25.0), 0.5);
  param.SetShape(1.0);
  EXPECT_DOUBLE_EQ(param.GetNonNormalized(0.5), 50.0);
}

TEST(IParamTest, DecibelsBecomeFactorsWithTheKitsConstant) {
  IParam* gain = MakeGain();
  struct Case {
    double dB, factor;
  };
  // The factors are slightly off 0.001 and 1000 because the conversion constant is rounded. An
  // exact power of ten would fail this comparison, which tolerates only a few units in the last
  // place.
  const Case cases[] = {{-60.0, 0.001000000000000137}, {60.0, 999.999999999863}, {0.0, 1.0}};
  for (const Case& c : cases) {
    gain->Set(c.dB);
    EXPECT_DOUBLE_EQ(gain->DBToAmp(), c.factor) << c.dB;
  }
  delete gain;
}

TEST(IParamTest, DisplayShowsTheDecimalsOfTheStep) {
  IParam* gain = MakeGain();
  struct Case {
    double plain;
    const char* text;
  };
  // A step of 0.1 gives one decimal, 0.01 two and 1 none. -0.04 rounds to zero and must lose its
  // minus sign.
  const Case cases[] = {{0.0, "0.0"}, {-6.0, "-6.0"}, {12.34, "12.3"}, {-0.04, "0.0"}, {60.0, "60.0"}};
  for (const Case& c : cases) EXPECT_EQ(Display(*gain, c.plain), c.text) << c.plain;
  IParam fine;
  fine.InitDouble("Fine", 0.0, 0.0, 1.0, 0.01);
  EXPECT_EQ(Display(fine, 0.5), "0.50");
  IParam whole;
  whole.InitDouble("Whole", 0.0, 0.0, 10.0, 1.0);
  EXPECT_EQ(Display(whole, 3.0), "3");
  delete gain;
}

TEST(IParamTest, ListsShowAndMapTheirTexts) {
  IParam bypass;
  bypass.InitBool("Bypass", false);
  EXPECT_EQ(bypass.Type(), IParam::kTypeBool);
  EXPECT_EQ(bypass.GetNDisplayTexts(), 2);
  EXPECT_EQ(Display(bypass, 1.0), "on");
  double value = -1.0;
  EXPECT_TRUE(bypass.MapDisplayText("off", &value));
  EXPECT_EQ(value, 0.0);
  EXPECT_FALSE(bypass.MapDisplayText("maybe", &value));
  char text[kMaxParamLen];
  // GetDisplayText looks a text up by value, and 7 has none. GetDisplayTextAtIdx goes by position,
  // and its value output may be left out.
  EXPECT_FALSE(bypass.GetDisplayText(7, text));
  EXPECT_STREQ(bypass.GetDisplayTextAtIdx(1, &value), "on");
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(bypass.GetDisplayTextAtIdx(2), nullptr);
}

}  // namespace
