#pragma once
// Rollover buttons: off (values up to 0.5), hover (0.5, while the editor
// routes mouse moves) and on (above 0.5), with a linked text that takes the
// on colour while the button is on. A container also passes its click on to
// a control it wraps; the resize variant asks for a new editor size.

#include "platform/iplug/IKitControls.h"

class IRolloverButtonControl : public IBitmapControl {
 public:
  // toggle: a click on a button that is on turns it off.
  IRolloverButtonControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                         IChannelBlend::EBlendMethod blendMethod, bool toggle);
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  // Hover and out set the value directly: no clamping, no parameter push.
  void OnMouseOver(int x, int y, IMouseMod* pMod) override;
  void OnMouseOut() override;
  // Off and hover share the lower frames of the strip; also recolours the
  // linked text (without making it dirty).
  bool Draw(IGraphics* pGraphics) override;

  // The text is not owned; both colours are copied.
  void SetTextControl(ITextControl* text, const IColor* off, const IColor* on);
  void SetTextColor(const IColor* color) { mText.mColor = *color; }

 protected:
  // The linked text takes the colour and is redrawn.
  void LightText(const IColor& color);

  bool mToggle;
  ITextControl* mTextControl = nullptr;
  IColor mTextColorOff{255, 0, 0, 0};
  IColor mTextColorOn{255, 0, 0, 0};
};

// One click lights the rollover and reaches the contained control (not owned) too.
class IRolloverContainerControl : public IRolloverButtonControl {
 public:
  IRolloverContainerControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                            IChannelBlend::EBlendMethod blendMethod, bool toggle, IControl* contained);
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;

 protected:
  IControl* mContainedControl;
};

// A click that switches the button on asks for an editor of w x h pixels.
//
// The resize deletes every attached control while this button's click is
// still running: the editor's pre-resize hook must take the button out of
// the editor (InClick tells it which one) and delete it later.
class IGUIResizeButtonControl2 : public IRolloverButtonControl {
 public:
  IGUIResizeButtonControl2(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                           IChannelBlend::EBlendMethod blendMethod, int w, int h);
  // Option counts as a plain click.
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  // The second click of a pair neither resizes nor resets.
  bool OnMouseDblClick(int, int, IMouseMod*) override { return true; }
  // True only while the button's own click runs.
  bool InClick() const { return mInClick; }

 protected:
  int mGUIWidth, mGUIHeight;
  bool mInClick = false;
};
