/*
 * Checks the control factory and its static helpers without a screen. The creators fill lists
 * inside a helper, and AttachControls hands these to a second, throwaway editor, from which the
 * tests read order, rectangles and styles. A title or text style that is never attached is deleted
 * by the test that asked for it. The static helpers act on a plug-in and its editor, and several
 * are tried with and without one. For size changes, a plug-in that logs its resizes shows what a
 * selected size touches.
 */
#include <gtest/gtest.h>

#include "editor/GUIHelper9.h"
#include "editor/IHelpButtonControl.h"
#include "editor/IRolloverControls.h"
#include "platform/iplug/IKitControls.h"
#include "tests/editor/FactoryTestGraphics.h"

namespace {

class GUIHelper9Test : public ::testing::Test {
 protected:
  GUIHelper9Test() : mGraphics(new SizedBitmapGraphics(&mPlug, 454, 205)) {}
  // mPlug never takes this editor over, so it is deleted here; the body runs before the members
  // go, while the plug-in it points to still exists.
  ~GUIHelper9Test() override { delete mGraphics; }

  RecordingPlug mPlug;
  SizedBitmapGraphics* mGraphics;
  GUIHelper9 mHelper;
};

TEST_F(GUIHelper9Test, TitleSizeKindSetsTheFontAndScalesTheOffset) {
  IBitmap ref(nullptr, 48, 48);
  const struct {
    int kind;
    // The offset of -15 shrinks or grows with the font, by size / 20: kind 1 gives 65 - 15 * 13 /
    // 20 = 55.25, cut to 55, and a top of 55 - 13 = 42. Kinds 0 and 7 both get the plain size of
    // 20.
    int top, bottom, size;
  } cases[] = {{1, 42, 55, 13}, {2, 45, 56, 11}, {3, 23, 47, 24}, {0, 30, 50, 20}, {7, 30, 50, 20}};
  for (const auto& c : cases) {
    ITextControl* title = mHelper.CreateTitle(&mPlug, mGraphics, &ref, "", 100, -15.0, 65, 1, c.kind);
    EXPECT_EQ(title->GetRECT(), IRECT(124, c.top, 124, c.bottom)) << c.kind;  // empty: 0 wide at x + W/2
    EXPECT_EQ(title->GetText().mSize, c.size);
    EXPECT_TRUE(title->GetIgnoreMouse());
    delete title;
  }
}

TEST_F(GUIHelper9Test, VersionLabelPositions) {
  const struct {
    // The label's box reaches 6 to each side of an anchor: 454 / 2 = 227 for position 1, the left
    // edge for 2 and 427 for 3, at a height of 205 - 15 = 190. Position 0 goes to the top left.
    int position;
    IRECT rect;
    IText::EAlign align;
  } cases[] = {{1, IRECT(221, 190, 233, 190), IText::kAlignCenter},
               {2, IRECT(-6, 190, 6, 190), IText::kAlignNear},
               {3, IRECT(421, 190, 433, 190), IText::kAlignNear},
               {0, IRECT(-6, 0, 6, 0), IText::kAlignNear}};
  for (const auto& c : cases) {
    GUIHelper9 helper;
    helper.CreateVersionText(&mPlug, mGraphics, "5.0.4", c.position);
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    ASSERT_EQ(target.NControls(), 1);
    auto* label = dynamic_cast<ITextControl*>(target.GetControl(0));
    EXPECT_EQ(label->GetRECT(), c.rect) << c.position;
    EXPECT_EQ(label->GetText().mAlign, c.align);
    EXPECT_STREQ(label->GetTextString(), "v5.0.4");
    EXPECT_FALSE(label->GetIgnoreMouse());
  }
}

// The value field needs both an id other than -1 and a file name; without it the caption shrinks
// to zero width at the knob's middle, 120 + 24 = 144. With it the caption takes the field's width
// and x, 120 + (48 - 40) / 2 = 124. A caption offset of 10 moves the caption down but not the
// field.
TEST_F(GUIHelper9Test, KnobLayoutPlacesFieldsAndCaption) {
  const struct {
    int fieldId;
    const char* fieldFn;
    bool second;
    int captionOffset;
    int fields;
    IRECT caption;
  } cases[] = {
      {9001, "40x10.png", false, 0, 1, IRECT(124, 65 + 50 + 14, 164, 65 + 50 + 28)},
      {9001, "40x10.png", true, 0, 2, IRECT(124, 65 + 50 + 14, 164, 65 + 50 + 28)},
      {9001, "40x10.png", false, 10, 1, IRECT(124, 75 + 50 + 14, 164, 75 + 50 + 28)},
      {-1, "40x10.png", false, 0, 0, IRECT(144, 65 + 50 + 14, 144, 65 + 50 + 28)},
      {9001, nullptr, false, 0, 0, IRECT(144, 65 + 50 + 14, 144, 65 + 50 + 28)},
  };
  for (const auto& c : cases) {
    GUIHelper9 helper;
    ICaptionControl* caption = nullptr;
    helper.CreateKnobEditable(&mPlug, mGraphics, 9000, "48x250.png", 5, 1.0, 120, 65, 0, "", 9100, "s.png",
                              9101, "d.png", c.fieldId, c.fieldFn, 0, 0, false, &caption, c.captionOffset,
                              c.second);
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    // fields, then the knob, the title and the caption
    ASSERT_EQ(target.NControls(), c.fields + 3);
    for (int i = 0; i < c.fields; ++i) {
      // frame height 50 (even), field 10 high: y + 10 + 50 - 1, the second 20 lower
      EXPECT_EQ(target.GetControl(i)->GetRECT(), IRECT(124, 65 + 59 + 20 * i, 164, 65 + 69 + 20 * i));
      EXPECT_TRUE(target.GetControl(i)->GetIgnoreMouse());
    }
    EXPECT_EQ(target.GetControl(c.fields + 2), caption);
    EXPECT_EQ(caption->GetRECT(), c.caption);
    EXPECT_FALSE(caption->IsPromptDisabled());
  }
}

TEST_F(GUIHelper9Test, CaptionWithAStyleOutPointerAndNoFlagHandsOutTheStyleOnly) {
  IBitmap knob(nullptr, 48, 250, 5), field(nullptr, 40, 10);
  // The caller owns the style it is handed, so the test deletes it, while the null answer and the
  // empty target show that no caption was made or listed.
  IText* style = nullptr;
  EXPECT_EQ(mHelper.CreateEditableValueCaption(&mPlug, mGraphics, &knob, 0, 0, 0, false, &style, &field),
            nullptr);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->mSize, 14);
  EXPECT_STREQ(style->mFont, "Tahoma");
  delete style;
  TestGraphics target(&mPlug);
  mHelper.AttachControls(&target);
  EXPECT_EQ(target.NControls(), 0);
}

