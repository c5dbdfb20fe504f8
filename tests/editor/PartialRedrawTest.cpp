/*
 * Checks that partial redraws reach the version label's text, which lies outside its box. One test
 * redraws a strip below the box and compares pixels with a full drawing; the other changes the
 * text and looks at the dirty area. Both start from a full draw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/iplug/IKitControls.h"
#include "tests/editor/EditorFixture.h"

namespace {

using PartialRedrawTest = EditorFixture;

// Copies the pixels, so they can still be compared after the next draw overwrites the bitmap.
std::vector<LICE_pixel> Pixels(LICE_IBitmap* bitmap, const IRECT& r) {
  std::vector<LICE_pixel> pixels;
  for (int y = r.T; y < r.B; ++y) {
    for (int x = r.L; x < r.R; ++x) pixels.push_back(bitmap->getBits()[y * bitmap->getRowSpan() + x]);
  }
  return pixels;
}

ITextControl* VersionLabel(IGraphics* graphics) {
  for (int i = 0; i < graphics->NControls(); ++i) {
    auto* text = dynamic_cast<ITextControl*>(graphics->GetControl(i));
    if (text && std::strncmp(text->GetTextString(), "v", 1) == 0) return text;
  }
  return nullptr;
}

// The version label's box has no height: its text lies below the box.
TEST_F(PartialRedrawTest, RedrawingAStripUnderTheVersionLabelsBoxRedrawsItsText) {
  ITextControl* label = VersionLabel(mGraphics);
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->GetRECT().H(), 0);
  DrawAll();
  // With the box at 190 the strip starts at 193 and misses it: picking controls by box alone would
  // leave the text out.
  const IRECT bottom(0, label->GetRECT().T + 3, mGraphics->Width(), mGraphics->Height());
  const std::vector<LICE_pixel> whole = Pixels(mGraphics->GetDrawBitmap(), bottom);
  IRECT strip = bottom;
  mGraphics->Draw(&strip);
  EXPECT_EQ(Pixels(mGraphics->GetDrawBitmap(), bottom), whole);
}

// A label whose text changed is redrawn wherever the text lies.
TEST_F(PartialRedrawTest, ALabelThatChangedIsRedrawnWhereItsTextLies) {
  ITextControl* label = VersionLabel(mGraphics);
  ASSERT_NE(label, nullptr);
  DrawAll();
  IRECT dirty;
  // The logo reaches down to 204, so if still dirty it could pass the last check in the label's
  // place.
  while (mGraphics->IsDirty(&dirty)) {  // let the logo settle into its frame
    mGraphics->Draw(&dirty);
    dirty = IRECT();
  }
  label->SetTextFromPlug("v9.9.9");
  dirty = IRECT();
  ASSERT_TRUE(mGraphics->IsDirty(&dirty));
  EXPECT_GT(dirty.B, label->GetRECT().B + 5);
}

}  // namespace
