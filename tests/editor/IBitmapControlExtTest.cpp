/*
 * Checks that this bitmap control draws the frame it was given, not one derived from its value.
 * Numbers below 1 show frame 1; a number past the last frame draws nothing and makes Draw answer
 * false.
 */
#include <gtest/gtest.h>

#include "editor/IBitmapControlExt.h"
#include "tests/editor/ControlFixture.h"
#include "tests/editor/FrameStrip.h"

namespace {

using IBitmapControlExtTest = ControlFixture;

TEST_F(IBitmapControlExtTest, ShowsTheStateItIsGivenWhateverItsValue) {
  const struct {
    int frame;
    int shown;  // 0: nothing drawn
    bool answer;
  } cases[] = {{-3, 1, true}, {0, 1, true}, {1, 1, true}, {2, 2, true}, {3, 3, true}, {4, 0, false}};
  FrameStrip strip(3);
  for (const auto& c : cases) {
    // Resizing drops the previous row's control, so its pixels cannot be mistaken for this row's.
    mGraphics->Resize(200, 100);
    IBitmap bitmap = strip.Bitmap();
    IBitmapControlExt* control = Attach(new IBitmapControlExt(&mPlug, 0, 0, -1, &bitmap));
    control->SetValueFromPlug(1.0);
    control->SetFrame(c.frame);
    DrawAll();
    EXPECT_EQ(FrameStrip::StateAt(mGraphics, 5, 5), c.shown) << c.frame;
    EXPECT_EQ(control->Draw(mGraphics), c.answer) << c.frame;
  }
}

}  // namespace
