// The value prompt of a list parameter on the X server: a pop-up menu of
// its display texts, drawn by the editor, picked with the mouse or the keys.
#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IPopupMenuView.h"
#include "tests/editor/onscreen/KitViewFixture.h"

// Keysyms only: no further Xlib macros in this file.
#include <X11/keysym.h>

namespace {

const IColor kMenuBackground(255, 20, 30, 40), kMenuText(255, 240, 240, 255);

unsigned Rgb(const IColor& c) { return static_cast<unsigned>(c.R << 16 | c.G << 8 | c.B); }

class PopupMenuTest : public KitViewFixture {
 protected:
  void SetUp() override {
    MakeEditor(2, 300, 200);
    if (HasFatalFailure()) return;
    IParam* mode = mPlug->GetParam(1);
    mode->InitEnum("Mode", 1, 4);
    const char* texts[] = {"Soft", "Medium", "Hard", "Brutal"};
    for (int i = 0; i < 4; ++i) mode->SetDisplayText(i, texts[i]);
    const IColor background(255, 60, 60, 60);
    mGraphics->AttachControl(new IPanelControl(mPlug.get(), &mEditorRect, &background));
    IText style(14, &kMenuText, "Tahoma", IText::kStyleBold, IText::kAlignCenter, 0, IText::kQualityDefault,
                &kMenuBackground, &kMenuText);
    mCaption = new ICaptionControl(mPlug.get(), &mCaptionRect, 1, &style, false);
    mCaption->DisablePrompt(false);
    mGraphics->AttachControl(mCaption);
    ASSERT_TRUE(OpenView());
  }

  void OpenMenu() {
    mHost->Click(CentreX(mCaptionRect), CentreY(mCaptionRect));
    Pump(100);
  }
  const IPopupMenuView* Menu() const { return Cocoa()->GetPopupMenu(); }
  double Mode() const { return mPlug->GetParam(1)->Value(); }
  // The host heard one edit of the mode for each pick.
  std::vector<std::string> Edits(int n) const {
    std::vector<std::string> events;
    for (int i = 0; i < n; ++i) {
      // The click that opened the menu, then the pick.
      events.insert(events.end(), {"begin 1", "end 1", "begin 1", "inform 1", "end 1"});
    }
    return events;
  }

