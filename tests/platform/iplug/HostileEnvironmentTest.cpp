// The kit's value prompt in a host process whose locale is the user's own.

#include <gtest/gtest.h>

#include "platform/iplug/ITextEntry.h"
#include "tests/platform/iplug/KitTestDoubles.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

// A German user of a Qt host has a decimal comma in the process's locale;
// the prompt still opens on "6.5" and reads what is typed with a point.
TEST(HostileEnvironmentTest, ValuePromptDoesNotFollowTheHostsDecimalComma) {
  DecimalCommaLocale german;
  if (!german.Active()) GTEST_SKIP() << german.Why();
  RecordingPlug plug;
  auto* graphics = new TestGraphics(&plug);  // owned by plug
  plug.AttachGraphics(graphics);
  const IRECT rect(0, 0, 60, 20);
  auto* control = new RecordingControl(&plug, rect, 0);
  graphics->AttachControl(control);
  IParam* gain = plug.GetParam(0);
  control->SetValue(gain->GetNormalized(6.5));

  graphics->PromptUserInput(control, gain, &rect);
  EXPECT_EQ(graphics->mTextEntryText, "6.5");

  struct Case {
    const char* typed;
    double plain;
  };
  const Case cases[] = {{"-0.25", -0.25}, {"12.5 dB", 12.5}, {"1e1", 10.0}};
  for (const Case& c : cases) {
    ITextEntry entry(control, gain, control->GetText(), rect, "0.0");
    entry.Type(c.typed);
    EXPECT_TRUE(entry.Commit()) << c.typed;
    EXPECT_NEAR(gain->Value(), c.plain, 1e-9) << c.typed;
  }
}

}  // namespace
