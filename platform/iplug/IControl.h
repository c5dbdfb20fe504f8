#pragma once
// The kit's control base: one element of the editor, drawn by the graphics
// object, fed with mouse and key events by its routers and with parameter
// values by the plug-in.
//
// Threads: the plug-in pushes values (SetValueFromPlug) from whichever thread
// changed the parameter, the audio thread included, under the plug-in lock
// only, while the editor's thread reads values and dirty state without that
// lock. The value, the default, the auxiliary values and the "pushed" mark
// are therefore atomic; the rest of the control belongs to the editor's thread.

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/wdl/heapbuf.h"
#include "platform/wdl/wdlstring.h"

class IGraphics;
class IParam;
class IPlugBase;
class ITextControl;

// A further parameter that a control drives besides its own, with the
// normalised value the control holds for it.
struct AuxParam {
  int mParamIdx;
  double mValue;
};

class IControl {
 public:
  IControl(IPlugBase* plug, const IRECT* rect, int paramIdx = -1,
           IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone);
  // The tooltip and the auxiliary parameters go with their members.
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Stamps the time; Option resets to the default; R (right button or
  // Command) opens the value prompt.
  virtual void OnMouseDown(int x, int y, IMouseMod* pMod);
  virtual void OnMouseUp(int, int, IMouseMod*) {}
  virtual void OnMouseDrag(int, int, int, int, IMouseMod*) {}
  // A second click within 250 ms of the last mouse-down resets to the
  // default and answers true; a slower one is a mouse-down.
  virtual bool OnMouseDblClick(int x, int y, IMouseMod* pMod);
  virtual void OnMouseWheel(int, int, IMouseMod*, double) {}
  virtual bool OnKeyDown(int, int, int, IMouseMod*) { return false; }
  virtual void OnMouseOver(int, int, IMouseMod*) {}
  virtual void OnMouseOut() {}

  virtual bool Draw(IGraphics* pGraphics) = 0;
  // A bitmap that the editor puts on screen in mRECT after each draw; null for none.
  virtual LICE_IBitmap* GetDirectBitmap(bool) = 0;
  virtual void DirectBitmapHook() = 0;
  virtual void OnDrop(void*) {}

  // A normalised value from the plug-in; the first one also becomes the default.
  virtual void SetValueFromPlug(double value);
  virtual void SetValueFromUserInput(double value);
  // A value the user gave a prompt (typed, or picked from a list): one host
  // edit of the control's parameter around it.
  void SetValueFromPrompt(double value);
  // Keeps its slot among the control operations; no control here takes typed text itself.
  virtual void TextFromTextEntry(const char*) {}
  virtual void Hide(bool hide);
  virtual void GrayOut(bool gray);
  virtual void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  virtual bool IsHit(int x, int y) { return GetTargetRECT().Contains(x, y); }
  // Bounds the value, flags the control and, when asked, hands the value to
  // the plug-in as a parameter change.
  virtual void SetDirty(bool pushParamToPlug = true);
  virtual void SetClean() { mDirty = false; }
  virtual bool IsDirty() { return mDirty || mRedraw || mValueFromPlug.load(); }
  virtual void OnGUIIdle() {}
  // The value of auxiliary parameter auxParamIdx (its place among the
  // control's auxiliary parameters) from the plug-in; any thread, like SetValueFromPlug.
  virtual void SetAuxParamValueFromPlug(int auxParamIdx, double value);

  // The editor calls this right before drawing the control, so that a value
  // pushed while it draws leaves the control dirty for the next pass.
  void TakeValueFromPlug() { mValueFromPlug.store(false); }
  // What the control's last drawing covered, which may reach beyond mRECT
  // (text placed around a box of no height); the editor redraws it there too.
  const IRECT& GetDrawnRECT() const { return mDrawnRECT; }
  void SetDrawnRECT(const IRECT& rect) { mDrawnRECT = rect; }

  // The kit's value prompt: for a control with a parameter and prompting enabled.
  void PromptUserInput();
  void DisablePrompt(bool disable) { mDisablePrompt = disable; }
  void SetDblAsSingleClick(bool dblAsSingle) { mDblAsSingleClick = dblAsSingle; }
  void SetMOWhenGrayed(bool allow) { mMOWhenGreyed = allow; }
  // Narrows the control's range; values from the plug-in are held inside it too.
  void Clamp(double lo, double hi) {
    mClampLo = lo;
    mClampHi = hi;
    mClamped = true;
  }
  // A control that changes by itself is drawn on every pass.
  void SetRedraw(bool redraw) { mRedraw = redraw; }
  void SetTooltip(const char* tooltip) { mTooltip.Set(tooltip); }

  // Auxiliary parameters, best set up before the control is attached (one
  // added later makes the editor list its controls again); each starts at
  // its parameter's value. Answers false when the list could not grow.
  bool AddAuxParam(int paramIdx);
  int NAuxParams() const { return mAuxParams.GetSize(); }
  // The place of paramIdx among the auxiliary parameters, or -1.
  int AuxParamIdx(int paramIdx) const;
  int GetAuxParamIdx(int auxParamIdx) const;
  double GetAuxParamValue(int auxParamIdx) const;
  // The control's own change of an auxiliary value; SetDirty (true) hands it on.
  void SetAuxParamValue(int auxParamIdx, double value);

  // Text controls that show the bound parameter's value and its name; they
  // are refreshed whenever this control's value changes. Not owned.
  void SetValDisplayControl(ITextControl* pControl);
  void SetNameDisplayControl(ITextControl* pControl);
  // Called on the editor's thread: a value that the plug-in pushed reaches the displays.
  void UpdateDisplaysFromPlug();
  // The normalised value that click resets return to.
  void SetDefaultValue(double value) { mDefaultValue.store(value); }

  IPlugBase* GetPlug() const { return mPlug; }
  IParam* GetParam() const;
  int ParamIdx() const { return mParamIdx; }
  double GetValue() const { return mValue.load(); }
  double GetDefaultValue() const { return mDefaultValue.load(); }
  const IRECT& GetRECT() const {
    SettlePlace();
    return mRECT;
  }
  const IRECT& GetTargetRECT() const {
    SettlePlace();
    return mTargetRECT;
  }
  const IText& GetText() const { return mText; }
  const IChannelBlend& GetBlend() const { return mBlend; }
  bool IsHidden() const { return mHide; }
  bool IsGrayed() const { return mGrayed; }
  bool GetMOWhenGrayed() const { return mMOWhenGreyed; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  bool GetDblAsSingleClick() const { return mDblAsSingleClick; }
  bool IsPromptDisabled() const { return mDisablePrompt; }
  bool GetRedraw() const { return mRedraw; }
  bool IsClamped() const { return mClamped; }
  double GetClampLo() const { return mClampLo; }
  double GetClampHi() const { return mClampHi; }
  int GetTextEntryLength() const { return mTextEntryLength; }
  const char* GetTooltip() const { return mTooltip.Get(); }
  IControl* GetValDisplayControl() const { return mValDisplayControl; }
  IControl* GetNameDisplayControl() const { return mNameDisplayControl; }
  uint64_t GetLastMouseDownTime() const { return mLastMouseDownTime; }

 protected:
  // A place that waits on a measurement (a text's width needs its font,
  // which an editor that never opens should not read): place answers the
  // rectangle and target area once, when either is first asked for.
  void PlaceWhenAsked(std::function<IRECT()> place) { mPendingPlace = std::move(place); }
  void SettlePlace() const;
  double Bounded(double value) const;
  // The displays show the parameter's text for the current value and its name.
  void UpdateDisplays();

  int mTextEntryLength = 8;
  IText mText;
  IPlugBase* mPlug;
  IRECT mRECT, mTargetRECT;
  int mParamIdx;
  WDL_TypedBuf<AuxParam> mAuxParams{4096};
  std::atomic<double> mValue{0.0};
  // -1 until the plug-in's first value or the parameter's default arrives.
  std::atomic<double> mDefaultValue{-1.0};
  double mClampLo = 0.0, mClampHi = 1.0;
  bool mDirty = true;
  bool mHide = false;
  bool mGrayed = false;
  bool mRedraw = false;
  bool mDisablePrompt = true;
  bool mClamped = false;
  bool mDblAsSingleClick = false;
  bool mMOWhenGreyed = false;
  bool mIgnoreMouse = false;
  IChannelBlend mBlend;
  IControl* mValDisplayControl = nullptr;
  IControl* mNameDisplayControl = nullptr;
  WDL_String mTooltip;
  uint64_t mLastMouseDownTime = 0;

 private:
  // Set by the plug-in's pushes, cleared by the editor right before it draws.
  std::atomic<bool> mValueFromPlug{false};
  // Set with it; cleared once the displays have the value.
  std::atomic<bool> mDisplaysFromPlug{false};
  IRECT mDrawnRECT;
  std::function<IRECT()> mPendingPlace;
};
