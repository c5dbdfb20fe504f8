/*
 * Checks a two-state button and a button that resizes the editor. The first is mostly called
 * directly, and its value, its parameter and the drawn frame are compared. The second is clicked
 * through the graphics object, because its click can delete the button itself; a plug that logs
 * calls shows the order of hook and resize.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/IButtonControls.h"
#include "tests/editor/ControlFixture.h"
#include "tests/editor/FrameStrip.h"

namespace {

// Records the resize road: the hook and the editor's resize.
class ResizeRecordingPlug : public RecordingPlug {
 public:
  void PreResizeGUI() override { Record("pre-resize"); }
  void ResizeGraphics(int w, int h) override {
    Record("resize " + std::to_string(w) + "x" + std::to_string(h));
  }
};

class IButtonControlTest : public ControlFixture {
 protected:
  FrameStrip mStrip{2};
};

TEST_F(IButtonControlTest, ClickSwitchesToZeroAboveTheMiddleAndToOneOtherwise) {
  // The comparison with the middle is strict: 0.6 goes to 0, but exactly 0.5 still goes to 1.
  const struct { double before, after; } cases[] = {{0.6, 0.0}, {0.5, 1.0}, {0.0, 1.0}, {1.0, 0.0}};
  IBitmap bitmap = mStrip.Bitmap();
  IButtonControl* button = Attach(new IButtonControl(&mPlug, 0, 0, 0, &bitmap));
  for (const auto& c : cases) {
    button->SetValueFromPlug(c.before);
    IMouseMod left = LeftClick();
    button->OnMouseDown(1, 1, &left);
    EXPECT_DOUBLE_EQ(button->GetValue(), c.after) << c.before;
    EXPECT_DOUBLE_EQ(GainNormalized(), c.after) << c.before;
  }
}

TEST_F(IButtonControlTest, OptionClickResetsWithoutSwitchingAndRightClickPromptsAndSwitches) {
  IBitmap bitmap = mStrip.Bitmap();
  IButtonControl* button = Attach(new IButtonControl(&mPlug, 0, 0, 0, &bitmap));
  // A default of 0.25 tells a reset from a switch, which would turn 1.0 into 0.0.
  button->SetDefaultValue(0.25);
  button->SetValueFromPlug(1.0);
  IMouseMod option = OptionClick();
  button->OnMouseDown(1, 1, &option);
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.25);
  button->DisablePrompt(false);
  IMouseMod right = RightClick();
  button->OnMouseDown(1, 1, &right);
  EXPECT_EQ(mGraphics->mTextEntryControl, button);
  // The right click started from 0.25, which is not above the middle, so the switch gives 1.0.
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
}

TEST_F(IButtonControlTest, DrawsTheFrameOfItsValue) {
  IBitmap bitmap = mStrip.Bitmap();
  IButtonControl* button = Attach(new IButtonControl(&mPlug, 20, 30, -1, &bitmap));
  // The control takes the size of one 10 x 10 frame, not of the whole strip.
  EXPECT_EQ(button->GetRECT(), IRECT(20, 30, 30, 40));
  DrawAll();
  EXPECT_EQ(FrameStrip::StateAt(mGraphics, 25, 35), 1);
  IMouseMod left = LeftClick();
  button->OnMouseDown(25, 35, &left);
  DrawAll();
  EXPECT_EQ(FrameStrip::StateAt(mGraphics, 25, 35), 2);
}

class IGUIResizeButtonControlTest : public ::testing::Test {
 protected:
  IGUIResizeButtonControlTest() : mGraphics(new TestGraphics(&mPlug, 200, 100)) {
    mPlug.AttachGraphics(mGraphics);
  }
  // Must stay declared before mGraphics, whose initializer already uses its address.
  ResizeRecordingPlug mPlug;
  TestGraphics* mGraphics;  // owned by mPlug
  FrameStrip mStrip{2};
};

TEST_F(IGUIResizeButtonControlTest, ClickRunsTheHookTwiceAndResizesTheEditorWithoutTouchingTheValue) {
  IBitmap bitmap = mStrip.Bitmap();
  auto* button = new IGUIResizeButtonControl(&mPlug, 0, 0, -1, &bitmap, IChannelBlend::kBlendNone, 300, 150);
  mGraphics->AttachControl(button);
  IMouseMod left = LeftClick();
  // Through the router, as the view delivers it: the button goes with the resize.
  mGraphics->OnMouseDown(1, 1, &left);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"pre-resize", "pre-resize", "resize 300x150"}));
  EXPECT_EQ(mGraphics->Width(), 300);
  // The button has been deleted by now, so nothing after the click may use the pointer.
  EXPECT_EQ(mGraphics->NControls(), 0);
  // The release arrives when the control that took the press is gone, and must cope with that.
  mGraphics->OnMouseUp(1, 1, &left);
}

TEST_F(IGUIResizeButtonControlTest, ClickAtTheEditorsOwnSizeRunsTheHookOnceAndKeepsTheControls) {
  IBitmap bitmap = mStrip.Bitmap();
  auto* button = new IGUIResizeButtonControl(&mPlug, 0, 0, -1, &bitmap, IChannelBlend::kBlendNone, 200, 100);
  mGraphics->AttachControl(button);
  // Neither end of the range, so a switch in either direction would show.
  button->SetValueFromPlug(0.7);
  IMouseMod left = LeftClick();
  mGraphics->OnMouseDown(1, 1, &left);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"pre-resize"}));
  EXPECT_EQ(mGraphics->NControls(), 1);
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.7);
}

}  // namespace
