/*
 * Checks where a set of radio buttons places its buttons and what a click selects. The layout
 * tests build the control from a rectangle, a count and a bitmap size, then read the button
 * rectangles back through GetRects. No test draws, so the bitmaps need no pixel data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/iplug/IKitControls.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

// Copies the buffer into a vector, which gtest can compare as a whole.
std::vector<IRECT> RectsOf(IRadioButtonsControl* set) {
  WDL_TypedBuf<IRECT> rects;
  set->GetRects(&rects);
  return std::vector<IRECT>(rects.Get(), rects.Get() + rects.GetSize());
}

TEST(IRadioButtonsControlTest, ButtonsAreSpreadEvenlyAlongTheDirection) {
  using D = IRadioButtonsControl;
  const struct {
    IRECT set;
    int n;
    D::EDirection direction;
    bool reverse;
    std::vector<IRECT> rects;
  } cases[] = {
      {IRECT(10, 20, 40, 120),
       3,
       D::kVertical,
       false,
       {IRECT(10, 20, 40, 50), IRECT(10, 55, 40, 85), IRECT(10, 90, 40, 120)}},
      {IRECT(10, 20, 110, 50),
       3,
       D::kHorizontal,
       false,
       {IRECT(10, 20, 40, 50), IRECT(45, 20, 75, 50), IRECT(80, 20, 110, 50)}},
      {IRECT(10, 20, 40, 120),
       3,
       D::kVertical,
       true,
       {IRECT(10, 90, 40, 120), IRECT(10, 55, 40, 85), IRECT(10, 20, 40, 50)}},
      {IRECT(0, 0, 30, 100), 1, D::kVertical, false, {IRECT(0, 0, 30, 30)}},
      {IRECT(0, 0, 30, 100), 0, D::kVertical, false, {}},
  };
  RecordingPlug plug;
  // Two frames stacked in 30 by 60 make each button 30 by 30. Three of them in a length of 100
  // leave 10, so the gaps are 5 and the tops 20, 55 and 90. Reversing changes the order, not the
  // places. A single button sits at the start, and none gives an empty list.
  const IBitmap button(nullptr, 30, 60, 2);
  for (const auto& c : cases) {
    IRadioButtonsControl set(&plug, c.set, -1, c.n, &button, c.direction, c.reverse);
    EXPECT_EQ(set.GetRECT(), c.set);
    EXPECT_EQ(RectsOf(&set), c.rects)
        << c.n << " buttons, direction " << c.direction << " reverse " << c.reverse;
  }
}

TEST(IRadioButtonsControlTest, GetRectsReplacesWhatTheBufferHeld) {
  RecordingPlug plug;
  const IBitmap button(nullptr, 30, 60, 2);
  IRadioButtonsControl set(&plug, IRECT(10, 20, 40, 120), -1, 2, &button);
  WDL_TypedBuf<IRECT> rects;
  // Five old entries, more than the two buttons need: appending or only growing the buffer would
  // leave the wrong size.
  rects.Resize(5);
  set.GetRects(&rects);
  ASSERT_EQ(rects.GetSize(), 2);
  EXPECT_EQ(rects.Get()[1], IRECT(10, 90, 40, 120));
}

TEST(IRadioButtonsControlTest, ASetOfOneButtonSelectsZero) {
  RecordingPlug plug;
  const IBitmap button(nullptr, 30, 60, 2);
  IRadioButtonsControl set(&plug, IRECT(0, 0, 30, 30), 0, 1, &button);
  // Starting from 1.0 shows that the click itself brings the value to 0. With one button, the
  // count less one is 0, so scaling an index by it would divide zero by zero.
  set.SetValueFromPlug(1.0);
  IMouseMod left(true);
  set.OnMouseDown(5, 5, &left);
  EXPECT_DOUBLE_EQ(set.GetValue(), 0.0);
}

}  // namespace
