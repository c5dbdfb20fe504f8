// The graphics class's window operations on a real X server: the window
// query, the sub-window that the kit opens into a window of the host's own,
// and ending a running value prompt.

#include "platform/iplug/IKitControls.h"
#include "tests/editor/onscreen/OnScreenFixture.h"

namespace {

class EditorWindowTest : public OnScreenFixture {
 protected:
  IX11Parent HostWindow() {
    IX11Parent parent;
    parent.mWindow = mHost->GetParent();
    parent.mRunLoop = &mHost->RunLoop();
    return parent;
  }
};

TEST_F(EditorWindowTest, WindowIsOpenFollowsTheView) {
  EXPECT_FALSE(mGraphics->WindowIsOpen());
  ASSERT_TRUE(OpenView());
  EXPECT_TRUE(mGraphics->WindowIsOpen());
  EXPECT_EQ(mGraphics->GetWindow(), Cocoa());
  CloseView();
  EXPECT_FALSE(mGraphics->WindowIsOpen());
  EXPECT_EQ(mGraphics->GetWindow(), nullptr);
}

TEST_F(EditorWindowTest, ASubWindowOpensInTheHostsWindowAndGoesWithRemoveSubWindow) {
  IX11Parent parent = HostWindow();
  mGraphics->AttachSubWindow(&parent);
  ASSERT_TRUE(mGraphics->WindowIsOpen());
  EXPECT_EQ(mHost->FirstChild(), Cocoa()->GetWindow());
  mGraphics->RemoveSubWindow();
  EXPECT_FALSE(mGraphics->WindowIsOpen());
  EXPECT_EQ(mHost->FirstChild(), 0u);
}

TEST_F(EditorWindowTest, RemoveSubWindowLeavesAViewTheHostOpened) {
  ASSERT_TRUE(OpenView());
  mGraphics->RemoveSubWindow();
  EXPECT_TRUE(mGraphics->WindowIsOpen());
}

TEST_F(EditorWindowTest, EndUserInputCancelsTheValuePrompt) {
  ASSERT_TRUE(OpenView());
  const IRECT caption = FindControl<ICaptionControl>()->GetRECT();
  mHost->Click(CentreX(caption), CentreY(caption));
  Pump(80);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  mGraphics->EndUserInput();
  EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(GainDb(), 0.0);
}

}  // namespace
