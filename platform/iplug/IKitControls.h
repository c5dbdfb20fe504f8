#pragma once
// The kit's stock controls that the editor's factory builds on: a filled
// panel, a bitmap strip, rotary knobs, a text, a parameter's value caption
// and a file selector.

#include <functional>

#include "platform/iplug/IControl.h"
#include "platform/wdl/heapbuf.h"
#include "platform/wdl/wdlstring.h"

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

// A set of buttons, one frame rectangle each, spread evenly over the set's
// rectangle along its direction; button i stands for the value i / (n - 1).
class IRadioButtonsControl : public IControl {
 public:
  enum EDirection { kVertical = 0, kHorizontal = 1 };

  // The bitmap is one button: state 1 off, state 2 on. With reverse, button 0
  // sits at the far end of the set.
  IRadioButtonsControl(IPlugBase* plug, IRECT rect, int paramIdx, int nButtons, const IBitmap* bitmap,
                       EDirection direction = kVertical, bool reverse = false);
  // The first button containing the point takes the value; the value is
  // pushed also when no button was hit. Option and R only do the base step.
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  bool Draw(IGraphics* pGraphics) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
  // Copies of the button rectangles in button order; pOut is left empty when
  // it cannot take them.
  virtual void GetRects(WDL_TypedBuf<IRECT>* pOut);

  int NButtons() const { return mRECTs.GetSize(); }
  const IBitmap& GetBitmap() const { return mBitmap; }

 protected:
  // The button that the value selects, 0 to n - 1.
  int SelectedButton() const;

  WDL_TypedBuf<IRECT> mRECTs;
  IBitmap mBitmap;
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
  // Throws std::bad_alloc when there is no memory to hold str.
  ITextControl(IPlugBase* plug, const IRECT* rect, const IText* text, const char* str = "");
  // The box is boxForWidth of the text's width, measured in pGraphics in
  // the text's style when the box is first asked for (drawing, hit tests,
  // GetRECT), so that an editor that is built but never shown opens no font.
  void FitToText(IGraphics* pGraphics, std::function<IRECT(int width)> boxForWidth);
  void SetTextFromPlug(const char* str);
  const char* GetTextString() const { return mStr.Get(); }
  IColor GetTextColor() const { return mText.mColor; }
  // Recolours the text; the caller decides when it is redrawn.
  void SetTextColor(const IColor& color) { mText.mColor = color; }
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

// A button that asks for a file: a plain click opens the editor's file prompt
// in the control's mode, folder and extensions. The chosen file is kept for
// the plug-in and the next prompt starts in its folder. Bound to a
// parameter, the control flips its value with every chosen file, so that the
// plug-in hears of it through its parameter change.
class IFileSelectorControl : public IControl {
 public:
  IFileSelectorControl(IPlugBase* plug, const IRECT* rect, int paramIdx, const IBitmap* bitmap,
                       EFileAction action, const char* dir = "", const char* extensions = "");
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  bool Draw(IGraphics* pGraphics) override;
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}

  // The last chosen file, "" before the first.
  void GetLastSelectedFileForPlug(WDL_String* pStr) const { pStr->Set(mFile.Get()); }
  void SetLastSelectedFileFromPlug(const char* file) { mFile.Set(file); }
  const char* GetDir() const { return mDir.Get(); }
  const char* GetExtensions() const { return mExtensions.Get(); }
  EFileAction GetFileAction() const { return mFileAction; }
  const IBitmap& GetBitmap() const { return mBitmap; }

 protected:
  IBitmap mBitmap;
  WDL_String mDir, mFile, mExtensions;
  EFileAction mFileAction;
};
