// A hostile user at the keyboard: what they type into the value prompt and
// the keys they press at odd moments, through X and through the host.

#include <functional>
#include <string>

#include "platform/iplug/ITextEntry.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/host/ProcessBlock.h"

// After the test framework: Xlib's macros clash with its names.
#include <X11/Xlib.h>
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

  // The prompt opened afresh on the gain the host set; false when it did not
  // open. Far enough from the last click that two never make a double click.
  bool OpenPromptAt(double db) {
    Pump(450);
    SetGainFromHost(db);
    OpenCaptionPrompt();
    return Cocoa()->GetTextEntry() != nullptr;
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
    ASSERT_TRUE(OpenPromptAt(kStart));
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

TEST_F(HostileKeysTest, OddHostKeysNeitherTypeNorEditAndThePromptStillTakesItsValue) {
  struct Key {
    char16 key;
    int16 keyCode;
    int16 modifiers;
  };
  const int16 kBack = 1, kReturn = 4, kEscape = 6, kLeft = 11, kEnter = 19, kDelete = 22;
  const Key odd[] = {
      {0, 0, 0},          {0, -1, 0},          {0, 32767, 0},     {0, -32768, -1},
      {0xD800, 0, 0},     {0xDFFF, 0, 0},      {0x7F, 0, 0},      {0, kLeft, -1},
      {0, kDelete, 0},    {'\n', 0, 0},        {0, 0, 0x7FF0},    {0, 0, 0x7FFF},
  };
  // With the prompt closed: nothing opens, nothing is edited.
  mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
  Pump(30);
  mHandler->Clear();
  for (const Key& k : odd) mView->onKeyDown(k.key, k.keyCode, k.modifiers);
  for (const Key& k : {Key{0, kReturn, 0}, Key{0, kEnter, -1}, Key{0, kEscape, 0}, Key{0x1B, 0, 0x7FF0},
                       Key{0, kBack, 0}})
    mView->onKeyDown(k.key, k.keyCode, k.modifiers);
  for (const Key& k : odd) mView->onKeyUp(k.key, k.keyCode, k.modifiers);
  Pump(50);
  EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_TRUE(mHandler->Events().empty());
  EXPECT_DOUBLE_EQ(GainDb(), 0.0);
  // With the prompt open: they type nothing between the typed characters.
  OpenCaptionPrompt();
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  mView->onKeyDown('-', 0, 0);
  for (const Key& k : odd) mView->onKeyDown(k.key, k.keyCode, k.modifiers);
  for (const Key& k : odd) mView->onKeyUp(k.key, k.keyCode, k.modifiers);
  mView->onKeyDown('6', 0, 0);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), "-6");
  EXPECT_EQ(mView->onKeyDown(0, kEnter, 0), kResultTrue);
  Pump(50);
  EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(GainDb(), -6.0);
  EXPECT_EQ(CountOf(Call::kPerformEdit), 1);
  // After the view is removed the keys find nothing.
  CloseView();
  mView = mPlug->createView(Vst::ViewType::kEditor);
  ASSERT_NE(mView, nullptr);
  EXPECT_EQ(mView->onKeyDown('5', 0, 0), kResultFalse);
  EXPECT_EQ(mView->onKeyUp('5', 0, 0), kResultFalse);
}

TEST_F(HostileKeysTest, AFloodOfErasingAndCaretKeysEmptiesALongPromptAndTypingGoesOn) {
  OpenCaptionPrompt();
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  const int16 kBack = 1, kLeft = 11, kHome = 10, kEnd = 9;
  const std::string typed = "1" + std::string(2000, '0');
  for (char c : typed) mView->onKeyDown(static_cast<char16>(c), 0, 0);
  // A multi-byte character at the end: erasing takes it whole.
  mView->onKeyDown(0x4E2D, 0, 0);
  ASSERT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), typed + "中");
  for (int i = 0; i < 3000; ++i) {
    mView->onKeyDown(0, kLeft, 0);
    mView->onKeyDown(0, i % 2 ? kHome : kEnd, 0);
  }
  EXPECT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), typed + "中");
  mView->onKeyDown(0, kBack, 0);
  EXPECT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), typed);
  for (int i = 0; i < 5000; ++i) mView->onKeyDown(0, kBack, 0);
  EXPECT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), "");
  mView->onKeyDown('7', 0, 0);
  mView->onKeyDown(0, 4, 0);
  Pump(50);
  EXPECT_DOUBLE_EQ(GainDb(), 7.0);
}

TEST_F(HostileKeysTest, DeadAndComposeKeysTypeNothingIntoThePrompt) {
  OpenCaptionPrompt();
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  mHost->TypeText("-");
  for (unsigned long keysym : {XK_dead_acute, XK_dead_diaeresis, XK_dead_greek, XK_Multi_key, XK_ISO_Level3_Shift,
                               XK_Home, XK_End, XK_Left, XK_Delete, XK_Insert, XK_F5, XK_Menu})
    mHost->TypeKeysym(keysym);
  mHost->TypeText("6");
  Pump(50);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), "-6");
  mHost->KeyTap(XK_Return);
  Pump(80);
  EXPECT_DOUBLE_EQ(GainDb(), -6.0);
}

