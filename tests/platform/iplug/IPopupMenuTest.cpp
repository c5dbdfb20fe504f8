/*
 * Checks the popup menu first as a view on its own, then as part of a prompt. The view tests build
 * an IPopupMenuView from a four-item menu and read back its rectangle, hit test and highlight. The
 * prompt test follows a caption's request through TestGraphics, which holds the menu open, to the
 * chosen value and the notifications recorded by the plug-in.
 */
#include <gtest/gtest.h>

#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IPopupMenuView.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

// Indices start at 0, so the checked item 2 is "Hard".
IPopupMenu FourItems() {
  IPopupMenu menu;
  for (const char* text : {"Soft", "Medium", "Hard", "Brutal"}) menu.AddItem(text, false);
  menu.CheckItem(2, true);
  return menu;
}

TEST(IPopupMenuViewTest, OpensUnderTheAreaOrAboveItWhenThereIsNoRoomBelow) {
  const IText text(14);  // rows of 20, menu 82 high
  const struct {
    IRECT area;
    int editorW, editorH;
    IRECT menu;
  } cases[] = {
      {IRECT(100, 40, 200, 60), 300, 200, IRECT(100, 60, 200, 142)},
      {IRECT(100, 150, 200, 170), 300, 200, IRECT(100, 68, 200, 150)},  // above
      {IRECT(250, 40, 350, 60), 300, 200, IRECT(200, 60, 300, 142)},    // kept inside on the right
      {IRECT(100, 40, 200, 60), 300, 90, IRECT(100, 8, 200, 90)},       // neither fits: kept inside
  };
  // Below the first area the menu ends at 60 + 82 = 142, inside 200. In the second, 170 + 82 = 252
  // is too low, so it starts at 150 - 82 = 68. In the last neither side has 82 free, so it ends at
  // the editor's edge: 90 - 82 = 8.
  for (const auto& c : cases) {
    IPopupMenuView view(FourItems(), text, c.area, c.editorW, c.editorH);
    EXPECT_EQ(view.GetRECT(), c.menu);
    // One pixel of border, three rows of 20 and half a row more land in the middle of the fourth
    // row, index 3.
    EXPECT_EQ(view.ItemAt(c.menu.L + 5, c.menu.T + 1 + 20 * 3 + 10), 3);
    EXPECT_EQ(view.ItemAt(c.menu.L - 1, c.menu.T + 5), -1);
  }
}

TEST(IPopupMenuViewTest, TheHighlightStartsOnTheCheckedItemAndStopsAtTheEnds) {
  IPopupMenuView view(FourItems(), IText(14), IRECT(0, 0, 50, 10), 300, 200);
  EXPECT_EQ(view.GetHighlighted(), 2);
  // From 2, two steps would give 4; the highlight stops at the last index, 3, and does not wrap.
  view.MoveHighlight(1);
  view.MoveHighlight(1);
  EXPECT_EQ(view.GetHighlighted(), 3);
  for (int i = 0; i < 5; ++i) view.MoveHighlight(-1);
  EXPECT_EQ(view.GetHighlighted(), 0);
  // Highlight reports whether anything changed: true for 0 to none, false for the row already lit,
  // and false for 4, which is past the end.
  EXPECT_TRUE(view.Highlight(-1));
  view.MoveHighlight(-1);
  EXPECT_EQ(view.GetHighlighted(), 3);  // from none, up starts at the last
  EXPECT_FALSE(view.Highlight(3));
  EXPECT_FALSE(view.Highlight(4));
}

TEST(IGraphicsPromptTest, AListValueIsPromptedWithItsTextsAndPickedInOneHostEdit) {
  RecordingPlug plug(kAPIVST3, 2);
  IParam* mode = plug.GetParam(1);
  mode->InitEnum("Mode", 1, 3);
  mode->SetDisplayText(0, "Soft");
  mode->SetDisplayText(1, "Medium");
  mode->SetDisplayText(2, "Hard");
  auto* graphics = new TestGraphics(&plug);
  plug.AttachGraphics(graphics);
  IText style;
  IRECT rect(0, 0, 40, 10);
  auto* caption = new ICaptionControl(&plug, &rect, 1, &style, false);
  caption->DisablePrompt(false);
  graphics->AttachControl(caption);
  plug.RedrawParamControls();

  caption->PromptUserInput();
  EXPECT_EQ(graphics->mMenusOpened, 1);
  EXPECT_EQ(graphics->mTextEntryControl, nullptr);  // no text entry for a list
  ASSERT_EQ(graphics->mMenu.GetNItems(), 3);
  EXPECT_STREQ(graphics->mMenu.GetItemText(2), "Hard");
  // The check mark follows the parameter's current value, the default 1.
  EXPECT_TRUE(graphics->mMenu.IsItemChecked(1));
  EXPECT_FALSE(graphics->mMenu.IsItemChecked(0));
  graphics->PickFromMenu(2);
  EXPECT_DOUBLE_EQ(mode->Value(), 2.0);
  EXPECT_EQ(plug.mEvents, (std::vector<std::string>{"begin 1", "inform 1", "end 1"}));

  // Any other value is typed.
  auto* gain = new ICaptionControl(&plug, &rect, 0, &style, false);
  gain->DisablePrompt(false);
  graphics->AttachControl(gain);
  gain->PromptUserInput();
  // The count is still 1, so the second prompt opened no menu.
  EXPECT_EQ(graphics->mMenusOpened, 1);
  EXPECT_EQ(graphics->mTextEntryControl, gain);
}

}  // namespace
