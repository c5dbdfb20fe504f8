// Hiding the mouse pointer over the editor on a real X server: the pointer
// image the server shows there, read back through XFixes.

#include "tests/editor/onscreen/OnScreenFixture.h"

// After the test framework, whose names Xlib's macros (None, Bool) would break.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

class EditorCursorTest : public OnScreenFixture {
 protected:
  void SetUp() override {
    OnScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(mHost->GetDisplay(), &eventBase, &errorBase)) << "no XFixes";
    ASSERT_TRUE(OpenView());
  }

  // True when the pointer image at the pointer has a pixel that shows.
  bool PointerVisible() {
    XSync(mHost->GetDisplay(), False);
    XFixesCursorImage* image = XFixesGetCursorImage(mHost->GetDisplay());
    if (!image) return false;
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i) visible = visible || (image->pixels[i] >> 24) != 0;
    XFree(image);
    return visible;
  }

  // The pointer's position in the host window.
  void PointerAt(int* pX, int* pY) {
    Window root, child;
    int rootX, rootY;
    unsigned mask;
    XQueryPointer(mHost->GetDisplay(), mHost->GetParent(), &root, &child, &rootX, &rootY, pX, pY, &mask);
  }
};

TEST_F(EditorCursorTest, HiddenShowsNothingOverTheEditorAndShowingBringsItBackWhereItWasHidden) {
  mHost->MoveMouse(100, 80);
  Pump(50);
  EXPECT_TRUE(PointerVisible());

  mGraphics->HideMouseCursor();
  Pump(50);
  EXPECT_TRUE(mGraphics->IsCursorHidden());
  int x = 0, y = 0;
  mGraphics->GetHiddenMousePoint(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
  EXPECT_FALSE(PointerVisible());
  // Moving on inside the editor leaves it hidden.
  mHost->MoveMouse(200, 120);
  Pump(50);
  EXPECT_FALSE(PointerVisible());

  mGraphics->ShowMouseCursor();
  Pump(50);
  EXPECT_FALSE(mGraphics->IsCursorHidden());
  EXPECT_TRUE(PointerVisible());
  PointerAt(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
}

TEST_F(EditorCursorTest, ClosingTheEditorRestoresThePointer) {
  mHost->MoveMouse(100, 80);
  Pump(50);
  mGraphics->HideMouseCursor();
  Pump(50);
  ASSERT_FALSE(PointerVisible());
  CloseView();
  Pump(50);
  EXPECT_FALSE(mGraphics->IsCursorHidden());
  EXPECT_TRUE(PointerVisible());
  // The next editor starts with the pointer shown.
  ASSERT_TRUE(OpenView());
  mHost->MoveMouse(110, 90);
  Pump(50);
  EXPECT_TRUE(PointerVisible());
}

}  // namespace
