// The edit controller, its parameters and its set-up as a hostile host
// drives them: values outside [0, 1], odd texts, repeated calls, messages
// and host names that a careful host would not send.

#include <limits>
#include <string>

#include "plugin/Murrel.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/host/HostUnknown.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

class HostileControllerTest : public InitializedPluginTest {
 protected:
  IEditController* Controller() { return mPlug->Controller(); }
};

// The SDK's list parameters index their strings with the value: one outside
// [0, 1] threw out of the host's call.
TEST_F(HostileControllerTest, TextsOfValuesOutsideTheRangeAreThoseOfTheNearestEnd) {
  struct Case {
    ParamID id;
    double normalized;
    const char* text;
  };
  const Case cases[] = {{kBypassId, -1.0, "off"}, {kBypassId, -0.5, "off"}, {kBypassId, -kInf, "off"},
                        {kBypassId, 2.0, "on"},   {kBypassId, kInf, "on"},    {kGainId, -1.0, "-60.0"},
                        {kGainId, kInf, "60.0"},  {kPresetId, -1.0, "-"}};
  for (const Case& c : cases) {
    String128 text = {};
    EXPECT_EQ(Controller()->getParamStringByValue(c.id, c.normalized, text), kResultOk)
        << c.id << " " << c.normalized;
    EXPECT_EQ(Narrow(text), c.text) << c.id << " " << c.normalized;
  }
}

TEST_F(HostileControllerTest, NaNHasNoText) {
  for (ParamID id : {kGainId, kBypassId, kPresetId}) {
    String128 text = {};
    EXPECT_NE(Controller()->getParamStringByValue(id, kNaN, text), kResultOk) << id;
  }
}

// Whatever a host converts, a normalised value stays in [0, 1] and a plain
// value in the parameter's range; NaN stays NaN.
TEST_F(HostileControllerTest, ConversionsStayInsideTheRanges) {
  struct Range {
    ParamID id;
    double minPlain;
    double maxPlain;
  };
  const Range ranges[] = {{kGainId, -60.0, 60.0}, {kBypassId, 0.0, 1.0}, {kPresetId, 0.0, 1.0}};
  for (const Range& r : ranges) {
    for (double value : {-1.0, -0.5, -kInf, kInf, 1.5, 2.0, 5.0, 100.0, -100.0}) {
      SCOPED_TRACE(testing::Message() << r.id << " " << value);
      const double plain = Controller()->normalizedParamToPlain(r.id, value);
      EXPECT_GE(plain, r.minPlain);
      EXPECT_LE(plain, r.maxPlain);
      const double normalized = Controller()->plainParamToNormalized(r.id, value);
      EXPECT_GE(normalized, 0.0);
      EXPECT_LE(normalized, 1.0);
    }
    EXPECT_TRUE(std::isnan(Controller()->normalizedParamToPlain(r.id, kNaN))) << r.id;
    EXPECT_TRUE(std::isnan(Controller()->plainParamToNormalized(r.id, kNaN))) << r.id;
  }
  // In range, nothing changes.
  EXPECT_EQ(Controller()->normalizedParamToPlain(kBypassId, 1.0), 1.0);
  EXPECT_EQ(Controller()->plainParamToNormalized(kBypassId, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(Controller()->normalizedParamToPlain(kGainId, 0.75), 30.0);
}

TEST_F(HostileControllerTest, TextsAreReadOnlyWhenTheyMeanAValueInTheRange) {
  struct Case {
    ParamID id;
    std::u16string text;
    bool read;
    double normalized;
  };
  const std::u16string longZero = u"1" + std::u16string(127, u'0') + u"e-200";
  const Case cases[] = {
      {kGainId, u"6.0", true, GainNormalized(6.0)},
      {kGainId, u"6.0 dB", true, GainNormalized(6.0)},
      {kGainId, u"1e400", true, 1.0},
      {kGainId, u"-inf", true, 0.0},
      {kGainId, u"nan", false, 0.0},
      {kGainId, u"", false, 0.0},
      {kGainId, u"loud", false, 0.0},
      // Letters whose lower byte is a digit or a sign are no number.
      {kGainId, u"\u0436", false, 0.0},
      {kGainId, u"\u042D\u0436", false, 0.0},
      {kGainId, u"\uFF16", false, 0.0},
      // A text too long to read whole is not read in part: cut after 127
      // characters this would be 1e126.
      {kGainId, longZero, false, 0.0},
      {kBypassId, u"on", true, 1.0},
      {kBypassId, u"off", true, 0.0},
      {kBypassId, u"maybe", false, 0.0},
      {kPresetId, u"5", true, 1.0},
      {kPresetId, u"-3", true, 0.0},
      {kPresetId, u"inf", true, 1.0},
      {kPresetId, u"nan", false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " text of " << c.text.size() << " characters, first "
                                    << (c.text.empty() ? 0 : int(c.text[0])));
    ParamValue value = -7.0;
    const tresult result = Controller()->getParamValueByString(c.id, Text16(c.text), value);
    EXPECT_EQ(result == kResultOk, c.read);
    if (c.read) {
      EXPECT_DOUBLE_EQ(value, c.normalized);
    }
  }
}

// initialize accepts a null context; a second call must still be refused,
// or the parameters, units and buses are published twice.
TEST_F(PluginTest, ASecondInitializeIsRefusedAlsoWithoutAContext) {
  auto plug = MakePlugin();
  ASSERT_EQ(plug->Component()->initialize(nullptr), kResultOk);
  EXPECT_NE(plug->Component()->initialize(nullptr), kResultOk);
  EXPECT_NE(plug->Component()->initialize(static_cast<IHostApplication*>(&plug->Host())), kResultOk);
  EXPECT_EQ(plug->Controller()->getParameterCount(), 3);
  IUnitInfo* units = plug->Query<IUnitInfo>();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->getUnitCount(), 1);
  units->release();
  EXPECT_EQ(plug->Component()->terminate(), kResultOk);
  // After terminate the object may be initialised anew, once.
  ASSERT_EQ(plug->Component()->initialize(nullptr), kResultOk);
  EXPECT_EQ(plug->Controller()->getParameterCount(), 3);
  EXPECT_NE(plug->Component()->initialize(nullptr), kResultOk);
  EXPECT_EQ(plug->Controller()->getParameterCount(), 3);
  EXPECT_EQ(plug->Component()->terminate(), kResultOk);
}

// A text message longer than the SDK's 256-character buffer: the SDK's own
// attribute list then hands it over without its terminator.
TEST_F(HostileControllerTest, ALongTextMessageIsReadInsideItsBuffer) {
  IConnectionPoint* point = mPlug->Query<IConnectionPoint>();
  ASSERT_NE(point, nullptr);
  for (size_t length : {size_t(0), size_t(255), size_t(256), size_t(400)}) {
    EXPECT_EQ(NotifyText(*mPlug, point, std::u16string(length, u'x')), kResultOk) << length;
  }
  EXPECT_NE(point->notify(nullptr), kResultOk);
  point->release();
}

// A host's own message object that carries no attribute list.
class BareMessage : public Uncounted<IMessage> {
 public:
  explicit BareMessage(const char* id) : mId(id) {}
  FIDString PLUGIN_API getMessageID() override { return mId; }
  void PLUGIN_API setMessageID(FIDString) override {}
  IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }

 private:
  const char* mId;
};

