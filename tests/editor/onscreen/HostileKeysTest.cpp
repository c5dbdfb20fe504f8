// A hostile user at the keyboard: what they type into the value prompt and
// the keys they press at odd moments, through X and through the host.

#include <string>

#include "platform/iplug/ITextEntry.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

using namespace Steinberg;

class HostileKeysTest : public OpenEditorFixture {
 protected:
  void OpenCaptionPrompt() {
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    Pump(80);
  }

  // The gain as the host sets it, the editor following.
  void SetGainFromHost(double db) {
    mPlug->setParamNormalized(0, (db + 60.0) / 120.0);
    Pump(50);
  }
};

TEST_F(HostileKeysTest, TypedTextsSetTheGainOnlyWhenTheyMeanAValueClampedIntoTheRange) {
  struct Case {
    std::string typed;      // ASCII typed key by key
    unsigned long keysym;   // or one character the keyboard lacks
    bool read;
    double db;
  };
  const double kStart = 12.0;
  const Case cases[] = {
      {"-6", 0, true, -6.0},
      // Beyond the range as the controller reads it: clamped to its ends.
      {"1e400", 0, true, 60.0},
      {"-1e400", 0, true, -60.0},
      {"inf", 0, true, 60.0},
      {"infinity", 0, true, 60.0},
      {"-inf", 0, true, -60.0},
      {"1" + std::string(399, '0'), 0, true, 60.0},
      {"nan", 0, false, kStart},
      {"-nan", 0, false, kStart},
      {"0x1p3", 0, true, 8.0},
      {"+6", 0, true, 6.0},
      {" 6", 0, true, 6.0},
      {"6 ", 0, true, 6.0},
      {"6dB", 0, true, 6.0},
      {"6 dB", 0, true, 6.0},
      {"--6", 0, false, kStart},
      {"6..5", 0, false, kStart},
      {"-0", 0, true, 0.0},
      {"   ", 0, false, kStart},
      {"", XK_BackSpace, false, kStart},
      {"", 0x01000663, false, kStart},  // ARABIC-INDIC DIGIT THREE
      {"", 0x0100FF16, false, kStart},  // FULLWIDTH DIGIT SIX
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 12) + " keysym " + std::to_string(c.keysym));
    // Far enough apart that two clicks on the caption never make a double click.
    Pump(450);
    SetGainFromHost(kStart);
    OpenCaptionPrompt();
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    mHandler->Clear();
    mHost->TypeText(c.typed.c_str());
    if (c.keysym == XK_BackSpace) {
      mHost->KeyTap(c.keysym);
    } else if (c.keysym) {
      mHost->TypeKeysym(c.keysym);
    }
    mHost->KeyTap(XK_Return);
    Pump(80);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(GainDb(), c.db);
    EXPECT_EQ(CountOf(Call::kPerformEdit), c.read ? 1 : 0);
    EXPECT_EQ(CountOf(Call::kBeginEdit), c.read ? 1 : 0);
    EXPECT_EQ(CountOf(Call::kEndEdit), c.read ? 1 : 0);
  }
}
