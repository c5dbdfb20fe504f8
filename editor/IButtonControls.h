#pragma once
// Push buttons: a two-state button and one that asks for a new editor size.

#include "platform/iplug/IKitControls.h"

// The pre-resize hook, then the editor's resize, which returns at once when
// the editor has that size and otherwise runs the hook once more. The resize
// deletes every attached control: a caller that is one of them must not touch
// itself afterwards unless the hook took it out of the editor first.
void ResizeGUIFromButton(IPlugBase* plug, int w, int h);

// A click switches between 0 and 1 (0 when the value is above 0.5).
class IButtonControl : public IBitmapControl {
 public:
  IButtonControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                 IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone);
  // The base step first; Option only resets, a right click prompts and switches.
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
};

// A click asks for an editor of w x h pixels; the value stays as it is.
class IGUIResizeButtonControl : public IButtonControl {
 public:
  IGUIResizeButtonControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                          IChannelBlend::EBlendMethod blendMethod, int w, int h);
  // The button itself goes with the resize it starts.
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;

 protected:
  int mGUIWidth, mGUIHeight;
};
