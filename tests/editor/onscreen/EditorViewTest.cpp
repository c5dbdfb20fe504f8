// The editor's view in a host window: what it shows, how it animates, how it
// opens and closes on the host's run loop.

#include <string>

#include "editor/IBitmapControlAnim.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/editor/onscreen/OnScreenFixture.h"

using namespace Steinberg;

namespace {

// The rectangle holding every pixel where a and b differ (all zero when none does).
IRECT DifferenceBox(const std::vector<unsigned>& a, const std::vector<unsigned>& b, int width) {
  // Starts as the all-zero rectangle, which is also the answer for two equal pictures.
  IRECT box;
  bool any = false;
  // Only the part both pictures share is compared, so a difference in size goes unnoticed here.
  // WindowShowsTheOffscreenDrawing asserts equal sizes before it calls.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    // Pixels lie row by row: with a width of 454, index 1000 is x 92, y 2.
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    // The first difference sets the box outright. Joined to the all-zero box instead, it would
    // stretch the result to the top left corner.
    if (!any) {
      box = IRECT(x, y, x + 1, y + 1);
      any = true;
    }
    // Right and bottom are exclusive, hence the added one.
    box = IRECT(std::min(box.L, x), std::min(box.T, y), std::max(box.R, x + 1), std::max(box.B, y + 1));
  }
  return box;
}

bool Inside(const IRECT& inner, const IRECT& outer) {
  return inner.L >= outer.L && inner.T >= outer.T && inner.R <= outer.R && inner.B <= outer.B;
}

}  // namespace

using EditorViewTest = OnScreenFixture;

// The view is created by hand instead of through OpenView, because the questions are put to it
// without a successful attach. The refused attach gets the host's real parent handle, so only the
// platform type is wrong, and it must leave no child window behind.
TEST_F(EditorViewTest, OpensOnlyInAnX11EmbedWindow) {
  mView = mPlug->createView(Vst::ViewType::kEditor);
  ASSERT_NE(mView, nullptr);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeNSView), kResultFalse);
  mView->setFrame(&mHost->Frame());
  EXPECT_EQ(mView->attached(mHost->ParentHandle(), kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(mHost->FirstChild(), 0u);
  EXPECT_EQ(mView->canResize(), kResultFalse);
  const ViewRect size = ViewSize();
  EXPECT_EQ(size.getWidth(), 454);
  EXPECT_EQ(size.getHeight(), 205);
}

TEST_F(EditorViewTest, WindowShowsTheOffscreenDrawing) {
  ASSERT_TRUE(OpenView());
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 454);
  EXPECT_EQ(h, 205);
  // The draw bitmap holds exactly what was put on screen last.
  const std::vector<unsigned> window = WindowPixels();
  const std::vector<unsigned> drawn = DrawnPixels();
  ASSERT_EQ(window.size(), drawn.size());
  EXPECT_EQ(DifferenceBox(window, drawn, 454), IRECT());

  // The picture itself, for people to look at.
  EXPECT_TRUE(WriteWindowPNG(CVM_BUILD_DIR "/editor-screenshot.png"));
}

TEST_F(EditorViewTest, OnlyTheLogoChangesWhileIdle) {
  ASSERT_TRUE(OpenView());
  IBitmapControlAnim2* logo = FindControl<IBitmapControlAnim2>();
  ASSERT_NE(logo, nullptr);
  const std::vector<unsigned> before = WindowPixels();
  // The logo swings once in two seconds; a quarter of that shows frames go by.
  IRECT changed;
  // Eight pumps of 250 milliseconds cover the full two seconds. Each sample is compared with the
  // first picture and joined to the earlier boxes, so movement counts even if the last sample
  // looks like the start again.
  for (int i = 0; i < 8; ++i) {
    Pump(250);
    changed = changed.Union(DifferenceBox(before, WindowPixels(), 454));
  }
  // Checked apart from the position, since containment alone would not say that anything moved.
  EXPECT_FALSE(changed.Empty());
  EXPECT_TRUE(Inside(changed, logo->GetRECT()));
}

TEST_F(EditorViewTest, RunsOnTheHostsTimerAndEventHandler) {
  ASSERT_TRUE(OpenView());
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 1);
  EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 1);
  // 40 milliseconds between ticks makes 25 a second.
  EXPECT_EQ(mHost->RunLoop().LastTimerInterval(), 40u);
}

