/*
 * Checks a toggle that flips and a one-way toggle that can only be switched on. Both stamp the
 * time of a mouse-down, and the flipping one uses that stamp to tell a fast pair of clicks, which
 * resets it, from two slow ones. The tests move the stamp into the past instead of sleeping. They
 * follow the value and the parameter separately, because a click may push a value that it did not
 * change.
 */
#include <gtest/gtest.h>

#include "editor/IToggleControls.h"
#include "signal/TimeUtils.h"
#include "tests/editor/ControlFixture.h"
#include "tests/editor/FrameStrip.h"

namespace {

// The time stamp of the last mouse-down, moved into the past.
template <class T>
class Aged : public T {
 public:
  using T::T;
  // The member comes from a base that depends on T, so it is found only through this->.
  void ClickedAgo(uint64_t ms) { this->mLastMouseDownTime = TimeUtils::GetTimeMillis() - ms; }
};
using Toggle = Aged<IToggleButtonControl>;
using OneWay = Aged<IOneWayToggleButtonControl>;

class IToggleControlsTest : public ControlFixture {
 protected:
  template <class T>
  T* Make(bool enabled = true) {
    IBitmap bitmap = mStrip.Bitmap();
    // Repeated calls stack toggles on the same spot; the tests call the returned one directly, so
    // the older ones get no events.
    T* toggle = Attach(new T(&mPlug, 0, 0, 0, &bitmap, enabled));
    return toggle;
  }
  FrameStrip mStrip{2};
};

TEST_F(IToggleControlsTest, ToggleFlipsOnSlowClicksAndResetsOnAFastPair) {
  Toggle* toggle = Make<Toggle>();
  toggle->SetValueFromPlug(0.0);  // also the default
  IMouseMod left = LeftClick();
  toggle->OnMouseDown(5, 5, &left);
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(GainNormalized(), 1.0);
  toggle->ClickedAgo(251);
  // One millisecond over the limit, the pair counts as another single click: 1 flips to 0 and the
  // answer is false.
  EXPECT_FALSE(toggle->OnMouseDblClick(5, 5, &left));
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.0);
  toggle->OnMouseDown(5, 5, &left);
  ASSERT_DOUBLE_EQ(toggle->GetValue(), 1.0);
  toggle->ClickedAgo(250);
  // At 250 ms the pair is still fast. Flip and reset would both end at 0.0 here, so only the
  // answer true tells them apart.
  EXPECT_TRUE(toggle->OnMouseDblClick(5, 5, &left));
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.0);
}

TEST_F(IToggleControlsTest, ToggleBetweenTheEndsGoesToTheLowEnd) {
  Toggle* toggle = Make<Toggle>();
  // Anything but the low end counts as on, so 0.3 goes to 0 and not to 1.
  toggle->SetValueFromPlug(0.3);
  IMouseMod left = LeftClick();
  toggle->OnMouseDown(5, 5, &left);
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.0);
}

TEST_F(IToggleControlsTest, ClicksThatDoNotSwitchTheToggle) {
  const struct {
    bool enabled;
    IMouseMod mod;
    int x;
    double value;
    bool pushed;
  } cases[] = {
      {false, LeftClick(), 5, 0.0, false},
      {true, RightClick(), 5, 0.0, false},
      {true, OptionClick(), 5, 0.5, true},  // the default
      {false, OptionClick(), 5, 0.5, true},
      {true, LeftClick(), 50, 0.0, true},  // outside: no switch, still pushed
  };
  for (auto c : cases) {
    Toggle* toggle = Make<Toggle>(c.enabled);
    toggle->SetDefaultValue(0.5);
    // 0.9 is neither the start value 0.0 nor the default 0.5, so it survives only if nothing is
    // pushed.
    mPlug.GetParam(0)->SetNormalized(0.9);
    toggle->OnMouseDown(c.x, 5, &c.mod);
    EXPECT_DOUBLE_EQ(toggle->GetValue(), c.value) << c.enabled << " at " << c.x;
    EXPECT_DOUBLE_EQ(GainNormalized(), c.pushed ? c.value : 0.9) << c.enabled << " at " << c.x;
    // The time is stamped in all rows, even for a disabled toggle, a right click or a click
    // outside.
    EXPECT_NE(toggle->GetLastMouseDownTime(), 0u);
  }
}

TEST_F(IToggleControlsTest, DisabledToggleIgnoresADoubleClickAndKeepsItsTimeStamp) {
  Toggle* toggle = Make<Toggle>(false);
  toggle->SetValueFromPlug(0.0);
  // Differs from the current value, so a reset by the double click would be seen.
  toggle->SetDefaultValue(1.0);
  IMouseMod left = LeftClick();
  EXPECT_FALSE(toggle->OnMouseDblClick(5, 5, &left));
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.0);
  // No mouse-down came before, and the double click must not write a stamp itself.
  EXPECT_EQ(toggle->GetLastMouseDownTime(), 0u);
}

