// The plug-in in a host process that is not as tidy as a test's: a locale
// of the user's own, and the module's entry points called in odd ways.

#include <string>

#include "tests/plugin/PluginTest.h"
#include "tests/support/DecimalCommaLocale.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

TChar* Text16(const std::u16string& text) {
  return const_cast<TChar*>(reinterpret_cast<const TChar*>(text.c_str()));
}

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

}  // namespace
}  // namespace cvmtest
