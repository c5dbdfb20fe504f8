/*
 * Checks that panels pass key presses and mouse releases on to a listener. The listener stores
 * what it receives and, for keys, returns a preset answer that the panel must hand back to its
 * caller. Without a listener a key is refused and a release is ignored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/IPanelControls.h"
#include "tests/editor/ControlFixture.h"

namespace {

struct Seen {
  int x, y, key;
  // Kept only to compare addresses; it points to a local of the test and must not outlive it.
  IMouseMod* mod;
};

class Listener : public IPanelKeyListener, public IPanelMouseListener {
 public:
  bool OnPanelKeyDown(int x, int y, int key, IMouseMod* pMod) override {
    mKeys.push_back({x, y, key, pMod});
    return mAnswer;
  }
  // A release has no key, so 0 fills that field.
  void OnPanelMouseUp(int x, int y, IMouseMod* pMod) override { mUps.push_back({x, y, 0, pMod}); }
  bool mAnswer = true;
  std::vector<Seen> mKeys, mUps;
};

using IPanelControlsTest = ControlFixture;

TEST_F(IPanelControlsTest, KeyPanelHandsEveryKeyToItsListenerAndAnswersForIt) {
  Listener listener;
  const IRECT rect(0, 0, 50, 50);
  const IColor grey(255, 128, 128, 128);
  // Lives on the stack and is not attached, so the test calls it directly; the mouse panel below
  // goes through the graphics object.
  IPanelKeyControl panel(&mPlug, &rect, &grey, &listener);
  IMouseMod shift(false, false, true);
  EXPECT_TRUE(panel.OnKeyDown(300, -4, 15, &shift));  // outside its rectangle too
  listener.mAnswer = false;
  EXPECT_FALSE(panel.OnKeyDown(1, 2, -1, &shift));
  ASSERT_EQ(listener.mKeys.size(), 2u);
  EXPECT_EQ(listener.mKeys[0].x, 300);
  EXPECT_EQ(listener.mKeys[0].y, -4);
  EXPECT_EQ(listener.mKeys[0].key, 15);
  EXPECT_EQ(listener.mKeys[0].mod, &shift);
  EXPECT_EQ(listener.mKeys[1].key, -1);
}

TEST_F(IPanelControlsTest, MousePanelHandsEveryReleaseToItsListener) {
  Listener listener;
  const IRECT rect(0, 0, 50, 50);
  const IColor grey(255, 128, 128, 128);
  Attach(new IPanelMouseControl(&mPlug, &rect, &grey, &listener));
  IMouseMod right(false, true);
  mGraphics->OnMouseDown(10, 12, &right);
  mGraphics->OnMouseUp(10, 12, &right);
  ASSERT_EQ(listener.mUps.size(), 1u);
  EXPECT_EQ(listener.mUps[0].x, 10);
  EXPECT_EQ(listener.mUps[0].y, 12);
  EXPECT_EQ(listener.mUps[0].mod, &right);
}

TEST_F(IPanelControlsTest, PanelsWithoutAListenerTakeNothing) {
  const IRECT rect(0, 0, 50, 50);
  const IColor grey(255, 128, 128, 128);
  IPanelKeyControl keys(&mPlug, &rect, &grey, nullptr);
  IPanelMouseControl mouse(&mPlug, &rect, &grey, nullptr);
  IMouseMod none;
  EXPECT_FALSE(keys.OnKeyDown(1, 1, 15, &none));
  // Nothing to compare: the test passes if the call returns with a null listener.
  mouse.OnMouseUp(1, 1, &none);
}

}  // namespace