TEST_F(IToggleControlsTest, RightClickOnAToggleOpensThePromptOnce) {
  Toggle* toggle = Make<Toggle>();
  toggle->DisablePrompt(false);
  toggle->SetValueFromPlug(0.0);
  IMouseMod right = RightClick();
  toggle->OnMouseDown(5, 5, &right);
  EXPECT_EQ(mGraphics->mTextEntryControl, toggle);
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.0);
}

TEST_F(IToggleControlsTest, OneWayToggleOnlySwitchesOn) {
  enum Kind { kClick, kRightClick, kDoubleClick };
  // A right click opens the prompt and switches on as well, unlike on the flipping toggle, which
  // keeps its value.
  const struct {
    double before;
    Kind kind;
    double after;
  } cases[] = {{1.0, kClick, 1.0},
               {0.0, kClick, 1.0},
               {0.0, kRightClick, 1.0},
               {0.0, kDoubleClick, 1.0},
               {1.0, kDoubleClick, 1.0}};
  for (const auto& c : cases) {
    OneWay* toggle = Make<OneWay>();
    toggle->DisablePrompt(false);
    toggle->SetValueFromPlug(c.before);
    // Neither end, so the push is visible even in the rows that go from 1.0 to 1.0.
    mPlug.GetParam(0)->SetNormalized(0.5);
    // Clears the prompt a previous row opened; otherwise the double-click rows after the right
    // click would find it.
    mGraphics->mTextEntryControl = nullptr;
    IMouseMod mod = c.kind == kRightClick ? RightClick() : LeftClick();
    if (c.kind == kDoubleClick) {
      // Answers false although it switches the toggle on.
      EXPECT_FALSE(toggle->OnMouseDblClick(5, 5, &mod));
    } else {
      toggle->OnMouseDown(5, 5, &mod);
    }
    EXPECT_DOUBLE_EQ(toggle->GetValue(), c.after) << c.before << " kind " << c.kind;
    // The value is pushed also when nothing changed.
    EXPECT_DOUBLE_EQ(GainNormalized(), c.after) << c.before << " kind " << c.kind;
    EXPECT_EQ(mGraphics->mTextEntryControl, c.kind == kRightClick ? toggle : nullptr);
  }
}

TEST_F(IToggleControlsTest, OneWayToggleIgnoresAnOptionClickCompletely) {
  OneWay* toggle = Make<OneWay>();
  toggle->SetValueFromPlug(1.0);
  // With the value at 1.0 a reset would show; the second half starts at 0.0, where a switch would
  // show.
  toggle->SetDefaultValue(0.0);
  IMouseMod option = OptionClick();
  toggle->OnMouseDown(5, 5, &option);
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 1.0);
  // An option click leaves no stamp here, while the flipping toggle does stamp it.
  EXPECT_EQ(toggle->GetLastMouseDownTime(), 0u);
  toggle->SetValueFromPlug(0.0);
  toggle->OnMouseDown(5, 5, &option);
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.0);
}

TEST_F(IToggleControlsTest, DisabledOneWayToggleStampsAndPromptsButStaysOff) {
  OneWay* toggle = Make<OneWay>(false);
  toggle->DisablePrompt(false);
  toggle->SetValueFromPlug(0.0);
  IMouseMod right = RightClick();
  toggle->OnMouseDown(5, 5, &right);
  // Only the switching depends on being enabled; the stamp and the prompt below do not.
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.0);
  EXPECT_NE(toggle->GetLastMouseDownTime(), 0u);
  EXPECT_EQ(mGraphics->mTextEntryControl, toggle);
}

TEST_F(IToggleControlsTest, BothTogglesShowTheOnFrameExactlyAtTheHighEnd) {
  // The value is not rounded to the nearest frame: 0.999 still shows the off frame.
  const struct {
    double value;
    int state;
  } cases[] = {{0.0, 1}, {0.3, 1}, {0.999, 1}, {1.0, 2}};
  for (const auto& c : cases) {
    // Removes the previous row's pair, so the sampled pixels belong to the controls attached next.
    mGraphics->Resize(200, 100);
    IBitmap bitmap = mStrip.Bitmap();
    Attach(new IToggleButtonControl(&mPlug, 0, 0, -1, &bitmap, true))->SetValueFromPlug(c.value);
    Attach(new IOneWayToggleButtonControl(&mPlug, 20, 0, -1, &bitmap, true))->SetValueFromPlug(c.value);
    DrawAll();
    EXPECT_EQ(FrameStrip::StateAt(mGraphics, 5, 5), c.state) << c.value;
    EXPECT_EQ(FrameStrip::StateAt(mGraphics, 25, 5), c.state) << c.value;
  }
}

}  // namespace