TEST_F(HostileControllerTest, MessagesWithoutAttributesOrIdAreRefused) {
  IConnectionPoint* point = mPlug->Query<IConnectionPoint>();
  ASSERT_NE(point, nullptr);
  for (const char* id : {"TextMessage", "Other", static_cast<const char*>(nullptr)}) {
    BareMessage message(id);
    EXPECT_EQ(point->notify(&message), kResultFalse) << (id ? id : "no id");
  }
  point->release();
}

// A host whose name is given in UTF-16 with characters beyond ASCII: only
// their lower byte used to be kept, so they could spell a known host.
class Utf16Host : public Uncounted<IHostApplication> {
 public:
  explicit Utf16Host(std::u16string name) : mName(std::move(name)) {}
  tresult PLUGIN_API getName(String128 name) override {
    // Fills all 128 characters; a name of 128 has no terminator.
    for (size_t i = 0; i < 128; ++i) name[i] = i < mName.size() ? mName[i] : 0;
    return kResultOk;
  }
  tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    return kNotImplemented;
  }

 private:
  std::u16string mName;
};

TEST(HostileHostNameTest, OnlyTheNamesOwnLettersIdentifyTheHost) {
  struct Case {
    std::u16string name;
    int host;
  };
  const Case cases[] = {
      {u"REAPER", kHostReaper},
      {u"\u0152EAPER", kHostUnknown},
      {u"\u626C\u6269\u6276\u6265", kHostUnknown},
      {u"Cubase \u00E9dition", kHostCubase},
      {std::u16string(128, u'x'), kHostUnknown},
      {std::u16string(121, u'x') + u"reaper", kHostReaper},
      {std::u16string(122, u'x') + u"reaper", kHostUnknown},
      {u"", kHostUnknown},
  };
  for (const Case& c : cases) {
    Utf16Host host(c.name);
    Murrel* plug = new Murrel();
    ASSERT_EQ(plug->initialize(&host), kResultOk);
    EXPECT_EQ(plug->GetHost(), c.host) << "name of " << c.name.size() << " characters, first "
                                       << (c.name.empty() ? 0 : int(c.name[0]));
    plug->terminate();
    plug->release();
  }
}

}  // namespace
}  // namespace cvmtest
