// The control base as built and its operations, in the order every control
// class of the editor has them.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/iplug/IKitControls.h"
#include "tests/platform/iplug/KitTestDoubles.h"
#include "tests/support/VirtualSlot.h"

namespace {

// Pins the state a control has before the editor or the plug-in touches it. Other tests lean on
// these values, such as the dirty flag and the unset default.
TEST(IControlTest, MembersHoldTheKitsValuesAfterConstruction) {
  RecordingPlug plug;
  const IRECT rect(1, 2, 30, 40);
  RecordingControl control(&plug, rect);

  EXPECT_EQ(control.GetTextEntryLength(), 8);
  const IText& text = control.GetText();
  EXPECT_STREQ(text.mFont, "Monaco");
  EXPECT_EQ(text.mSize, 10);
  EXPECT_EQ(text.mColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(text.mTextEntryBGColor, IColor(255, 255, 255, 255));
  EXPECT_EQ(text.mTextEntryFGColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(text.mStyle, IText::kStyleNormal);
  EXPECT_EQ(text.mAlign, IText::kAlignCenter);
  EXPECT_EQ(text.mOrientation, 0);
  EXPECT_EQ(text.mQuality, IText::kQualityDefault);
  EXPECT_EQ(control.GetPlug(), &plug);
  EXPECT_EQ(control.GetRECT(), rect);
  EXPECT_EQ(control.GetTargetRECT(), rect);
  // No parameter index was passed to the constructor, and -1 is how a control reports that it is
  // bound to none.
  EXPECT_EQ(control.ParamIdx(), -1);
  EXPECT_EQ(control.NAuxParams(), 0);
  EXPECT_EQ(control.GetValue(), 0.0);
  // -1 lies outside the 0 to 1 range of values, so it marks a default that is not set yet. It
  // stays until the editor's update or a first value from the plug-in replaces it.
  EXPECT_EQ(control.GetDefaultValue(), -1.0);
  EXPECT_EQ(control.GetClampLo(), 0.0);
  EXPECT_EQ(control.GetClampHi(), 1.0);
  // A new control starts dirty, so the editor's first dirty test takes in its rectangle without a
  // call to SetDirty.
  EXPECT_TRUE(control.IsDirty());
  EXPECT_FALSE(control.IsHidden());
  EXPECT_FALSE(control.IsGrayed());
  EXPECT_FALSE(control.GetRedraw());
  EXPECT_TRUE(control.IsPromptDisabled());
  EXPECT_FALSE(control.IsClamped());
  EXPECT_FALSE(control.GetDblAsSingleClick());
  EXPECT_FALSE(control.GetMOWhenGrayed());
  EXPECT_FALSE(control.GetIgnoreMouse());
  EXPECT_EQ(control.GetBlend().mMethod, IChannelBlend::kBlendNone);
  EXPECT_EQ(control.GetBlend().mWeight, 1.0f);
  EXPECT_EQ(control.GetValDisplayControl(), nullptr);
  EXPECT_EQ(control.GetNameDisplayControl(), nullptr);
  EXPECT_STREQ(control.GetTooltip(), "");
  EXPECT_EQ(control.GetLastMouseDownTime(), 0u);
}

// Inserting a virtual method ahead of a listed one, or swapping two, still compiles but fails
// here, because each method's table position is compared with its place in this list.
TEST(IControlTest, VirtualOperationsTakeTheirSlotsInOrder) {
  // Entries 0 and 1 are the destructor's (complete and deleting).
  const std::ptrdiff_t slots[] = {
      VirtualSlot(&IControl::OnMouseDown),
      VirtualSlot(&IControl::OnMouseUp),
      VirtualSlot(&IControl::OnMouseDrag),
      VirtualSlot(&IControl::OnMouseDblClick),
      VirtualSlot(&IControl::OnMouseWheel),
      VirtualSlot(&IControl::OnKeyDown),
      VirtualSlot(&IControl::OnMouseOver),
      VirtualSlot(&IControl::OnMouseOut),
      VirtualSlot(&IControl::Draw),
      VirtualSlot(&IControl::GetDirectBitmap),
      VirtualSlot(&IControl::DirectBitmapHook),
      VirtualSlot(&IControl::OnDrop),
      VirtualSlot(&IControl::SetValueFromPlug),
      VirtualSlot(&IControl::SetValueFromUserInput),
      VirtualSlot(&IControl::TextFromTextEntry),
      VirtualSlot(&IControl::Hide),
      VirtualSlot(&IControl::GrayOut),
      VirtualSlot(&IControl::SetIgnoreMouse),
      VirtualSlot(&IControl::IsHit),
      VirtualSlot(&IControl::SetDirty),
      VirtualSlot(&IControl::SetClean),
      VirtualSlot(&IControl::IsDirty),
      VirtualSlot(&IControl::OnGUIIdle),
      VirtualSlot(&IControl::SetAuxParamValueFromPlug),
  };
  for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i) {
    // Index 0, OnMouseDown, must be in slot 2, and index 23, SetAuxParamValueFromPlug, in slot 25.
    EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i) + 2) << "operation " << i;
  }
}

TEST(IControlTest, ClampNarrowsTheRangeOfValuesFromThePlugInToo) {
  RecordingPlug plug;
  RecordingControl control(&plug, IRECT(0, 0, 10, 10), 0);
  // The limits are still 0 and 1 here, so 0.9 is stored as it came.
  control.SetValueFromPlug(0.9);
  EXPECT_EQ(control.GetValue(), 0.9);
  control.Clamp(0.2, 0.6);
  EXPECT_TRUE(control.IsClamped());
  // The same 0.9 is now above the upper limit and is stored as 0.6; below, 0.1 is raised to 0.2.
  control.SetValueFromPlug(0.9);
  EXPECT_EQ(control.GetValue(), 0.6);
  control.SetValueFromPlug(0.1);
  EXPECT_EQ(control.GetValue(), 0.2);
}

TEST(IControlTest, ARedrawingControlStaysDirtyAfterBeingDrawn) {
  RecordingPlug plug;
  RecordingControl control(&plug, IRECT(0, 0, 10, 10));
  // Clears the dirtiness left by construction, so that the true answers below come from SetRedraw.
  control.SetClean();
  EXPECT_FALSE(control.IsDirty());
  control.SetRedraw(true);
  EXPECT_TRUE(control.IsDirty());
  // Had SetRedraw merely marked the control dirty once, this second clean would undo it.
  control.SetClean();
  EXPECT_TRUE(control.IsDirty());
}

}  // namespace
