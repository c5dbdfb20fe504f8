// Every creator of the control factory in one editor on the X server. The
// picture goes to gallery.png in the build folder, for a person to look at.
#include "tests/editor/onscreen/GalleryEditor.h"
#include "tests/editor/onscreen/KitViewFixture.h"

namespace {

class GalleryTest : public KitViewFixture {
 protected:
  void SetUp() override {
    MakeEditor(kGalleryParams, kGalleryWidth, kGalleryHeight);
    if (HasFatalFailure()) return;
    SetUpGalleryParams(mPlug.get());
    mEntries = BuildGallery(mPlug.get(), mGraphics);
    ASSERT_TRUE(OpenView());
    Pump(200);
    mPixels = WindowPixels();
    ASSERT_EQ(mPixels.size(), static_cast<size_t>(kGalleryWidth * kGalleryHeight));
  }

  bool IsAttached(const IControl* control) const {
    for (int i = 0; i < mGraphics->NControls(); ++i) {
      if (mGraphics->GetControl(i) == control) return true;
    }
    return false;
  }

  // Pixels inside r that are not the gallery's background.
  int DrawnPixelsIn(const IRECT& r) const {
    int drawn = 0;
    for (int y = r.T; y < r.B; ++y) {
      for (int x = r.L; x < r.R; ++x) drawn += PixelAt(mPixels, x, y) != kGalleryBackground;
    }
    return drawn;
  }

  std::vector<GalleryEntry> mEntries;
  std::vector<unsigned> mPixels;
};

TEST_F(GalleryTest, RendersEveryCreatorIntoAPicture) {
  const std::string path = std::string(CVM_BUILD_DIR) + "/gallery.png";
  EXPECT_TRUE(WriteWindowPNG(path.c_str())) << path;
  // The background, and over ninety controls in front of it.
  EXPECT_GT(mGraphics->NControls(), 90);
  EXPECT_GT(DrawnPixelsIn(IRECT(0, 0, kGalleryWidth, kGalleryHeight)), kGalleryWidth * kGalleryHeight / 10);
}

TEST_F(GalleryTest, EachControlIsWhereItsCreatorsRulePutsIt) {
  ASSERT_GE(mEntries.size(), 30u);
  for (const GalleryEntry& entry : mEntries) {
    SCOPED_TRACE(entry.mName);
    ASSERT_NE(entry.mControl, nullptr);
    EXPECT_TRUE(IsAttached(entry.mControl));
    EXPECT_EQ(entry.mControl->GetRECT(), entry.mExpected);
    if (entry.mDrawsPixels) {
      EXPECT_GT(DrawnPixelsIn(entry.mExpected), entry.mExpected.W() * entry.mExpected.H() / 4);
    }
  }
}

}  // namespace