  IRECT mEditorRect{0, 0, 300, 200};
  IRECT mCaptionRect{100, 40, 200, 60};
  ICaptionControl* mCaption = nullptr;
};

TEST_F(PopupMenuTest, AClickOnTheCaptionListsTheDisplayTextsInTheEditorsColours) {
  OpenMenu();
  ASSERT_NE(Menu(), nullptr);
  const IPopupMenu& menu = Menu()->GetMenu();
  ASSERT_EQ(menu.GetNItems(), 4);
  EXPECT_STREQ(menu.GetItemText(0), "Soft");
  EXPECT_STREQ(menu.GetItemText(3), "Brutal");
  EXPECT_TRUE(menu.IsItemChecked(1));  // the current value
  EXPECT_EQ(Menu()->GetHighlighted(), 1);
  const IRECT r = Menu()->GetRECT();
  EXPECT_EQ(r.T, mCaptionRect.B);  // right under the caption
  EXPECT_EQ(r.L, mCaptionRect.L);
  EXPECT_GE(r.W(), mCaptionRect.W());
  // On screen: the border and the rows in the style's text-entry colours, the checked row lit.
  const std::vector<unsigned> pixels = WindowPixels();
  EXPECT_EQ(PixelAt(pixels, r.L, r.T + r.H() / 2), Rgb(kMenuText));
  const IRECT unlit = Menu()->ItemRECT(2), lit = Menu()->ItemRECT(1);
  EXPECT_EQ(PixelAt(pixels, unlit.R - 2, unlit.T + 1), Rgb(kMenuBackground));
  EXPECT_EQ(PixelAt(pixels, lit.R - 2, lit.T + 1), Rgb(kMenuText));
  EXPECT_DOUBLE_EQ(Mode(), 1.0);
}

TEST_F(PopupMenuTest, AClickOnAnItemSetsTheValueThroughAHostEdit) {
  OpenMenu();
  ASSERT_NE(Menu(), nullptr);
  const IRECT item = Menu()->ItemRECT(3);
  mHost->MoveMouse(CentreX(item), CentreY(item));
  Pump(50);
  EXPECT_EQ(Menu()->GetHighlighted(), 3);  // the highlight follows the pointer
  mHost->Click(CentreX(item), CentreY(item));
  Pump(100);
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_DOUBLE_EQ(Mode(), 3.0);
  EXPECT_EQ(mPlug->mEvents, Edits(1));
  // The caption shows the pick, and the menu's pixels are gone.
  Pump(100);
  const std::vector<unsigned> pixels = WindowPixels();
  EXPECT_EQ(PixelAt(pixels, CentreX(item), CentreY(item)), 0x3C3C3Cu);
}

TEST_F(PopupMenuTest, ArrowsAndEnterPickWithTheKeyboard) {
  OpenMenu();
  ASSERT_NE(Menu(), nullptr);
  mHost->KeyTap(XK_Down);
  mHost->KeyTap(XK_Down);
  mHost->KeyTap(XK_Down);  // stops at the last row
  mHost->KeyTap(XK_Up);
  Pump(80);
  EXPECT_EQ(Menu()->GetHighlighted(), 2);
  mHost->KeyTap(XK_Return);
  Pump(80);
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_DOUBLE_EQ(Mode(), 2.0);
  EXPECT_EQ(mPlug->mEvents, Edits(1));
}

TEST_F(PopupMenuTest, EscapeOrAClickOutsideClosesItWithoutAChange) {
  OpenMenu();
  ASSERT_NE(Menu(), nullptr);
  mHost->KeyTap(XK_Down);
  mHost->KeyTap(XK_Escape);
  Pump(80);
  EXPECT_EQ(Menu(), nullptr);
  Pump(450);  // no double click with the first one
  OpenMenu();
  ASSERT_NE(Menu(), nullptr);
  mHost->Click(10, 190);  // on the background: only closes the menu
  Pump(80);
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_DOUBLE_EQ(Mode(), 1.0);
  EXPECT_EQ(mPlug->mEvents, (std::vector<std::string>{"begin 1", "end 1", "begin 1", "end 1"}));
  const std::vector<unsigned> pixels = WindowPixels();
  EXPECT_EQ(PixelAt(pixels, CentreX(mCaptionRect), mCaptionRect.B + 10), 0x3C3C3Cu);
}

TEST_F(PopupMenuTest, ClosingTheViewWhileTheMenuIsOpenTakesItAway) {
  OpenMenu();
  ASSERT_NE(Menu(), nullptr);
  mGraphics->CloseWindow();
  Pump(50);
  // Keys and clicks that were on their way reach nothing.
  mHost->KeyTap(XK_Return);
  mHost->Click(150, 70);
  Pump(50);
  EXPECT_DOUBLE_EQ(Mode(), 1.0);
  EXPECT_EQ(mPlug->mEvents, (std::vector<std::string>{"begin 1", "end 1"}));
  // The editor opens again without a menu.
  ASSERT_TRUE(OpenView());
  EXPECT_EQ(Menu(), nullptr);
}

TEST_F(PopupMenuTest, AResizeClosesTheMenuBeforeItsControlGoes) {
  OpenMenu();
  ASSERT_NE(Menu(), nullptr);
  mGraphics->Resize(320, 220);
  Pump(50);
  EXPECT_EQ(Menu(), nullptr);
  mHost->KeyTap(XK_Return);
  Pump(50);
  EXPECT_DOUBLE_EQ(Mode(), 1.0);
}

}  // namespace
