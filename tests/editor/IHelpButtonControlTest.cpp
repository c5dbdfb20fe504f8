#include <gtest/gtest.h>

#include "editor/IHelpButtonControl.h"
#include "tests/editor/EditorFixture.h"
#include "tests/platform/os/StandInOpener.h"

namespace {

using IHelpButtonControlTest = EditorFixture;

TEST_F(IHelpButtonControlTest, EveryClickOnTheButtonOpensTheManual) {
  StandInOpener opener;
  // The index depends on the order in which the editor attaches its controls; a control inserted
  // earlier shifts it.
  const IRECT button = mGraphics->GetControl(4)->GetRECT();
  const int x = (button.L + button.R) / 2, y = (button.T + button.B) / 2;
  const std::string expected =
      "1 " + std::string(CVM_BUNDLE_PATH) + "/Contents/Resources/CV-Murrel_manual-EN.pdf";
  const IMouseMod mods[] = {IMouseMod(true), IMouseMod(true, false, false, false, true),
                            IMouseMod(false, true)};
  size_t calls = 0;
  for (IMouseMod mod : mods) {
    mGraphics->OnMouseDown(x, y, &mod);
    mGraphics->OnMouseUp(x, y, &mod);
    ++calls;
    const auto recorded = opener.WaitForCalls(calls);
    ASSERT_EQ(recorded.size(), calls);
    EXPECT_EQ(recorded.back(), expected);
  }
}

TEST_F(IHelpButtonControlTest, AQuickSecondClickDoesNotOpenTheManualAgain) {
  StandInOpener opener;
  const IRECT button = mGraphics->GetControl(4)->GetRECT();
  IMouseMod left(true);
  mGraphics->OnMouseDown(button.L + 1, button.T + 1, &left);
  mGraphics->OnMouseDblClick(button.L + 1, button.T + 1, &left);
  ASSERT_EQ(opener.WaitForCalls(1).size(), 1u);
  // Waits for a second call that must not come, so a pass uses up the whole waiting time.
  EXPECT_EQ(opener.WaitForCalls(2, 300).size(), 1u);
}

}  // namespace
