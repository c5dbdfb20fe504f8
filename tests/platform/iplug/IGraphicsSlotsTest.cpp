// The graphics class as built, its operations in the order of the kit's
// virtual table, and the answers of the desktop class that need no desktop.

#include <gtest/gtest.h>

#include "platform/iplug/IGraphicsMac.h"
#include "platform/iplug/IPopupMenu.h"
#include "tests/platform/iplug/KitTestDoubles.h"
#include "tests/support/VirtualSlot.h"

namespace {

using OpenInParent = void* (IGraphics::*)(void*);
using OpenForControl = void* (IGraphics::*)(void*, void*);

// The state before a window is opened: no controls, no capture, no draw bitmap and no window
// handle. Code that runs before opening can meet these values.
TEST(IGraphicsSlotsTest, MembersHoldTheKitsValuesAfterConstruction) {
  RecordingPlug plug;
  IGraphicsMac graphics(&plug, 454, 205, 0);
  EXPECT_EQ(graphics.NControls(), 0);
  EXPECT_EQ(graphics.GetPlug(), &plug);
  EXPECT_FALSE(graphics.IsCursorHidden());
  // Starting from 0 proves that the call writes both coordinates. The -1, -1 it gives stands for
  // no stored mouse position.
  int x = 0, y = 0;
  graphics.GetHiddenMousePoint(&x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(graphics.GetDrawBitmap(), nullptr);
  EXPECT_EQ(graphics.Width(), 454);
  EXPECT_EQ(graphics.Height(), 205);
  // The frame rate passed above was 0, which selects 25. A rate such as 60 is kept, as the last
  // check shows.
  EXPECT_EQ(graphics.FPS(), 25);
  EXPECT_EQ(graphics.GetMouseCapture(), -1);
  EXPECT_FALSE(graphics.TooltipsEnabled());
  EXPECT_EQ(graphics.GetWindow(), nullptr);
  EXPECT_STREQ(graphics.GetBundleID(), "");
  EXPECT_EQ(IGraphicsMac(&plug, 10, 10, 60).FPS(), 60);
}

// VirtualSlot turns a pointer to a member function into its index in the virtual table, and row i
// must have index i. Adding, removing or moving a virtual function in IGraphics shifts the entries
// behind it, and the first failing name shows where the order broke.
TEST(IGraphicsSlotsTest, VirtualOperationsTakeTheirSlotsInOrder) {
  // The destructor takes two entries, 26 and 27, and has no row because its address can't be
  // taken. Rows after it subtract 2 to stay in step with the loop: HideMouseCursor is in slot 28,
  // and 28 - 2 = 26, its row. OpenWindow is overloaded, so each of its rows needs a cast to choose
  // the signature.
  const struct {
    const char* name;
    std::ptrdiff_t slot;
  } slots[] = {
      {"DrawScreen", VirtualSlot(&IGraphics::DrawScreen)},
      {"MeasureIText", VirtualSlot(&IGraphics::MeasureIText)},
      {"EndUserInput", VirtualSlot(&IGraphics::EndUserInput)},
      {"Resize", VirtualSlot(&IGraphics::Resize)},
      {"WindowIsOpen", VirtualSlot(&IGraphics::WindowIsOpen)},
      {"GetGUIAPI", VirtualSlot(&IGraphics::GetGUIAPI)},
      {"ShowMessageBox", VirtualSlot(&IGraphics::ShowMessageBox)},
      {"CreateIPopupMenu", VirtualSlot(&IGraphics::CreateIPopupMenu)},
      {"CreateTextEntry", VirtualSlot(&IGraphics::CreateTextEntry)},
      {"HostPath", VirtualSlot(&IGraphics::HostPath)},
      {"PluginPath", VirtualSlot(&IGraphics::PluginPath)},
      {"DesktopPath", VirtualSlot(&IGraphics::DesktopPath)},
      {"GetResourcePath", VirtualSlot(&IGraphics::GetResourcePath)},
      {"GetResourceDir", VirtualSlot(&IGraphics::GetResourceDir)},
      {"AppSupportPath", VirtualSlot(&IGraphics::AppSupportPath)},
      {"SandboxSafeAppSupportPath", VirtualSlot(&IGraphics::SandboxSafeAppSupportPath)},
      {"PromptForFile", VirtualSlot(&IGraphics::PromptForFile)},
      {"PromptForColor", VirtualSlot(&IGraphics::PromptForColor)},
      {"OpenURL", VirtualSlot(&IGraphics::OpenURL)},
      {"OpenWindow", VirtualSlot(static_cast<OpenInParent>(&IGraphics::OpenWindow))},
      {"OpenWindow for a control", VirtualSlot(static_cast<OpenForControl>(&IGraphics::OpenWindow))},
      {"AttachSubWindow", VirtualSlot(&IGraphics::AttachSubWindow)},
      {"RemoveSubWindow", VirtualSlot(&IGraphics::RemoveSubWindow)},
      {"CloseWindow", VirtualSlot(&IGraphics::CloseWindow)},
      {"GetWindow", VirtualSlot(&IGraphics::GetWindow)},
      {"GetTextFromClipboard", VirtualSlot(&IGraphics::GetTextFromClipboard)},
      // The destructor's two entries come here.
      {"HideMouseCursor", VirtualSlot(&IGraphics::HideMouseCursor) - 2},
      {"ShowMouseCursor", VirtualSlot(&IGraphics::ShowMouseCursor) - 2},
      {"UpdateTooltips", VirtualSlot(&IGraphics::UpdateTooltips) - 2},
      {"GetScreenSize", VirtualSlot(&IGraphics::GetScreenSize) - 2},
      {"OSLoadBitmap", VirtualSlot(&IGraphics::OSLoadBitmap) - 2},
  };
  for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i) {
    EXPECT_EQ(slots[i].slot, static_cast<std::ptrdiff_t>(i)) << slots[i].name;
  }
}

// The calls go through a base pointer, so the answers come from the desktop class's overrides as a
// caller of IGraphics would get them. An operation that can't be carried out here reports failure
// and leaves the caller's data as it was.
TEST(IGraphicsSlotsTest, DesktopClassAnswersWithoutADesktop) {
  RecordingPlug plug;
  IGraphicsMac graphics(&plug, 454, 205);
  IGraphics* base = &graphics;
  EXPECT_STREQ(base->GetGUIAPI(), "Cocoa GUI");
  EXPECT_FALSE(base->WindowIsOpen());
  IColor color(255, 1, 2, 3);
  EXPECT_FALSE(base->PromptForColor(&color, "Colour"));
  // A refused prompt must not touch the colour, since the caller may go on using it.
  EXPECT_EQ(color, IColor(255, 1, 2, 3));
  int anything = 0;
  // The arguments are valid non-null pointers, so the null answer isn't caused by a missing
  // argument.
  EXPECT_EQ(base->OpenWindow(&anything, &anything), nullptr);
  // Without a view there is nowhere to show a menu.
  IPopupMenu menu;
  menu.AddItem("one");
  IRECT area(0, 0, 10, 10);
  IText menuStyle;
  bool chosen = false;
  // Failure is reported by the return value alone. The callback must not run as well, or the
  // caller would take it for a choice.
  EXPECT_FALSE(base->CreateIPopupMenu(&menu, &area, &menuStyle, [&chosen](int) { chosen = true; }));
  EXPECT_FALSE(chosen);
  // Without a view there is nothing to read the clipboard through.
  WDL_String text("kept");
  EXPECT_FALSE(base->GetTextFromClipboard(&text));
  EXPECT_STREQ(text.Get(), "kept");
  IText style;
  // Left and top are set while right and bottom are 0. Measuring an empty text keeps the corner 5,
  // 6 and pulls the other edges onto it, which gives a rectangle of zero width and height placed
  // where the caller asked.
  IRECT measured(5, 6, 0, 0);
  EXPECT_TRUE(base->MeasureIText(&style, "", &measured));
  EXPECT_EQ(measured, IRECT(5, 6, 5, 6));
}

// The hidden flag follows the calls even when there is no view to act on, so a later query agrees
// with the last request.
TEST(IGraphicsSlotsTest, HidingTheCursorWithoutAViewOnlyKeepsTheState) {
  RecordingPlug plug;
  IGraphicsMac graphics(&plug, 454, 205);
  graphics.HideMouseCursor();
  EXPECT_TRUE(graphics.IsCursorHidden());
  graphics.ShowMouseCursor();
  EXPECT_FALSE(graphics.IsCursorHidden());
}

TEST(IGraphicsSlotsTest, EnablingTooltipsUpdatesThem) {
  RecordingPlug plug;
  TestGraphics graphics(&plug);
  graphics.EnableTooltips(true);
  EXPECT_TRUE(graphics.TooltipsEnabled());
  // Enabling triggers exactly one update by itself, so the caller has no separate call to make.
  // TestGraphics counts the updates.
  EXPECT_EQ(graphics.mTooltipUpdates, 1);
}

}  // namespace
