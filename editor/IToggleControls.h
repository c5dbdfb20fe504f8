#pragma once
// Toggles drawn from a strip of two frames (state 1 off, state 2 on): one
// that flips between the ends of its range on every click, and one that can
// only be switched on.

#include "platform/iplug/IControl.h"

class IToggleButtonControl : public IControl {
 public:
  // The rectangle is (x, y) to (x + W, y + H / N); while enabled is false a
  // click does not switch it.
  IToggleButtonControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap, bool enabled);
  // A value between the ends counts as off: a click sets the low end.
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  // The 250 ms rule, only while enabled.
  bool OnMouseDblClick(int x, int y, IMouseMod* pMod) override;
  // On exactly at the high end.
  bool Draw(IGraphics* pGraphics) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
  bool IsEnabled() const { return mEnabled; }

 protected:
  IBitmap mBitmap;
  bool mEnabled;
};

// Only a value from outside, through its parameter, switches it off again.
class IOneWayToggleButtonControl : public IControl {
 public:
  IOneWayToggleButtonControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                             bool enabled);
  // Option makes the click vanish; a right click prompts and also switches on.
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  // No time rule: the second click of a pair is a click too.
  bool OnMouseDblClick(int x, int y, IMouseMod* pMod) override;
  bool Draw(IGraphics* pGraphics) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
  bool IsEnabled() const { return mEnabled; }

 protected:
  IBitmap mBitmap;
  bool mEnabled;
};
