#pragma once
// The kit's stock controls that the editor's factory builds on: a filled
// panel, a bitmap strip, rotary knobs, a text and a parameter's value caption.

#include "platform/iplug/IControl.h"

class IPanelControl : public IControl {
 public:
  IPanelControl(IPlugBase* plug, const IRECT* rect, const IColor* color);
  bool Draw(IGraphics* pGraphics) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}

 protected:
  IColor mColor;
};

// Shows one frame of its strip: the first when N < 2, else the frame nearest
// to the value's place in the strip.
class IBitmapControl : public IControl {
 public:
  // The rectangle is (x, y) to (x + W, y + H / N).
  IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                 IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone);
  bool Draw(IGraphics* pGraphics) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
  const IBitmap& GetBitmap() const { return mBitmap; }

 protected:
  IBitmap mBitmap;
};

class IKnobControl : public IControl {
 public:
  enum EDirection { kVertical = 0, kHorizontal = 1 };
  static constexpr double kDefaultGearing = 4.0;

  IKnobControl(IPlugBase* plug, const IRECT* rect, int paramIdx, EDirection direction = kVertical,
               double gearing = kDefaultGearing);
  // Dragging by the rectangle's size times the gearing sweeps the whole
  // range; Control or Shift makes it ten times finer.
  void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* pMod) override;
  void OnMouseWheel(int x, int y, IMouseMod* pMod, double d) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
  EDirection GetDirection() const { return mDirection; }
  double GetGearing() const { return mGearing; }

 protected:
  EDirection mDirection;
  double mGearing;
};

// A knob drawn as one frame of a strip of positions.
class IKnobMultiControl : public IKnobControl {
 public:
  IKnobMultiControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                    EDirection direction = kVertical, double gearing = kDefaultGearing);
  bool Draw(IGraphics* pGraphics) override;
  const IBitmap& GetBitmap() const { return mBitmap; }

 protected:
  IBitmap mBitmap;
};

class ITextControl : public IControl {
 public:
  ITextControl(IPlugBase* plug, const IRECT* rect, const IText* text, const char* str = "");
  void SetTextFromPlug(const char* str);
  const char* GetTextString() const { return mStr.Get(); }
  IColor GetTextColor() const { return mText.mColor; }
  bool Draw(IGraphics* pGraphics) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}

 protected:
  WDL_String mStr;
};

// The value of its parameter as text, with the parameter's unit when asked.
class ICaptionControl : public ITextControl {
 public:
  ICaptionControl(IPlugBase* plug, const IRECT* rect, int paramIdx, const IText* text,
                  bool showParamLabel = true);
  // A plain click opens the value prompt (when prompting is enabled).
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  bool Draw(IGraphics* pGraphics) override;

 protected:
  bool mShowParamLabel;
};