// The version text is created first but attached third, as texts go last. The knob brings two
// texts of its own, title and caption, which makes five controls; it has no value field, its id
// being -1.
TEST_F(GUIHelper9Test, AttachControlsHandsOverBitmapsThenWidgetsThenTexts) {
  mHelper.CreateVersionText(&mPlug, mGraphics, "1", 1);
  IHelpButtonControl* help =
      mHelper.CreateHelpButton(&mPlug, mGraphics, 9200, "20x20.png", 0, "manual/x.pdf", 1);
  IKnobMultiControl* knob =
      mHelper.CreateKnobEditable(&mPlug, mGraphics, 9000, "48x250.png", 5, 1.0, 0, 0, 0, "", 0, nullptr, 0,
                                 nullptr, -1, nullptr, 0, 0, true, nullptr, 0, false);
  EXPECT_EQ(mHelper.CreateShadows(&mPlug, mGraphics, 9300, "1x1.png"), nullptr);
  TestGraphics target(&mPlug);
  mHelper.AttachControls(&target);
  ASSERT_EQ(target.NControls(), 5);
  EXPECT_EQ(target.GetControl(0), help);
  EXPECT_EQ(target.GetControl(1), knob);
  EXPECT_STREQ(dynamic_cast<ITextControl*>(target.GetControl(2))->GetTextString(), "v1");
  // No resource folder known: "/" and the document's name.
  EXPECT_STREQ(help->GetPath(), "/x.pdf");
  EXPECT_EQ(help->GetRECT(), IRECT(390, 181, 410, 201));
  EXPECT_DOUBLE_EQ(knob->GetGearing(), 4.0);
}

TEST(GUIHelper9StaticTest, ParameterRefreshNeedsAnEditor) {
  RecordingPlug plug;
  plug.GetParam(0)->Set(30.0);
  GUIHelper9::UpdateParamGUI(&plug, 0);  // no editor: nothing to refresh
  auto* graphics = new TestGraphics(&plug);
  auto* control = new RecordingControl(&plug, IRECT(0, 0, 1, 1), 0);
  graphics->AttachControl(control);
  plug.AttachGraphics(graphics);
  plug.GetParam(0)->Set(-60.0);
  // Carries the parameter to the control as a normalised value: -60 in a range of -60 to 60 is
  // 0.0, and the reset value 0 is (0 + 60) / 120 = 0.5.
  GUIHelper9::UpdateParamGUI(&plug, 0);
  EXPECT_DOUBLE_EQ(control->GetValue(), 0.0);
  GUIHelper9::ResetParameter(&plug, 0);
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 0.0);
  EXPECT_DOUBLE_EQ(control->GetValue(), 0.5);
  EXPECT_TRUE(plug.mEvents.empty());  // the host hears nothing of a reset
}

