/*
 * One value carries both the switch state and the hover: moving over the button raises anything up
 * to 0.5 to 0.5, leaving drops it to 0, and neither touches a value above 0.5. Clicks go through
 * SetValueFromUserInput, which hands a changed value to the plug-in, while hovering writes mValue
 * alone. Draw derives the frame and the text colour from that value. The container and resize
 * variants run the base click first and then add their own action.
 */
#include "editor/IRolloverControls.h"

#include <algorithm>
#include <cmath>

#include "editor/IButtonControls.h"
#include "platform/iplug/IGraphics.h"

namespace {

constexpr double kHover = 0.5;
// A value change smaller than this is no change.
constexpr double kChangeEpsilon = 1e-15;

}  // namespace

IRolloverButtonControl::IRolloverButtonControl(IPlugBase* plug, int x, int y, int paramIdx,
                                               const IBitmap* bitmap, IChannelBlend::EBlendMethod blendMethod,
                                               bool toggle)
    : IBitmapControl(plug, x, y, paramIdx, bitmap, blendMethod), mToggle(toggle) {}

void IRolloverButtonControl::SetTextControl(ITextControl* text, const IColor* off, const IColor* on) {
  mTextControl = text;
  mTextColorOff = *off;
  mTextColorOn = *on;
}

void IRolloverButtonControl::LightText(const IColor& color) {
  if (!mTextControl) return;
  mTextControl->SetTextColor(color);
  mTextControl->SetDirty(true);
}

void IRolloverButtonControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IControl::OnMouseDown(x, y, pMod);
  // With Option the base step has already restored the default, if there is one; going on would
  // overwrite it.
  if (pMod->A) return;
  // Hover is exactly 0.5, so the strict comparison lets a click on a hovered toggle that is off
  // switch it on.
  if (mToggle && mValue.load() > kHover) {
    LightText(mTextColorOff);
    SetValueFromUserInput(0.0);
  } else {
    LightText(mTextColorOn);
    SetValueFromUserInput(1.0);
  }
}

void IRolloverButtonControl::OnMouseOver(int, int, IMouseMod*) {
  if (mValue.load() <= kHover) mValue.store(kHover);
  mDirty = true;
}

void IRolloverButtonControl::OnMouseOut() {
  if (mValue.load() <= kHover) mValue.store(0.0);
  mDirty = true;
}

bool IRolloverButtonControl::Draw(IGraphics* pGraphics) {
  const double value = mValue.load();
  const int n = mBitmap.N;
  int state = 1;
  if (n >= 2) {
    // Rounds to the nearest frame: with three frames, 0 gives state 1, 0.5 gives int(1.5) + 1 = 2
    // and 1 gives int(2.5) + 1 = 3.
    const int s = static_cast<int>((n - 1) * value + 0.5);
    state = s < 0 ? 1 : std::min(s + 1, n);
  }
  const bool drawn = pGraphics->DrawBitmap(&mBitmap, &mRECT, state, &mBlend);
  // A value can also change without a click, for example from the plug-in, so the colour is
  // matched to it here.
  if (mTextControl) mTextControl->SetTextColor(value <= kHover ? mTextColorOff : mTextColorOn);
  return drawn;
}

IRolloverContainerControl::IRolloverContainerControl(IPlugBase* plug, int x, int y, int paramIdx,
                                                     const IBitmap* bitmap,
                                                     IChannelBlend::EBlendMethod blendMethod, bool toggle,
                                                     IControl* contained)
    : IRolloverButtonControl(plug, x, y, paramIdx, bitmap, blendMethod, toggle),
      mContainedControl(contained) {}

void IRolloverContainerControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IRolloverButtonControl::OnMouseDown(x, y, pMod);
  // The early return for Option lies inside the base method, so the contained control gets that
  // click too.
  if (mContainedControl) mContainedControl->OnMouseDown(x, y, pMod);
}

IGUIResizeButtonControl2::IGUIResizeButtonControl2(IPlugBase* plug, int x, int y, int paramIdx,
                                                   const IBitmap* bitmap,
                                                   IChannelBlend::EBlendMethod blendMethod, int w, int h)
    : IRolloverButtonControl(plug, x, y, paramIdx, bitmap, blendMethod, false), mGUIWidth(w), mGUIHeight(h) {}

void IGUIResizeButtonControl2::OnMouseDown(int x, int y, IMouseMod* pMod) {
  // Cleared before the base click, which would otherwise reset to the default and return without
  // switching on.
  pMod->A = false;
  mInClick = true;
  const double old = mValue.load();
  IRolloverButtonControl::OnMouseDown(x, y, pMod);
  // A click from hover moves the value from 0.5 to 1 and resizes; one on a button already at 1
  // changes nothing and asks for no resize.
  if (std::fabs(mValue.load() - old) > kChangeEpsilon) ResizeGUIFromButton(mPlug, mGUIWidth, mGUIHeight);
  mInClick = false;
}
