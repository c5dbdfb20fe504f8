// The plug-in in a host process that is not as tidy as a test's: a locale
// of the user's own, texts from the host that are no UTF-16, and the bundle
// loaded twice at once.

#include <filesystem>
#include <string>

#include "pluginterfaces/vst/ivstmessage.h"
#include "tests/plugin/PluginTest.h"
#include "tests/support/DecimalCommaLocale.h"
#include "tests/support/TempFolder.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// Qt hosts call setlocale(LC_ALL, "") at start; a German user then has a
// decimal comma. The texts the plug-in gives the host and the texts it reads
// back must not change with it.
TEST_F(InitializedPluginTest, ParameterTextsDoNotFollowTheHostsDecimalComma) {
  DecimalCommaLocale german;
  if (!german.Active()) GTEST_SKIP() << german.Why();
  IEditController* controller = mPlug->Controller();

  String128 text = {};
  ASSERT_EQ(controller->getParamStringByValue(kGainId, GainNormalized(6.5), text), kResultOk);
  EXPECT_EQ(Narrow(text), "6.5");

  struct Case {
    std::u16string text;
    double normalized;
  };
  const Case cases[] = {
      {u"6.5", GainNormalized(6.5)}, {u"-0.25", GainNormalized(-0.25)}, {u"1e1", GainNormalized(10.0)}};
  for (const Case& c : cases) {
    ParamValue value = -7.0;
    EXPECT_EQ(controller->getParamValueByString(kGainId, Text16(c.text), value), kResultOk);
    EXPECT_DOUBLE_EQ(value, c.normalized);
  }
}

// The preset's number is read as the other numbers are: with a point in any
// locale, and a text that is no UTF-16 (a lone surrogate) is no number
// rather than an exception thrown into the host.
TEST_F(InitializedPluginTest, PresetTextsAreReadWithAPointAndWithoutThrowing) {
  struct Case {
    std::u16string text;
    bool read;
    double normalized;
  };
  const Case cases[] = {
      {u"0.5", true, 0.5}, {u"0.25", true, 0.25}, {u"\xD800", false, 0.0}, {u"0.5\xDC00", true, 0.5}};
  for (bool german : {false, true}) {
    std::unique_ptr<DecimalCommaLocale> locale;
    if (german) {
      locale = std::make_unique<DecimalCommaLocale>();
      if (!locale->Active()) GTEST_SKIP() << locale->Why();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << (german ? "German, " : "C, ") << "first character " << int(c.text[0]));
      ParamValue value = -7.0;
      tresult result = kInternalError;
      EXPECT_NO_THROW(result = mPlug->Controller()->getParamValueByString(kPresetId, Text16(c.text), value));
      EXPECT_EQ(result == kResultTrue, c.read);
      if (c.read) {
        EXPECT_DOUBLE_EQ(value, c.normalized);
      }
    }
  }
}

// A text message is the host's UTF-16; one that is not well formed (a lone
// surrogate inside) is refused, not answered with an exception.
TEST_F(InitializedPluginTest, TextMessageThatIsNoUtf16IsRefusedWithoutThrowing) {
  IConnectionPoint* point = mPlug->Query<IConnectionPoint>();
  ASSERT_NE(point, nullptr);
  struct Case {
    std::u16string text;
    tresult result;
  };
  const Case cases[] = {{u"plain", kResultOk},
                        {u"a\xD800z", kResultFalse},
                        {u"a\xDC00z", kResultFalse},
                        {u"a\xD83D\xDE00z", kResultOk},
                        {u"a\xD83D", kResultOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "second character " << int(c.text[1]));
    tresult result = kInternalError;
    EXPECT_NO_THROW(result = NotifyText(*mPlug, point, c.text));
    EXPECT_EQ(result, c.result);
  }
  point->release();
}

// A host may meet the bundle twice: a copy in another folder (its own
// library to the loader) or a link to the loaded one (the same library).
// Each plug-in keeps its own gain while both are loaded, and every module
// leaves cleanly in whatever order the host lets them go.
TEST_F(PluginTest, BundleLoadedTwiceAtOnceGivesIndependentPlugIns) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  std::filesystem::create_directories(folder.Path("copy"));
  std::filesystem::copy(CVM_BUNDLE_PATH, folder.Path("copy/CV-Murrel.vst3"),
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directory_symlink(CVM_BUNDLE_PATH, folder.Path("CV-Murrel.vst3"));
  for (const std::string& second : {folder.Path("copy/CV-Murrel.vst3"), folder.Path("CV-Murrel.vst3")}) {
    SCOPED_TRACE(second);
    auto other = std::make_unique<PluginModule>(second);
    ASSERT_TRUE(other->IsLoaded()) << other->Error();
    auto first = MakeStarted(1, kSample64, 64);
    auto plug = std::make_unique<PluginInstance>(*other);
    ASSERT_TRUE(plug->IsCreated());
    ASSERT_EQ(plug->Initialize(), kResultOk);
    ASSERT_TRUE(plug->Start(44100.0, 64, kSample64));
    ConsumeFade(*first, kSample64, 1);
    ConsumeFade(*plug, kSample64, 1);
    SendParam(*plug, kSample64, 1, kGainId, GainNormalized(-60.0));
    for (int block = 0; block < 200; ++block) {
      ProcessBlock a(kSample64, 1, 1, 64), b(kSample64, 1, 1, 64);
      a.FillInput(0, 1.0);
      b.FillInput(0, 1.0);
      ASSERT_EQ(first->Process(a), kResultOk);
      ASSERT_EQ(plug->Process(b), kResultOk);
      if (block == 199) {
        EXPECT_DOUBLE_EQ(a.Output(0, 63), 1.0);
        EXPECT_NEAR(b.Output(0, 63), GainFactor(-60.0), 1e-4);
      }
    }
    first.reset();
    plug.reset();
    EXPECT_TRUE(other->Unload());
  }
  // The suite's module still makes plug-ins.
  EXPECT_TRUE(MakePlugin()->IsCreated());
}

}  // namespace
}  // namespace cvmtest