TEST_F(HostileKeysTest, TheTypedValueWinsOverAutomationThatMovedTheKnobWhileThePromptWasOpen) {
  struct Case {
    const char* what;
    bool fromProcess;  // a process block's parameter change, else the controller's setParamNormalized
    const char* typed;
    double db;
  };
  const Case cases[] = {
      {"controller, another value", false, "-6", -6.0},
      {"controller, the value shown at opening", false, "0", 0.0},
      {"process block, another value", true, "-6", -6.0},
      {"process block, the value shown at opening", true, "0", 0.0},
  };
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, 44100.0};
  mPlug->setupProcessing(setup);
  mPlug->setActive(true);
  mPlug->setProcessing(true);
  cvmtest::ProcessBlock block(Vst::kSample32, 2, 2, 512);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenPromptAt(0.0));
    const double automated = (24.0 + 60.0) / 120.0;
    if (c.fromProcess) {
      block.InputChanges().Clear();
      block.InputChanges().Add(0, 0, automated);
      mPlug->process(block.Data());
      block.InputChanges().Clear();
    } else {
      mPlug->setParamNormalized(0, automated);
    }
    Pump(50);
    ASSERT_DOUBLE_EQ(GainDb(), 24.0);
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    mHandler->Clear();
    mHost->TypeText(c.typed);
    mHost->KeyTap(XK_Return);
    Pump(80);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(GainDb(), c.db);
    ASSERT_EQ(CountOf(Call::kPerformEdit), 1);
    EXPECT_DOUBLE_EQ(mHandler->EventsOf(Call::kPerformEdit)[0].value, (c.db + 60.0) / 120.0);
    // What the editor shows follows the value.
    Pump(100);
    EXPECT_DOUBLE_EQ(mKnobControl->GetValue(), (c.db + 60.0) / 120.0);
  }
  mPlug->setProcessing(false);
  mPlug->setActive(false);
}

TEST_F(HostileKeysTest, EnterAndAPressElsewhereInOneBatchAreTakenInTheirOrder) {
  struct Case {
    bool enterFirst;
    double db;  // the typed value when Enter came first, else unchanged
  };
  for (const Case& c : {Case{true, -6.0}, Case{false, 0.0}}) {
    SCOPED_TRACE(c.enterFirst);
    ASSERT_TRUE(OpenPromptAt(0.0));
    mHost->TypeText("-6");
    Pump(50);
    mHandler->Clear();
    // Both reach the editor's connection before it reads either.
    if (c.enterFirst) mHost->KeyTap(XK_Return);
    mHost->Click(5, 200);
    if (!c.enterFirst) mHost->KeyTap(XK_Return);
    Pump(100);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(GainDb(), c.db);
    EXPECT_EQ(CountOf(Call::kPerformEdit), c.enterFirst ? 1 : 0);
    EXPECT_EQ(CountOf(Call::kBeginEdit), CountOf(Call::kEndEdit));
  }
}

TEST_F(HostileKeysTest, TheHostsWindowChangingUnderAnOpenPromptLosesNoTypedCharacter) {
  Display* display = mHost->GetDisplay();
  std::vector<WindowChange> changes = WindowChanges();
  changes.push_back(
      {"host takes the keyboard", [&] { XSetInputFocus(display, mHost->GetParent(), RevertToParent, CurrentTime); }});
  for (const WindowChange& c : changes) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenPromptAt(0.0));
    const IRECT field = Cocoa()->GetTextEntry()->GetRECT();
    mHost->TypeText("-");
    Pump(30);
    c.act();
    XSync(display, False);
    Pump(100);
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    // The user clicks into the field to go on typing.
    mHost->Click(CentreX(field), CentreY(field));
    Pump(50);
    mHost->TypeText("6");
    mHost->KeyTap(XK_Return);
    Pump(100);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(GainDb(), -6.0);
    EXPECT_EQ(WindowPixels(), DrawnPixels());
  }
}

TEST_F(HostileKeysTest, AKeyTheHostHandsOnInsideThePromptsEditFindsThePromptClosing) {
  using In = cvmtest::ActingComponentHandler::In;
  struct Case {
    const char* what;
    In in;
    char16 key;
    int16 keyCode;  // a host key, or none: the host runs its loop with a second X Enter waiting
  };
  const int16 kReturn = 4, kEscape = 6, kBack = 1;
  const Case cases[] = {
      {"Enter again in beginEdit", In::kBeginEdit, 0, kReturn},
      {"Enter again in performEdit", In::kPerformEdit, 0, kReturn},
      {"Enter again in endEdit", In::kEndEdit, 0, kReturn},
      {"Escape in performEdit", In::kPerformEdit, 0, kEscape},
      {"Backspace in performEdit", In::kPerformEdit, 0, kBack},
      {"a digit in performEdit", In::kPerformEdit, '7', 0},
      {"the loop run in performEdit", In::kPerformEdit, 0, 0},
      {"the loop run in endEdit", In::kEndEdit, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool hostKey = c.key || c.keyCode;
    // From the Enter on: the click that opens the prompt has edits of its own.
    auto* handler = new cvmtest::ActingComponentHandler(c.in, [&] {
      if (hostKey) {
        mView->onKeyDown(c.key, c.keyCode, 0);
      } else {
        mHost->RunLoop().RunFor(30);
      }
    }, false);
    mPlug->setComponentHandler(handler);
    mHandler->release();
    mHandler = handler;
    ASSERT_TRUE(OpenPromptAt(0.0));
    mHost->TypeText("-6");
    Pump(30);
    handler->Clear();
    handler->Arm();
    mHost->KeyTap(XK_Return);
    if (!hostKey) mHost->KeyTap(XK_Return);
    Pump(100);
    EXPECT_TRUE(handler->Acted());
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(GainDb(), -6.0);
    EXPECT_EQ(CountOf(Call::kBeginEdit), CountOf(Call::kEndEdit));
    EXPECT_EQ(CountOf(Call::kPerformEdit), 1);
    EXPECT_EQ(WindowPixels(), DrawnPixels());
  }
}
