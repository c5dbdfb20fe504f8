// The parameters as a host scans them through the edit controller.

#include <set>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// Checks what the edit controller tells a host about its three parameters: order, ids, flags,
// ranges, texts and conversions, and then the unit, connection point and editor view of the same
// object. The tests work on the fixture's mPlug, which is already initialised, and reach it
// through Controller(). InfoOf finds a description by id and Text asks for a displayed value, so
// most tests compare plain values. Interfaces and views that a test obtains are released by that
// test.
class ParameterScanTest : public InitializedPluginTest {
 protected:
  // Searches by index, because getParameterInfo takes a position and not an id. An unknown id adds
  // a failure and gives a zeroed record, so the calling test goes on and its own checks may fail
  // as well.
  ParameterInfo InfoOf(ParamID id) {
    ParameterInfo info{};
    for (int32 i = 0; i < Controller()->getParameterCount(); ++i) {
      if (Controller()->getParameterInfo(i, info) == kResultOk && info.id == id) return info;
    }
    ADD_FAILURE() << "no parameter " << id;
    return ParameterInfo{};
  }

  std::string Text(ParamID id, double normalized) {
    String128 text = {};
    // EXPECT rather than ASSERT, since a fatal check cannot be used in a function that returns a
    // value. The buffer starts zeroed, so a call that fails without writing gives an empty text.
    EXPECT_EQ(Controller()->getParamStringByValue(id, normalized, text), kResultOk);
    return Narrow(text);
  }

  IEditController* Controller() { return mPlug->Controller(); }
};

TEST_F(ParameterScanTest, HostSeesPresetBypassAndGainInThisOrder) {
  // Fatal, because the loop below relies on the indices 0 to 2; titles and ids are parallel arrays
  // in that same order.
  ASSERT_EQ(Controller()->getParameterCount(), 3);
  const char* titles[] = {"Preset", "Bypass", "Gain"};
  const ParamID ids[] = {kPresetId, kBypassId, kGainId};
  for (int32 i = 0; i < 3; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(Controller()->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(Narrow(info.title), titles[i]);
    EXPECT_EQ(info.id, ids[i]);
  }
}

TEST_F(ParameterScanTest, EveryParameterHasAUniqueIdATitleAStepCountAndADefaultInRange) {
  std::set<ParamID> ids;
  for (int32 i = 0; i < Controller()->getParameterCount(); ++i) {
    ParameterInfo info{};
    ASSERT_EQ(Controller()->getParameterInfo(i, info), kResultOk);
    // insert() answers false in second when the id is already in the set, which is how a duplicate
    // is found.
    EXPECT_TRUE(ids.insert(info.id).second) << "duplicate id " << info.id;
    EXPECT_FALSE(Narrow(info.title).empty());
    EXPECT_GE(info.stepCount, 0);
    EXPECT_GE(info.defaultNormalizedValue, 0.0);
    EXPECT_LE(info.defaultNormalizedValue, 1.0);
    EXPECT_EQ(info.unitId, kRootUnitId);
  }
  ParameterInfo outside{};
  // With three parameters the valid indices are 0 to 2, so 3 is the first one past the end and -1
  // the first one before the start.
  EXPECT_NE(Controller()->getParameterInfo(3, outside), kResultOk);
  EXPECT_NE(Controller()->getParameterInfo(-1, outside), kResultOk);
}

TEST_F(ParameterScanTest, BypassIsTheAutomatableBypassListOffOn) {
  const ParameterInfo info = InfoOf(kBypassId);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsBypass);
  EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsList);
  // In VST 3 a step count of 1 means two states, here 0.0 for off and 1.0 for on.
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);
  EXPECT_EQ(Text(kBypassId, 0.0), "off");
  EXPECT_EQ(Text(kBypassId, 1.0), "on");
}

TEST_F(ParameterScanTest, PresetIsTheProgramChangeListWithOneStepPerPreset) {
  const ParameterInfo info = InfoOf(kPresetId);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsProgramChange);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsList);
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(Text(kPresetId, 0.0), "-");
}

