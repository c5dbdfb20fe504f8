/*
 * Checks buttons with three states held in one value: 0 is off, 0.5 is hovered and 1 is on. Mouse
 * events move the value between them, and a linked label takes an off or an on colour. A variant
 * passes its click on to a contained control, and another resizes the editor. That resize deletes
 * the attached controls, so the plug used here detaches the clicked button first and keeps it
 * until the test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/IRolloverControls.h"
#include "tests/editor/ControlFixture.h"
#include "tests/editor/FrameStrip.h"

namespace {

// Black is neither of the label's two colours, so a label that is still black was not touched.
const IColor kOff(255, 10, 20, 30), kOn(255, 200, 100, 0), kBlack(255, 0, 0, 0);

class IRolloverButtonControlTest : public ControlFixture {
 protected:
  IRolloverButtonControl* MakeButton(bool toggle, int nFrames = 3) {
    // Replaces the strip of the previous button, so that button must not be drawn again
    // afterwards.
    mStrip.reset(new FrameStrip(nFrames));
    IBitmap bitmap = mStrip->Bitmap();
    auto* button =
        Attach(new IRolloverButtonControl(&mPlug, 0, 0, -1, &bitmap, IChannelBlend::kBlendNone, toggle));
    const IText style;
    // Below the button, so the label does not cover the pixel at (5, 5) that shows the button's
    // state.
    const IRECT labelRect(0, 50, 40, 60);
    mLabel = Attach(new ITextControl(&mPlug, &labelRect, &style, "label"));
    button->SetTextControl(mLabel, &kOff, &kOn);
    return button;
  }

  std::unique_ptr<FrameStrip> mStrip;
  ITextControl* mLabel = nullptr;
};

TEST_F(IRolloverButtonControlTest, ValueStates) {
  enum Event { kOver, kOut, kClick };
  // Hover lifts only 0 to 0.5, and leaving drops only 0.5 to 0; a button at 1 ignores both. A
  // click switches to 1, except that a toggle at 1 goes back to 0.
  const struct {
    double before;
    Event event;
    bool toggle;
    double after;
    const IColor* text;  // the label's colour after a click, null when untouched
  } cases[] = {
      {0.0, kOver, false, 0.5, nullptr}, {0.0, kOut, false, 0.0, nullptr},  {0.0, kClick, true, 1.0, &kOn},
      {0.0, kClick, false, 1.0, &kOn},   {0.5, kOver, false, 0.5, nullptr}, {0.5, kOut, false, 0.0, nullptr},
      {0.5, kClick, true, 1.0, &kOn},    {0.5, kClick, false, 1.0, &kOn},   {1.0, kOver, false, 1.0, nullptr},
      {1.0, kOut, false, 1.0, nullptr},  {1.0, kClick, true, 0.0, &kOff},   {1.0, kClick, false, 1.0, &kOn},
  };
  for (const auto& c : cases) {
    IRolloverButtonControl* button = MakeButton(c.toggle);
    button->SetValueFromPlug(c.before);
    mLabel->SetTextColor(kBlack);
    mLabel->SetClean();
    button->TakeValueFromPlug();
    // Cleaning comes last, after the setup calls, so that a dirty flag found below stems from the
    // event alone.
    button->SetClean();
    IMouseMod left = LeftClick();
    switch (c.event) {
      case kOver:
        button->OnMouseOver(1, 1, &left);
        break;
      case kOut:
        button->OnMouseOut();
        break;
      case kClick:
        button->OnMouseDown(1, 1, &left);
        break;
    }
    const std::string row = std::to_string(c.before) + " event " + std::to_string(c.event);
    EXPECT_DOUBLE_EQ(button->GetValue(), c.after) << row;
    // Hover and out always ask for a redraw; a click when it changed the value.
    EXPECT_EQ(button->IsDirty(), c.event != kClick || c.after != c.before) << row;
    EXPECT_EQ(mLabel->GetTextColor(), c.text ? *c.text : kBlack) << row;
    // The label is recoloured by every click, even one that changes nothing: at 1.0 without toggle
    // the button stays clean while the label becomes dirty.
    EXPECT_EQ(mLabel->IsDirty(), c.text != nullptr) << row;
  }
}

TEST_F(IRolloverButtonControlTest, OptionClickOnlyResets) {
  IRolloverButtonControl* button = MakeButton(true);
  // The first value from the plug also becomes the default, so the option click below returns to
  // 0.0 and not to 1.0.
  button->SetValueFromPlug(0.0);
  IMouseMod option = OptionClick();
  button->SetValueFromUserInput(1.0);
  button->OnMouseDown(1, 1, &option);
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
  // Still the colour of a default style: neither linking the label nor the reset recolours it.
  EXPECT_EQ(mLabel->GetTextColor(), IText().mColor);
}

TEST_F(IRolloverButtonControlTest, StatesShownForOffHoverAndOnAndTheTextColourFollows) {
  // The label turns to the on colour only above 0.5. With two frames it is the only thing that
  // tells hover from on, since both show state 2; with one frame it alone shows any change.
  const struct {
    int nFrames;
    double value;
    int state;
    const IColor* text;
  } cases[] = {
      {3, 0.0, 1, &kOff},
      {3, 0.5, 2, &kOff},
      {3, 1.0, 3, &kOn},
      {3, 0.8, 3, &kOn},
      // Two frames: hover and on look alike.
      {2, 0.0, 1, &kOff},
      {2, 0.5, 2, &kOff},
      {2, 1.0, 2, &kOn},
      {1, 1.0, 1, &kOn},
  };
  for (const auto& c : cases) {
    // Has to come before MakeButton, which frees the strip the previous row's button was made
    // from.
    mGraphics->Resize(200, 100);  // a fresh editor for every row
    IRolloverButtonControl* button = MakeButton(false, c.nFrames);
    button->SetValueFromPlug(c.value);
    mLabel->SetClean();
    // No click happens in this test, so the label gets its colour from the drawing of the button.
    DrawAll();
    EXPECT_EQ(FrameStrip::StateAt(mGraphics, 5, 5), c.state) << c.nFrames << " frames at " << c.value;
    EXPECT_EQ(mLabel->GetTextColor(), *c.text) << c.nFrames << " frames at " << c.value;
  }
}

TEST_F(IRolloverButtonControlTest, HoverReachesTheButtonOnlyWhileTheEditorRoutesMouseMoves) {
  IRolloverButtonControl* button = MakeButton(false);
  const IRECT elsewhere(100, 0, 150, 50);
  // A second target: moving onto it is what makes the mouse leave the button.
  Attach(new RecordingControl(&mPlug, elsewhere));
  IMouseMod none;
  EXPECT_FALSE(mGraphics->OnMouseOver(5, 5, &none));
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
  // Without this the move above is refused and the button stays at 0.
  mGraphics->HandleMouseOver(true);
  EXPECT_TRUE(mGraphics->OnMouseOver(5, 5, &none));
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.5);
  EXPECT_TRUE(mGraphics->OnMouseOver(120, 5, &none));
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
}

using IRolloverContainerControlTest = ControlFixture;

TEST_F(IRolloverContainerControlTest, LightsAndPassesItsClickOnToTheContainedControl) {
  FrameStrip strip(3);
  IBitmap bitmap = strip.Bitmap();
  // Not attached to the editor, so its mouse-down can come only through the container.
  RecordingControl contained(&mPlug, IRECT(0, 0, 10, 10), -1, &mPlug.mEvents, "contained");
  auto* container = Attach(
      new IRolloverContainerControl(&mPlug, 0, 0, -1, &bitmap, IChannelBlend::kBlendNone, false, &contained));
  IMouseMod left = LeftClick();
  mGraphics->OnMouseDown(5, 5, &left);
  EXPECT_DOUBLE_EQ(container->GetValue(), 1.0);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"contained down"}));
}

// Takes the resize buttons that are inside their click out of the editor
// before the resize deletes the controls, as the factory's editors do, and
// deletes them only when the test ends.
class DetachingPlug : public RecordingPlug {
 public:
  // Detached buttons no longer belong to the editor, so they are deleted here, while the base
  // class with its graphics still exists.
  ~DetachingPlug() override {
    for (IGUIResizeButtonControl2* button : mDetached) delete button;
  }
  void PreResizeGUI() override {
    Record("pre-resize");
    // Runs backwards because detaching shortens the list; counting up would skip the control that
    // moves into the gap.
    for (int i = GetGUI()->NControls() - 1; i >= 0; --i) {
      auto* button = dynamic_cast<IGUIResizeButtonControl2*>(GetGUI()->GetControl(i));
      // Controls outside a click stay attached and go with the resize.
      if (!button || !button->InClick()) continue;
      GetGUI()->DetachControl(button);
      // The hook runs twice in one resizing click. The second run no longer finds the button in
      // the editor, so it is listed, and later deleted, only once.
      mDetached.push_back(button);
    }
  }
  void ResizeGraphics(int w, int h) override {
    Record("resize " + std::to_string(w) + "x" + std::to_string(h));
  }
  std::vector<IGUIResizeButtonControl2*> mDetached;
};

class IGUIResizeButtonControl2Test : public ::testing::Test {
 protected:
  IGUIResizeButtonControl2Test() : mGraphics(new TestGraphics(&mPlug, 200, 100)) {
    mPlug.AttachGraphics(mGraphics);
  }
  // As the factory builds it: no toggle.
  IGUIResizeButtonControl2* MakeButton(int w, int h) {
    IBitmap bitmap = mStrip.Bitmap();
    auto* button = new IGUIResizeButtonControl2(&mPlug, 0, 0, -1, &bitmap, IChannelBlend::kBlendNone, w, h);
    mGraphics->AttachControl(button);
    return button;
  }
  // Declared before mGraphics because the constructor hands its address to the graphics object.
  DetachingPlug mPlug;
  TestGraphics* mGraphics;  // owned by mPlug
  FrameStrip mStrip{3};
};

TEST_F(IGUIResizeButtonControl2Test, ClickOnAnOffOrHoveredButtonSwitchesItOnAndResizes) {
  // The option click is included because it does not reset this button: with a default of 0 it
  // still ends at 1.
  const struct {
    double before;
    IMouseMod mod;
  } cases[] = {{0.0, LeftClick()}, {0.5, LeftClick()}, {0.0, OptionClick()}};
  for (auto c : cases) {
    mPlug.mEvents.clear();
    // From the second row on the editor is still 300 x 150 from the last click, and would
    // otherwise already have the button's target size.
    mGraphics->Resize(200, 100);
    // Drops whatever the resize above logged, so that only the click's events are compared.
    mPlug.mEvents.clear();
    IGUIResizeButtonControl2* button = MakeButton(300, 150);
    button->SetDefaultValue(0.0);
    button->SetValueFromPlug(c.before);
    mGraphics->OnMouseDown(5, 5, &c.mod);
    mGraphics->OnMouseUp(5, 5, &c.mod);
    // The button lived through the resize that its own click started.
    ASSERT_EQ(mPlug.mDetached.back(), button) << c.before;
    EXPECT_FALSE(button->InClick());
    EXPECT_DOUBLE_EQ(button->GetValue(), 1.0) << c.before;
    EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"pre-resize", "pre-resize", "resize 300x150"}))
        << c.before;
    EXPECT_EQ(mGraphics->Width(), 300);
  }
}

TEST_F(IGUIResizeButtonControl2Test, ClickOnAButtonThatIsOnChangesNothing) {
  IGUIResizeButtonControl2* button = MakeButton(300, 150);
  button->SetValueFromPlug(1.0);
  IMouseMod left = LeftClick();
  mGraphics->OnMouseDown(5, 5, &left);
  // Not even the hook runs when the button is already on.
  EXPECT_TRUE(mPlug.mEvents.empty());
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
  EXPECT_EQ(mGraphics->NControls(), 1);
}

TEST_F(IGUIResizeButtonControl2Test, ClickAtTheEditorsSizeSwitchesOnAndRunsTheHookOnly) {
  IGUIResizeButtonControl2* button = MakeButton(200, 100);
  IMouseMod left = LeftClick();
  mGraphics->OnMouseDown(5, 5, &left);
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
  // The target equals the current 200 x 100, so the hook runs once and no resize follows.
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"pre-resize"}));
}

TEST_F(IGUIResizeButtonControl2Test, SecondClickOfAPairNeitherResizesNorResets) {
  IGUIResizeButtonControl2* button = MakeButton(300, 150);
  button->SetValueFromPlug(0.0);
  IMouseMod left = LeftClick();
  // Answering true reports the second click as handled, although it leaves value and editor alone.
  EXPECT_TRUE(button->OnMouseDblClick(5, 5, &left));
  EXPECT_TRUE(mPlug.mEvents.empty());
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
}

}  // namespace