TEST_F(EditorViewTest, ClosingAndReopeningLeavesNoHandlerRegistered) {
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(OpenView());
    EXPECT_NE(mHost->FirstChild(), 0u);
    CloseView();
    Pump(20);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    EXPECT_EQ(mHost->FirstChild(), 0u);
  }
}

TEST_F(EditorViewTest, ReleasingThePluginWithTheViewOpenClosesEverything) {
  ASSERT_TRUE(OpenView());
  // The host lets go of the plug-in first, then of the view without removing it.
  mPlug->setComponentHandler(nullptr);
  mPlug->terminate();
  mPlug->release();
  mPlug = nullptr;
  mGraphics = nullptr;
  // The loop runs for more than two timer intervals with the view still attached, so ticks fall
  // due after the host has given up its plug-in reference.
  Pump(100);
  mView->release();
  mView = nullptr;
  Pump(20);
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
  EXPECT_EQ(mHost->FirstChild(), 0u);
}

TEST_F(EditorViewTest, ContentScaleTwoDoublesEveryPixel) {
  ASSERT_TRUE(OpenView());
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)),
            kResultOk);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultTrue);
  // queryInterface handed out a reference of its own, which is given back here; mView keeps its
  // own.
  scale->release();
  Pump(150);
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 908);
  EXPECT_EQ(h, 410);
  EXPECT_EQ(mHost->Frame().LastRequestedSize().getWidth(), 908);
  EXPECT_EQ(ViewSize().getHeight(), 410);

  // The window is now 908 pixels wide while the draw bitmap stays at 454, so the two are indexed
  // with different row lengths.
  const std::vector<unsigned> window = WindowPixels(2);
  const std::vector<unsigned> drawn = DrawnPixels();
  int mismatches = 0;
  for (int y = 0; y < 205; ++y) {
    for (int x = 0; x < 454; ++x) {
      // Drawn pixel 10, 3 must fill window columns 20 and 21 in rows 6 and 7; the first of those
      // four has index 6 * 908 + 20 = 5468. Mismatches are summed so that a wrong picture gives
      // one failure, not thousands.
      const unsigned p = drawn[y * 454 + x];
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) mismatches += window[(2 * y + dy) * 908 + 2 * x + dx] != p;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A factor just below two is not rounded up, and the window is not stretched to a fractional size
// either.
TEST_F(EditorViewTest, ContentScaleOfOnePointNineStaysUndoubled) {
  ASSERT_TRUE(OpenView());
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)),
            kResultOk);
  scale->setContentScaleFactor(1.9f);
  scale->release();
  Pump(100);
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 454);
  EXPECT_EQ(h, 205);
}

namespace {

// Keeps the pointer that OnDrop received, not the data behind it, so a test can compare addresses.
// It is handed to the graphics as drop catcher only and has nothing to draw.
class DropRecorder : public IControl {
 public:
  explicit DropRecorder(IPlugBase* plug) : IControl(plug, nullptr) {}
  void OnDrop(void* data) override { mData = data; }
  bool Draw(IGraphics*) override { return true; }
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
  void* mData = nullptr;
};

}  // namespace

// Without a parent operation the query answers null and must not reach the catcher. With one, the
// caller gets the block itself, while the catcher gets the address 16 bytes into it.
TEST_F(EditorViewTest, DragQueryAnswersNullWithoutAParentAndForwardsTheBlockWithOne) {
  ASSERT_TRUE(OpenView());
  DropRecorder* catcher = new DropRecorder(mPlug);
  mGraphics->SetDropCatcher(catcher);
  EXPECT_EQ(Cocoa()->swellExtendedDragOp(nullptr, false), nullptr);
  EXPECT_EQ(catcher->mData, nullptr);

  char block[64] = {};
  bool askedForGlob = false;
  Cocoa()->SetParentDragOp([&](void*, bool retGlob) -> void* {
    askedForGlob = retGlob;
    return block;
  });
  EXPECT_EQ(Cocoa()->swellExtendedDragOp(nullptr, false), block);
  // The query passed false, yet the parent operation is asked with true.
  EXPECT_TRUE(askedForGlob);
  EXPECT_EQ(catcher->mData, block + 16);
}