TEST(GUIHelper9StaticTest, GUISizeOffsetComparesTheEditorWithTheListedSizes) {
  RecordingPlug plug;
  plug.AttachGraphics(new TestGraphics(&plug, 600, 300));
  const int widths[] = {454, 600}, heights[] = {205, 300};
  int x = -1, y = -1;
  // The editor's 600 x 300 is entry 1, and the offset is counted from entry 0: 600 - 454 = 146 and
  // 300 - 205 = 95.
  GUIHelper9::GetGUISizeOffset(&plug, widths, heights, 2, &x, &y);
  EXPECT_EQ(x, 146);
  EXPECT_EQ(y, 95);
  // No entry is 600 wide, so the x offset becomes 0. An empty list, further down, leaves x as it
  // was.
  const int otherWidths[] = {454, 500};
  GUIHelper9::GetGUISizeOffset(&plug, otherWidths, heights, 2, &x, &y);
  EXPECT_EQ(x, 0);
  x = y = 7;
  GUIHelper9::GetGUISizeOffset(&plug, widths, heights, 0, &x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(GUIHelper9::GetConstant25(), 25);
}

TEST(GUIHelper9StaticTest, FilePromptGoesThroughTheEditorsPrompt) {
  RecordingPlug plug;
  WDL_String file("stale");
  EXPECT_FALSE(GUIHelper9::PromptForFile(&plug, kFileOpen, &file, "/tmp", "wav"));
  EXPECT_STREQ(file.Get(), "");  // no editor: emptied
  auto* graphics = new TestGraphics(&plug);
  plug.AttachGraphics(graphics);
  const struct {
    const char* folder;
    const char* answer;
    bool chosen;
    const char* dir;
  } cases[] = {{"/tmp", "/tmp/a b.wav", true, "/tmp"}, {nullptr, "", false, ""}};
  for (const auto& c : cases) {
    graphics->mPromptAnswer = c.answer;
    EXPECT_EQ(GUIHelper9::PromptForFile(&plug, kFileSave, &file, c.folder, "wav"), c.chosen);
    EXPECT_STREQ(file.Get(), c.answer);
    EXPECT_EQ(graphics->mPromptAction, kFileSave);
    EXPECT_EQ(graphics->mPromptDir, c.dir);
    EXPECT_EQ(graphics->mPromptExtensions, "wav");
  }
}

// A plug-in with three size parameters whose pre-resize hook takes its
// resize buttons out of the editor, as a plug-in with such a row must.
class SizePlug : public IPlugBase {
 public:
  SizePlug()
      : IPlugBase(3, "1-1", 0, "Sizes", "Sizes", "Tester", 0x10000, 0x73697a65, 0x74737420, 0, false, false,
                  false, kAPIVST3) {
    for (int i = 0; i < 3; ++i) GetParam(i)->InitBool("Size", i == 0);
  }
  bool GetTime(ITimeInfo*) override { return false; }
  void BeginInformHostOfParamChange(int) override {}
  void InformHostOfParamChange(int idx, double) override { mInformed.push_back(idx); }
  void EndInformHostOfParamChange(int) override {}
  void InformHostOfProgramChange() override {}
  void PreResizeGUI() override {
    ++mPreResizes;
    // Runs while the old editor still holds its controls, so the buttons can be taken out before
    // the resize deletes what is left.
    if (mDetachButtons) GUIHelper9::DetachResizeButtons(GetGUI(), mButtons, 3);
  }
  void ResizeGraphics(int w, int h) override { mResizes.push_back({w, h, GetResizeFlag()}); }

  struct Resize {
    int w, h;
    bool flag;
  };
  bool mDetachButtons = false;
  IControl* mButtons[3] = {};
  int mPreResizes = 0;
  std::vector<int> mInformed;
  std::vector<Resize> mResizes;
};

// Button i stands at x = 10 * i, is 10 wide and asks for 454 + 100 * i by 205 + 50 * i, so each
// button's size differs from the others.
class GUIHelper9SizeTest : public ::testing::Test {
 protected:
  GUIHelper9SizeTest() {
    mPlug.AttachGraphics(mGraphics);
    for (int i = 0; i < 3; ++i) {
      mButtons[i] = new IGUIResizeButtonControl2(&mPlug, 10 * i, 0, i, &mBitmap, IChannelBlend::kBlendNone,
                                                 454 + 100 * i, 205 + 50 * i);
      mGraphics->AttachControl(mButtons[i]);
      mPlug.mButtons[i] = mButtons[i];
    }
  }

  SizePlug mPlug;
  TestGraphics* mGraphics = new TestGraphics(&mPlug, 454, 205);  // owned by mPlug
  IBitmap mBitmap{nullptr, 10, 20, 2};
  IGUIResizeButtonControl2* mButtons[3];
  const int mIndices[3] = {0, 1, 2};
};

TEST_F(GUIHelper9SizeTest, ASelectedValueBelowOneDoesNothing) {
  mPlug.GetParam(1)->Set(1.0);
  mPlug.GetParam(2)->Set(0.99);
  // 0.99 counts as off: the call ends before the others are reset, as parameter 1 keeps its 1.0.
  GUIHelper9::SelectGUISize(&mPlug, 2, mIndices, mButtons, 654, 305, 3);
  EXPECT_DOUBLE_EQ(mPlug.GetParam(1)->Value(), 1.0);
  EXPECT_TRUE(mPlug.mResizes.empty());
  EXPECT_EQ(mGraphics->Width(), 454);
}

TEST_F(GUIHelper9SizeTest, TheSelectedSizeResetsTheOthersAndResizesTheEditor) {
  mPlug.GetParam(2)->Set(1.0);
  GUIHelper9::SelectGUISize(&mPlug, 2, mIndices, mButtons, 654, 305, 3);
  // The others back to their defaults, the selected one as it was; the host is not told.
  EXPECT_DOUBLE_EQ(mPlug.GetParam(0)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(mPlug.GetParam(1)->Value(), 0.0);
  EXPECT_DOUBLE_EQ(mPlug.GetParam(2)->Value(), 1.0);
  EXPECT_TRUE(mPlug.mInformed.empty());
  ASSERT_EQ(mPlug.mResizes.size(), 1u);
  EXPECT_EQ(mPlug.mResizes[0].w, 654);
  EXPECT_EQ(mPlug.mResizes[0].h, 305);
  EXPECT_TRUE(mPlug.mResizes[0].flag);  // the size differed
  EXPECT_TRUE(mPlug.GetResizeFlag());
  EXPECT_EQ(mGraphics->Width(), 654);
  EXPECT_EQ(mGraphics->NControls(), 0);  // the resize deleted the buttons with the rest
}

// Shows the order of the checks. Without an editor nothing is reset; with one, the other sizes are
// reset first, and then a missing button stops the resize.
TEST_F(GUIHelper9SizeTest, NoResizeWithoutTheButtonOrWithoutAnEditor) {
  mPlug.GetParam(1)->Set(1.0);
  mPlug.GetParam(2)->Set(1.0);
  IGUIResizeButtonControl2* none[3] = {mButtons[0], mButtons[1], nullptr};
  GUIHelper9::SelectGUISize(&mPlug, 2, mIndices, none, 654, 305, 3);
  EXPECT_DOUBLE_EQ(mPlug.GetParam(1)->Value(), 0.0);
  EXPECT_TRUE(mPlug.mResizes.empty());

  SizePlug bare;
  bare.GetParam(1)->Set(1.0);
  bare.GetParam(2)->Set(1.0);
  GUIHelper9::SelectGUISize(&bare, 1, mIndices, mButtons, 654, 305, 3);
  EXPECT_DOUBLE_EQ(bare.GetParam(2)->Value(), 1.0);  // no editor: nothing reset
  EXPECT_TRUE(bare.mResizes.empty());
}

TEST_F(GUIHelper9SizeTest, WithoutAClickInProgressDetachingLeavesTheButtonsAttached) {
  // No button is in a click here, so they are not taken out and their deletion stays with the
  // editor.
  GUIHelper9::DetachResizeButtons(mGraphics, mPlug.mButtons, 3);
  EXPECT_EQ(mGraphics->NControls(), 3);
}

// The clicked button is still running its own handler when the editor is cleared, so deleting it
// there would leave that handler on a dead object. The pre-resize hook takes out all three buttons
// first; other stays in and is deleted, which brings the count to 0.
TEST_F(GUIHelper9SizeTest, AResizeStartedByAButtonLeavesTheDetachedButtonsAlive) {
  mPlug.mDetachButtons = true;
  auto* other = new RecordingControl(&mPlug, IRECT(100, 100, 110, 110));
  mGraphics->AttachControl(other);
  IMouseMod click(true);
  mGraphics->OnMouseDown(15, 5, &click);  // button 1: 554 x 255
  EXPECT_EQ(mGraphics->Width(), 554);
  EXPECT_EQ(mGraphics->NControls(), 0);
  // The buttons were taken out before the resize deleted the rest: they still work.
  for (IGUIResizeButtonControl2* button : mButtons) {
    EXPECT_FALSE(button->InClick());
    EXPECT_EQ(button->GetPlug(), &mPlug);
    // Once taken out, the buttons no longer belong to the editor, so the test deletes them.
    delete button;
  }
}

}  // namespace
