/*
 * Draws controls into an off-screen bitmap and checks which of them are drawn, in what order and
 * with which pixels. IsDirty unites the rectangles of the controls that need drawing, Draw paints
 * into the draw bitmap and cleans what it drew, and the tests then read counters on the controls
 * or pixels from that bitmap. Controls start dirty, so a test about a single change has to clean
 * them all first. The order of attachment is the stacking order, with later controls painted over
 * earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/iplug/IKitControls.h"
#include "platform/lice/lice.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

class IGraphicsDrawTest : public ::testing::Test {
 protected:
  IGraphicsDrawTest() : mGraphics(new TestGraphics(&mPlug)) { mPlug.AttachGraphics(mGraphics); }

  RecordingControl* Attach(const IRECT& rect, int paramIdx = -1) {
    auto* control = new RecordingControl(&mPlug, rect, paramIdx);
    mGraphics->AttachControl(control);
    return control;
  }
  // Cleans without drawing, so the controls' draw counters keep their values.
  void CleanAll() {
    for (int i = 0; i < mGraphics->NControls(); ++i) mGraphics->GetControl(i)->SetClean();
  }

  RecordingPlug mPlug;
  TestGraphics* mGraphics;  // owned by mPlug
};

// A strip of frames, each filled with its own opaque colour.
std::unique_ptr<LICE_MemBitmap> ColourStrip(int w, int frameH, const std::vector<LICE_pixel>& colours) {
  // Frames lie one below the other: with a frame height of 4, frame 1 fills rows 4 to 7.
  auto strip = std::make_unique<LICE_MemBitmap>(w, frameH * static_cast<int>(colours.size()));
  for (size_t i = 0; i < colours.size(); ++i) {
    LICE_FillRect(strip.get(), 0, static_cast<int>(i) * frameH, w, frameH, colours[i], 1.0f, kLiceCopy);
  }
  return strip;
}

LICE_pixel PixelAt(LICE_IBitmap* bitmap, int x, int y) {
  // Rows are getRowSpan() pixels apart, which can be more than the width, so the width must not be
  // used as the step. Both coordinates have to lie inside the bitmap.
  return bitmap->getBits()[y * bitmap->getRowSpan() + x];
}

TEST_F(IGraphicsDrawTest, IsDirtyUnitesTheRectanglesOfDirtyControls) {
  Attach(IRECT(10, 10, 20, 20));
  RecordingControl* b = Attach(IRECT(30, 5, 40, 15));
  Attach(IRECT());  // dirty, but adds nothing to the rectangle
  IRECT r;
  EXPECT_TRUE(mGraphics->IsDirty(&r));
  // Left and top are the smallest, 10 and 5, right and bottom the largest, 40 and 20. Counting the
  // empty rectangle would have pulled the corner to 0, 0.
  EXPECT_EQ(r, IRECT(10, 5, 40, 20));
  CleanAll();
  // Emptied by hand, so that the check below cannot be met or missed because of the earlier union.
  r = IRECT();
  EXPECT_FALSE(mGraphics->IsDirty(&r));
  EXPECT_TRUE(r.Empty());
  b->SetValueFromPlug(0.7);
  EXPECT_TRUE(mGraphics->IsDirty(&r));
  EXPECT_EQ(r, IRECT(30, 5, 40, 15));
}

TEST_F(IGraphicsDrawTest, EverySecondDirtyTestGivesEveryControlItsIdleCall) {
  RecordingControl* control = Attach(IRECT(0, 0, 10, 10));
  // After call n the count is n / 2 rounded down, so calls 2, 4 and 6 are the ones that reach the
  // control.
  const int expectedIdleCalls[] = {0, 1, 1, 2, 2, 3};
  for (int expected : expectedIdleCalls) {
    IRECT r;
    mGraphics->IsDirty(&r);
    EXPECT_EQ(control->mIdleCalls, expected);
  }
}

TEST_F(IGraphicsDrawTest, StrictDrawDrawsTheVisibleControlsInTheAreaAndCleansThem) {
  RecordingControl* inside = Attach(IRECT(0, 0, 50, 50));
  RecordingControl* touching = Attach(IRECT(50, 0, 60, 10));  // pR.R >= its L: counted
  RecordingControl* outside = Attach(IRECT(100, 60, 120, 80));
  // Shares its rectangle with the first control, so being hidden is the one reason for it not to
  // be drawn.
  RecordingControl* hidden = Attach(IRECT(0, 0, 50, 50));
  hidden->Hide(true);
  IRECT area(0, 0, 50, 50);
  EXPECT_TRUE(mGraphics->Draw(&area));
  EXPECT_EQ(inside->mDraws, 1);
  EXPECT_EQ(touching->mDraws, 1);
  EXPECT_EQ(outside->mDraws, 0);
  EXPECT_EQ(hidden->mDraws, 0);
  EXPECT_FALSE(inside->IsDirty());
  // A control that was not drawn must stay dirty, or a later draw would have no sign that it is
  // still due.
  EXPECT_TRUE(outside->IsDirty());
  EXPECT_EQ(mGraphics->mScreenBlits, 1);
}

TEST_F(IGraphicsDrawTest, NonStrictDrawRedrawsEachDirtyControlWithWhatOverlapsIt) {
  mGraphics->SetStrictDrawing(false);
  RecordingControl* background = Attach(IRECT(0, 0, 200, 100));
  RecordingControl* dirty = Attach(IRECT(10, 10, 30, 30));
  RecordingControl* overlapping = Attach(IRECT(20, 20, 40, 40));
  RecordingControl* apart = Attach(IRECT(100, 50, 120, 70));
  IRECT area(0, 0, 200, 100);
  mGraphics->Draw(&area);  // everything dirty at first: the background pass draws all
  EXPECT_EQ(apart->mDraws, 1);
  CleanAll();
  dirty->SetDirty(false);
  mGraphics->Draw(&area);
  // The dirty rectangle 10, 10 to 30, 30 meets the background and the control starting at 20, 20,
  // so both are drawn again although they are clean. The one starting at x 100 is passed over and
  // stays at one draw.
  EXPECT_EQ(background->mDraws, 2);
  EXPECT_EQ(dirty->mDraws, 2);
  EXPECT_EQ(overlapping->mDraws, 2);
  EXPECT_EQ(apart->mDraws, 1);
  EXPECT_FALSE(dirty->IsDirty());
}

TEST_F(IGraphicsDrawTest, AnEditorWithoutControlsDrawsNothingAndAnswersTrue) {
  IRECT area(0, 0, 200, 100);
  EXPECT_TRUE(mGraphics->Draw(&area));
  EXPECT_EQ(mGraphics->mScreenBlits, 0);
}

TEST_F(IGraphicsDrawTest, AttachAtFrontPutsTheControlBehindAllOthers) {
  RecordingControl* background = Attach(IRECT(0, 0, 200, 100));
  auto* front = new RecordingControl(&mPlug, IRECT(0, 0, 10, 10));
  // Front means the front of the list: index 0 is painted first and so ends up beneath the rest.
  mGraphics->AttachControlAtFront(front);
  EXPECT_EQ(mGraphics->NControls(), 2);
  EXPECT_EQ(mGraphics->GetControl(0), front);
  EXPECT_EQ(mGraphics->GetControl(1), background);
}

TEST_F(IGraphicsDrawTest, DetachTakesAControlOutWithoutDeletingIt) {
  Attach(IRECT(0, 0, 200, 100));
  RecordingControl* knob = Attach(IRECT(0, 0, 10, 10));
  RecordingControl stranger(&mPlug, IRECT());
  // Neither pointer is in the list, so both calls must leave the count at 2.
  mGraphics->DetachControl(&stranger);
  mGraphics->DetachControl(nullptr);
  EXPECT_EQ(mGraphics->NControls(), 2);
  mGraphics->DetachControl(knob);
  EXPECT_EQ(mGraphics->NControls(), 1);
  delete knob;  // still alive until here
}

TEST(IGraphicsLifetimeTest, TheDropCatcherIsDeletedWithTheEditorAndTheMouseListenerIsNot) {
  struct Counted : RecordingControl {
    Counted(int* deletions) : RecordingControl(nullptr, IRECT()), mDeletions(deletions) {}
    ~Counted() override { ++*mDeletions; }
    int* mDeletions;
  };
  // Declared before the listener, whose destructor still writes to its counter when the test ends.
  int dropDeletions = 0, listenerDeletions = 0;
  Counted listener(&listenerDeletions);
  {
    // Leaving this block destroys the plug and the editor it owns, so the counts below are read
    // after the teardown while the listener is still alive.
    RecordingPlug plug;
    auto* graphics = new TestGraphics(&plug);
    plug.AttachGraphics(graphics);
    graphics->SetDropCatcher(new Counted(&dropDeletions));
    graphics->SetMouseListener(&listener);
  }
  EXPECT_EQ(dropDeletions, 1);
  EXPECT_EQ(listenerDeletions, 0);
}

TEST_F(IGraphicsDrawTest, UpdateControlsFromParamsSetsValuesAndShapedDefaults) {
  mPlug.GetParam(0)->SetShape(2.0);
  mPlug.GetParam(0)->Set(30.0);
  RecordingControl* control = Attach(IRECT(0, 0, 10, 10), 0);
  RecordingControl* unbound = Attach(IRECT(0, 0, 10, 10), 5);
  mGraphics->UpdateControlsFromParams();
  EXPECT_DOUBLE_EQ(control->GetValue(), mPlug.GetParam(0)->GetNormalized());
  // The default lies halfway through the range, and a shape of 2 takes the square root of that:
  // 0.5 becomes about 0.707.
  EXPECT_DOUBLE_EQ(control->GetDefaultValue(), std::pow(0.5, 0.5));
  EXPECT_DOUBLE_EQ(unbound->GetDefaultValue(), -1.0);
}

TEST_F(IGraphicsDrawTest, FirstValueFromThePluginBecomesTheDefault) {
  RecordingControl* control = Attach(IRECT(0, 0, 10, 10), 0);
  // The last argument says whether the value is already normalized. 0.25 is taken as it is, while
  // the plain 30 on a range of -60 to 60 becomes 90 / 120 = 0.75. Only the first of the two calls
  // sets the default.
  mGraphics->SetParameterFromPlug(0, 0.25, true);
  mGraphics->SetParameterFromPlug(0, 30.0, false);
  EXPECT_DOUBLE_EQ(control->GetDefaultValue(), 0.25);
  EXPECT_DOUBLE_EQ(control->GetValue(), 0.75);
}

TEST_F(IGraphicsDrawTest, BitmapControlShowsTheFrameNearestItsValue) {
  const std::vector<LICE_pixel> colours = {LICE_RGBA(255, 0, 0, 255), LICE_RGBA(0, 255, 0, 255),
                                           LICE_RGBA(0, 0, 255, 255)};
  auto strip = ColourStrip(8, 4, colours);
  // A height of 12 over 3 frames makes each frame 4 high, so the control placed at 5, 6 ends at
  // 13, 10.
  const IBitmap bitmap(strip.get(), 8, 12, 3);
  auto* control = new IBitmapControl(&mPlug, 5, 6, -1, &bitmap);
  mGraphics->AttachControl(control);
  EXPECT_EQ(control->GetRECT(), IRECT(5, 6, 13, 10));
  const struct {
    double value;
    int frame;
  } cases[] = {{0.0, 0}, {0.24, 0}, {0.26, 1}, {0.5, 1}, {0.76, 2}, {1.0, 2}};
  // The frame is the value times 2, the last frame's index, rounded: 0.24 gives 0.48 and frame 0,
  // 0.26 gives 0.52 and frame 1, 0.76 gives 1.52 and frame 2.
  for (const auto& c : cases) {
    control->SetValueFromPlug(c.value);
    IRECT area(0, 0, 200, 100);
    mGraphics->Draw(&area);
    EXPECT_EQ(PixelAt(mGraphics->GetDrawBitmap(), 7, 8), colours[c.frame]) << c.value;
  }
}

TEST_F(IGraphicsDrawTest, DrawBitmapStatesCountFromOneAndClipToTheAreaBeingDrawn) {
  const std::vector<LICE_pixel> colours = {LICE_RGBA(255, 0, 0, 255), LICE_RGBA(0, 255, 0, 255)};
  auto strip = ColourStrip(10, 10, colours);
  const IBitmap bitmap(strip.get(), 10, 20, 2);
  struct StateControl : RecordingControl {
    StateControl(IPlugBase* plug, const IBitmap* bitmap)
        : RecordingControl(plug, IRECT(0, 0, 10, 10)), mBitmap(bitmap) {}
    bool Draw(IGraphics* g) override { return g->DrawBitmap(mBitmap, &mRECT, mState); }
    const IBitmap* mBitmap;
    int mState = 0;
  };
  auto* control = new StateControl(&mPlug, &bitmap);
  mGraphics->AttachControl(control);
  // States below 1 are raised to the first frame, so 2 is the lowest state that shows the second
  // one.
  const struct {
    int state;
    LICE_pixel colour;
  } cases[] = {{-1, colours[0]}, {0, colours[0]}, {1, colours[0]}, {2, colours[1]}};
  for (const auto& c : cases) {
    // No SetDirty is needed after this, because a strict draw paints the controls in its area
    // whether they are dirty or not.
    control->mState = c.state;
    IRECT area(0, 0, 5, 5);
    mGraphics->Draw(&area);
    EXPECT_EQ(PixelAt(mGraphics->GetDrawBitmap(), 2, 2), c.colour) << c.state;
    EXPECT_EQ(PixelAt(mGraphics->GetDrawBitmap(), 8, 8), 0u) << "outside the area";
  }
}

TEST_F(IGraphicsDrawTest, BlendNoneGoesThroughTheSourceAlphaAndClobberCopies) {
  LICE_MemBitmap halfRed(4, 4);
  LICE_Clear(&halfRed, LICE_PremultiplyRGBA(255, 0, 0, 128));
  const IBitmap bitmap(&halfRed, 4, 4, 1);
  // IColor takes alpha first, unlike LICE_RGBA, which takes it last; this is opaque blue.
  const IColor blue(255, 0, 0, 255);
  const IRECT full(0, 0, 200, 100);
  mGraphics->AttachControl(new IPanelControl(&mPlug, &full, &blue));
  auto* over = new IBitmapControl(&mPlug, 0, 0, -1, &bitmap, IChannelBlend::kBlendNone);
  auto* clobber = new IBitmapControl(&mPlug, 10, 0, -1, &bitmap, IChannelBlend::kBlendClobber);
  mGraphics->AttachControl(over);
  mGraphics->AttachControl(clobber);
  IRECT area = full;
  mGraphics->Draw(&area);
  const LICE_pixel blended = PixelAt(mGraphics->GetDrawBitmap(), 1, 1);
  const LICE_pixel copied = PixelAt(mGraphics->GetDrawBitmap(), 11, 1);
  // Red arrives premultiplied as 128, and the blue behind it keeps 255 - 128 = 127 parts of 255.
  // The tolerance of 1 allows for rounding.
  EXPECT_EQ(LICE_GETA(blended), 255u);
  EXPECT_NEAR(LICE_GETR(blended), 128, 1);
  EXPECT_NEAR(LICE_GETB(blended), 127, 1);
  EXPECT_EQ(LICE_GETA(copied), 255u);
  // No blue from the panel shows through a copy, although the source is only half opaque.
  EXPECT_EQ(LICE_GETB(copied), 0u);
}

TEST_F(IGraphicsDrawTest, MeasuringATextSetsTheRectangleToItsSize) {
  const IColor black(255, 0, 0, 0);
  const IText style(20, &black, "Tahoma", IText::kStyleBold);
  // Width and height start at zero, so any size found later comes from the measurement, which must
  // leave the corner in place.
  IRECT gain(10, 20, 10, 20);
  mGraphics->DrawIText(&style, "GAIN", &gain, true);
  EXPECT_EQ(gain.L, 10);
  EXPECT_EQ(gain.T, 20);
  EXPECT_GT(gain.W(), 20);
  EXPECT_GT(gain.H(), 0);
  IRECT empty(10, 20, 10, 20);
  mGraphics->DrawIText(&style, "", &empty, true);
  EXPECT_EQ(empty.W(), 0);
}

TEST_F(IGraphicsDrawTest, TextIsPlacedByItsAlignmentAndDrawnOnlyInsideTheArea) {
  const IColor white(255, 255, 255, 255);
  const IText style(12, &white, "Tahoma", IText::kStyleNormal, IText::kAlignCenter);
  // At 12 pixels the box is far narrower than eight capitals, so the centred text spills over both
  // of its sides.
  const IRECT box(94, 40, 106, 40);  // a zero-height box centred on x 100
  mGraphics->AttachControl(new ITextControl(&mPlug, &box, &style, "WWWWWWWW"));
  // The area ends at x 100, the middle of the text, so the left half must appear and the right
  // half must be cut off.
  IRECT left(0, 0, 100, 100);
  mGraphics->Draw(&left);
  int litLeft = 0, litRight = 0;
  for (int y = 40; y < 56; ++y) {
    for (int x = 50; x < 150; ++x) {
      // The bitmap is black where nothing was drawn, so any green at all, even on a softened edge,
      // counts as text.
      if (LICE_GETG(PixelAt(mGraphics->GetDrawBitmap(), x, y)) > 0) ++(x < 100 ? litLeft : litRight);
    }
  }
  EXPECT_GT(litLeft, 0);
  EXPECT_EQ(litRight, 0);
}

}  // namespace