TEST_F(ParameterScanTest, GainIsAnAutomatableContinuousValueInDecibels) {
  const ParameterInfo info = InfoOf(kGainId);
  EXPECT_EQ(Narrow(info.units), "dB");
  EXPECT_EQ(info.stepCount, 0);
  EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
  // One mask tests both flags: the check fails if either of them is set.
  EXPECT_FALSE(info.flags & (ParameterInfo::kIsBypass | ParameterInfo::kIsProgramChange));
  EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(kGainId), 0.5);
}

TEST_F(ParameterScanTest, GainTextsCarryOneDecimal) {
  struct Case {
    double normalized;
    const char* text;
  };
  // GainNormalized(6.0) is (6 + 60) / 120 = 0.55. The value -0.04 rounds to zero and must lose its
  // sign, giving 0.0 and not -0.0; -12.34 rounds to -12.3.
  const Case cases[] = {{0.0, "-60.0"},
                        {0.5, "0.0"},
                        {1.0, "60.0"},
                        {GainNormalized(6.0), "6.0"},
                        {GainNormalized(-0.04), "0.0"},
                        {GainNormalized(-12.34), "-12.3"}};
  for (const Case& c : cases) EXPECT_EQ(Text(kGainId, c.normalized), c.text) << c.normalized;
}

TEST_F(ParameterScanTest, GainMapsBetweenPlainDecibelsAndNormalisedLinearly) {
  struct Case {
    double normalized;
    double dB;
  };
  // The rule is dB = 120 * normalised - 60: 0.25 gives 30 - 60 = -30, and back again (-30 + 60) /
  // 120 = 0.25. Each row is checked in both directions.
  const Case cases[] = {{0.0, -60.0}, {0.25, -30.0}, {0.5, 0.0}, {0.75, 30.0}, {1.0, 60.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Controller()->normalizedParamToPlain(kGainId, c.normalized), c.dB);
    EXPECT_DOUBLE_EQ(Controller()->plainParamToNormalized(kGainId, c.dB), c.normalized);
  }
  // -1.0 lies outside the normalised range, so the check below passes only if the call really
  // writes its result.
  ParamValue value = -1.0;
  EXPECT_EQ(Controller()->getParamValueByString(kGainId, const_cast<TChar*>(STR16("6.0")), value), kResultOk);
  EXPECT_DOUBLE_EQ(value, GainNormalized(6.0));
  // Text that is no number must be refused through the result code; what value holds afterwards is
  // not checked.
  EXPECT_NE(Controller()->getParamValueByString(kGainId, const_cast<TChar*>(STR16("loud")), value),
            kResultOk);
}

TEST_F(ParameterScanTest, OneRootUnitHoldsTheParameters) {
  // The query hands over a reference, which the release at the end of the test gives back.
  IUnitInfo* units = mPlug->Query<IUnitInfo>();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->getUnitCount(), 1);
  UnitInfo info{};
  EXPECT_EQ(units->getUnitInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, kRootUnitId);
  EXPECT_EQ(info.parentUnitId, kNoParentUnitId);
  units->release();
}

TEST_F(ParameterScanTest, ObjectServesTheConnectionPoint) {
  IConnectionPoint* point = mPlug->Query<IConnectionPoint>();
  ASSERT_NE(point, nullptr);
  point->release();
}

TEST_F(ParameterScanTest, OffersItsEditorViewOnlyUnderTheEditorName) {
  EXPECT_EQ(Controller()->createView("other"), nullptr);
  IPlugView* view = Controller()->createView(ViewType::kEditor);
  ASSERT_NE(view, nullptr);
  ViewRect size{};
  // The size is asked for before the view is attached to any window, so it must be known from the
  // start.
  EXPECT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_EQ(size.getWidth(), 454);
  EXPECT_EQ(size.getHeight(), 205);
  view->release();
}

}  // namespace
}  // namespace cvmtest
