/*
 * Both buttons run the base mouse step and then act: one flips its value, the other passes its
 * stored size to the shared resize function.
 */
#include "editor/IButtonControls.h"

#include "platform/iplug/IPlugBase.h"

void ResizeGUIFromButton(IPlugBase* plug, int w, int h) {
  if (!plug) return;
  plug->PreResizeGUI();
  plug->ResizeGUI(w, h);
}

IButtonControl::IButtonControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                               IChannelBlend::EBlendMethod blendMethod)
    : IBitmapControl(plug, x, y, paramIdx, bitmap, blendMethod) {}

void IButtonControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IControl::OnMouseDown(x, y, pMod);
  // The base step has handled this click; switching as well would overwrite the reset value.
  if (pMod->A) return;
  SetValueFromUserInput(mValue.load() > 0.5 ? 0.0 : 1.0);
}

IGUIResizeButtonControl::IGUIResizeButtonControl(IPlugBase* plug, int x, int y, int paramIdx,
                                                 const IBitmap* bitmap,
                                                 IChannelBlend::EBlendMethod blendMethod, int w, int h)
    : IButtonControl(plug, x, y, paramIdx, bitmap, blendMethod), mGUIWidth(w), mGUIHeight(h) {}

// Calls IControl directly, skipping the parent's handler, which would switch the value.
void IGUIResizeButtonControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IControl::OnMouseDown(x, y, pMod);
  // Must stay last, since the members may be gone once it returns.
  ResizeGUIFromButton(mPlug, mGUIWidth, mGUIHeight);
}
