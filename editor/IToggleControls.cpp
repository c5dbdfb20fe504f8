/*
 * Both toggles keep their state in mValue and take the clamp ends as off and on. A click runs the
 * base step, then, if enabled and inside mRECT, may rewrite mValue; SetDirty(true) bounds the
 * result and pushes it to the plug-in. Draw compares the value with the high end to choose the
 * frame.
 */
#include "editor/IToggleControls.h"

#include "platform/iplug/IGraphics.h"

namespace {

IRECT ToggleRect(int x, int y, const IBitmap* bitmap) {
  return IRECT(x, y, x + bitmap->W, y + bitmap->FrameHeight());
}

// State 2 exactly at the high end, else state 1.
bool DrawToggle(IGraphics* pGraphics, const IBitmap* bitmap, const IRECT* rect, bool on,
                const IChannelBlend* blend) {
  pGraphics->DrawBitmap(bitmap, rect, on ? 2 : 1, blend);
  return true;
}

}  // namespace

IToggleButtonControl::IToggleButtonControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                                           bool enabled)
    : IControl(plug, nullptr, paramIdx), mBitmap(*bitmap), mEnabled(enabled) {
  mRECT = mTargetRECT = ToggleRect(x, y, bitmap);
}

void IToggleButtonControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IControl::OnMouseDown(x, y, pMod);
  // The base step has already handled Option's reset and R's prompt, so neither click may flip the
  // value as well.
  if (pMod->A || !mEnabled || pMod->R) return;
  // With ends 0 and 1, a value of 0 becomes 1, while 0.3 and 1 both become 0.
  if (mRECT.Contains(x, y)) mValue.store(mValue.load() == mClampLo ? mClampHi : mClampLo);
  SetDirty(true);
}

bool IToggleButtonControl::OnMouseDblClick(int x, int y, IMouseMod* pMod) {
  if (!mEnabled) return false;
  return IControl::OnMouseDblClick(x, y, pMod);
}

bool IToggleButtonControl::Draw(IGraphics* pGraphics) {
  return DrawToggle(pGraphics, &mBitmap, &mRECT, mValue.load() == mClampHi, &mBlend);
}

IOneWayToggleButtonControl::IOneWayToggleButtonControl(IPlugBase* plug, int x, int y, int paramIdx,
                                                       const IBitmap* bitmap, bool enabled)
    : IControl(plug, nullptr, paramIdx), mBitmap(*bitmap), mEnabled(enabled) {
  mRECT = mTargetRECT = ToggleRect(x, y, bitmap);
}

void IOneWayToggleButtonControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  if (pMod->A) return;
  // Without Option the base step only stamps the time and prompts on R.
  IControl::OnMouseDown(x, y, pMod);
  if (!mEnabled) return;
  // A value between the ends is left alone: from 0.5 a click only pushes 0.5 again.
  if (mRECT.Contains(x, y) && mValue.load() == mClampLo) mValue.store(mClampHi);
  SetDirty(true);
}

bool IOneWayToggleButtonControl::OnMouseDblClick(int x, int y, IMouseMod* pMod) {
  // The qualified call bypasses virtual dispatch, so a derived class that overrides OnMouseDown
  // does not see this click there.
  IOneWayToggleButtonControl::OnMouseDown(x, y, pMod);
  return false;
}

bool IOneWayToggleButtonControl::Draw(IGraphics* pGraphics) {
  return DrawToggle(pGraphics, &mBitmap, &mRECT, mValue.load() == mClampHi, &mBlend);
}
