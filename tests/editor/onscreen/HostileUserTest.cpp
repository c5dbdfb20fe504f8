// A hostile or unlucky user at the editor: what they type into the value
// prompt, how they drag, and a desktop whose document opener misbehaves.

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "editor/IHelpButtonControl.h"
#include "platform/iplug/ITextEntry.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/support/TempFolder.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

class HostileUserTest : public OpenEditorFixture {
 protected:
  void OpenCaptionPrompt() {
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    Pump(80);
  }
};

TEST_F(HostileUserTest, ThousandsOfTypedCharactersAreTakenWhole) {
  OpenCaptionPrompt();
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  const std::string typed = "-" + std::string(3000, '0') + "6";
  mHost->TypeText(typed.c_str());
  Pump(200);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), typed);
  mHost->KeyTap(XK_Return);
  Pump(80);
  EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(GainDb(), -6.0);
}

TEST_F(HostileUserTest, ADragThatLeavesTheWindowKeepsTurningTheKnobAndEndsItsEditOutside) {
  const int x = CentreX(mKnob), y = CentreY(mKnob);
  mHost->MoveMouse(x, y);
  mHost->Press(1);
  Pump(30);
  // Below and beside the editor, beyond the host's window too: more than
  // the knob's whole sweep of 72 pixels times its gearing of 4.
  mHost->MoveMouse(x + 700, y + 450);
  Pump(50);
  mHost->Release(1);
  Pump(50);
  EXPECT_DOUBLE_EQ(GainDb(), -60.0);
  EXPECT_EQ(CountOf(Call::kBeginEdit), 1);
  EXPECT_EQ(CountOf(Call::kEndEdit), 1);
  EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
}

TEST_F(HostileUserTest, ThePromptClosedWithTheViewTakesNoMoreKeys) {
  OpenCaptionPrompt();
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  mHost->TypeText("-6");
  Pump(30);
  CloseView();
  mHost->KeyTap(XK_Return);
  Pump(50);
  EXPECT_DOUBLE_EQ(GainDb(), 0.0);
  ASSERT_TRUE(OpenView());
  EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
}

TEST_F(HostileUserTest, AnOpenerThatMisbehavesNeverHoldsUpTheEditor) {
  IHelpButtonControl* help = FindControl<IHelpButtonControl>();
  ASSERT_NE(help, nullptr);
  struct Case {
    const char* what;
    const char* script;  // null: no opener on the path at all
    mode_t mode;
  };
  const Case cases[] = {
      {"missing", nullptr, 0},
      {"not executable", "#!/bin/sh\nexit 0\n", 0644},
      {"failing", "#!/bin/sh\nexit 3\n", 0755},
      {"hanging", "#!/bin/sh\necho $$ > \"$(/usr/bin/dirname \"$0\")/pid\"\nexec /usr/bin/sleep 30\n", 0755},
      {"killed", "#!/bin/sh\nkill -9 $$\n", 0755},
  };
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (const Case& c : cases) {
    TempFolder folder("cvm-opener");
    if (c.script) {
      folder.Write("xdg-open", c.script);
      chmod(folder.Path("xdg-open").c_str(), c.mode);
    }
    // Only this folder: no other opener can answer for it.
    setenv("PATH", folder.Path().c_str(), 1);
    Pump(300);
    const auto start = std::chrono::steady_clock::now();
    mHost->Click(CentreX(help->GetRECT()), CentreY(help->GetRECT()));
    Pump(100);
    const auto took = std::chrono::steady_clock::now() - start;
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_LT(took, std::chrono::seconds(2)) << c.what;
    // The editor goes on taking input.
    mHandler->Clear();
    mHost->Click(CentreX(mKnob), CentreY(mKnob), 4);
    Pump(60);
    EXPECT_EQ(CountOf(Call::kPerformEdit), 1) << c.what;
    for (int i = 0; i < 50 && folder.Read("pid").empty() && std::string(c.what) == "hanging"; ++i) Pump(20);
    const std::string pid = folder.Read("pid");
    if (!pid.empty()) kill(std::atoi(pid.c_str()), SIGKILL);
  }
}
