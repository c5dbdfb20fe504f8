/*
 * Draws stock editor controls and turns mouse gestures into normalised values. An input handler
 * stores its result in mValue and calls SetDirty(true); Draw later reads mValue and picks a bitmap
 * frame or formats a text from it, so that value is what input and drawing share. The press
 * handlers run the base class's step first, since it already serves some of the modifiers, and
 * then add their own action. Controls sized by their bitmap hand the base a null rectangle and set
 * both of theirs in the constructor body.
 */
#include "platform/iplug/IKitControls.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugBase.h"

namespace {

// The bitmap's N must not be 0, as the frame height is H / N. A 40 by 400 strip of 10 frames
// placed at (5, 5) gives (5, 5, 45, 45).
IRECT BitmapFrameRect(int x, int y, const IBitmap* bitmap) {
  return IRECT(x, y, x + bitmap->W, y + bitmap->FrameHeight());
}

// The 1-based frame of a strip of n that shows a normalised value.
int FrameForValue(double value, int n) {
  if (n < 2) return 1;
  // The cast truncates, so adding 0.5 rounds to the nearest frame: with n = 5, 0.6 gives 0.5 + 2.4
  // = 2.9, cut to 2, hence frame 3. The clamp below keeps values outside [0, 1] on the first or
  // last frame.
  const int frame = 1 + static_cast<int>(0.5 + value * (n - 1));
  return frame < 1 ? 1 : frame > n ? n : frame;
}

// Multiplies the gearing, which divides the movement, so a larger factor means a slower knob.
constexpr double kFineGearingFactor = 10.0;
constexpr double kWheelStep = 0.01, kFineWheelStep = 0.001;

}  // namespace

IPanelControl::IPanelControl(IPlugBase* plug, const IRECT* rect, const IColor* color)
    : IControl(plug, rect), mColor(*color) {}

bool IPanelControl::Draw(IGraphics* pGraphics) { return pGraphics->FillIRect(&mColor, &mRECT, &mBlend); }

IBitmapControl::IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                               IChannelBlend::EBlendMethod blendMethod)
    : IControl(plug, nullptr, paramIdx, blendMethod), mBitmap(*bitmap) {
  mRECT = mTargetRECT = BitmapFrameRect(x, y, bitmap);
}

bool IBitmapControl::Draw(IGraphics* pGraphics) {
  return pGraphics->DrawBitmap(&mBitmap, &mRECT, FrameForValue(mValue.load(), mBitmap.N), &mBlend);
}

IRadioButtonsControl::IRadioButtonsControl(IPlugBase* plug, IRECT rect, int paramIdx, int nButtons,
                                           const IBitmap* bitmap, EDirection direction, bool reverse)
    : IControl(plug, &rect, paramIdx), mBitmap(*bitmap) {
  const int n = nButtons > 0 ? nButtons : 0;
  if (!mRECTs.ResizeOK(n)) return;
  const int w = mBitmap.W, h = mBitmap.FrameHeight();
  // What the buttons leave over is shared among the n - 1 gaps. Three 20-wide buttons in a width
  // of 100 leave 40, so the gap is 20 and the left edges lie at 0, 40 and 80. Buttons too big for
  // the set make the gap negative and overlap; a press then goes to the lowest index.
  const int free = direction == kHorizontal ? rect.W() - n * w : rect.H() - n * h;
  const int gap = n > 1 ? free / (n - 1) : 0;
  for (int i = 0; i < n; ++i) {
    // Reversing moves only the place on screen; index i keeps its value, so hit tests and drawing
    // need no special case.
    const int place = reverse ? n - 1 - i : i;
    IRECT& button = mRECTs.Get()[i];
    if (direction == kHorizontal) {
      const int l = rect.L + place * (w + gap);
      button = IRECT(l, rect.T, l + w, rect.T + h);
    } else {
      const int t = rect.T + place * (h + gap);
      button = IRECT(rect.L, t, rect.L + w, t + h);
    }
  }
}

void IRadioButtonsControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IControl::OnMouseDown(x, y, pMod);
  if (pMod->A || pMod->R) return;
  const int n = NButtons();
  for (int i = 0; i < n; ++i) {
    if (!mRECTs.Get()[i].Contains(x, y)) continue;
    // A set of one button has only the value 0.
    mValue.store(n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0);
    break;
  }
  SetDirty(true);
}

int IRadioButtonsControl::SelectedButton() const {
  const int n = NButtons();
  // Inverts the value stored by a press. The 0.5 absorbs rounding: button 2 of 4 stores 0.6667,
  // and 3 * 0.6667 + 0.5 = 2.5 is cut back to 2.
  const int selected = static_cast<int>((n - 1) * mValue.load() + 0.5);
  return selected < 0 ? 0 : selected > n - 1 ? n - 1 : selected;
}

bool IRadioButtonsControl::Draw(IGraphics* pGraphics) {
  const int selected = SelectedButton();
  for (int i = 0; i < NButtons(); ++i) {
    pGraphics->DrawBitmap(&mBitmap, &mRECTs.Get()[i], i == selected ? 2 : 1, &mBlend);
  }
  return true;
}

void IRadioButtonsControl::GetRects(WDL_TypedBuf<IRECT>* pOut) {
  const int n = NButtons();
  if (!pOut->ResizeOK(n)) {
    pOut->Resize(0);
    return;
  }
  for (int i = 0; i < n; ++i) pOut->Get()[i] = mRECTs.Get()[i];
}

IKnobControl::IKnobControl(IPlugBase* plug, const IRECT* rect, int paramIdx, EDirection direction,
                           double gearing)
    : IControl(plug, rect, paramIdx), mDirection(direction), mGearing(gearing) {}

void IKnobControl::OnMouseDrag(int, int, int dX, int dY, IMouseMod* pMod) {
  const double gearing = (pMod->C || pMod->S) ? mGearing * kFineGearingFactor : mGearing;
  double value = mValue.load();
  if (mDirection == kVertical) {
    // Screen y grows downwards, so the divisor is negative to make an upward drag raise the value.
    // On a knob 50 high with gearing 4, dY = -20 adds -20 / -50 / 4 = 0.1.
    value += static_cast<double>(dY) / static_cast<double>(mRECT.T - mRECT.B) / gearing;
  } else if (std::abs(dX) > std::abs(dY)) {
    // The axis that moved further decides, and a tie counts as vertical. Both axes are measured
    // against the width, so they turn the knob at the same speed.
    value += static_cast<double>(dX) / static_cast<double>(mRECT.R - mRECT.L) / gearing;
  } else {
    value += static_cast<double>(dY) / static_cast<double>(mRECT.L - mRECT.R) / gearing;
  }
  mValue.store(value);
  SetDirty(true);
}

void IKnobControl::OnMouseWheel(int, int, IMouseMod* pMod, double d) {
  const double step = (pMod->C || pMod->S) ? kFineWheelStep : kWheelStep;
  mValue.store(mValue.load() + step * d);
  SetDirty(true);
}

IKnobMultiControl::IKnobMultiControl(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                                     EDirection direction, double gearing)
    : IKnobControl(plug, nullptr, paramIdx, direction, gearing), mBitmap(*bitmap) {
  mRECT = mTargetRECT = BitmapFrameRect(x, y, bitmap);
}

bool IKnobMultiControl::Draw(IGraphics* pGraphics) {
  return pGraphics->DrawBitmap(&mBitmap, &mRECT, FrameForValue(mValue.load(), mBitmap.N), &mBlend);
}

ITextControl::ITextControl(IPlugBase* plug, const IRECT* rect, const IText* text, const char* str)
    : IControl(plug, rect), mStr(str) {
  // A text the string cannot hold would show as no text at all.
  if (std::strcmp(mStr.Get(), str ? str : "") != 0) throw std::bad_alloc();
  mText = *text;
}

void ITextControl::SetTextFromPlug(const char* str) {
  // An unchanged text asks for no redraw; null counts as the empty text.
  if (std::strcmp(mStr.Get(), str ? str : "") == 0) return;
  mStr.Set(str);
  SetDirty(false);
}

void ITextControl::FitToText(IGraphics* pGraphics, std::function<IRECT(int width)> boxForWidth) {
  // Style and string are captured as copies, so a text set after this call does not alter the
  // measured box. pGraphics is captured as a bare pointer and must still exist when the box is
  // asked for.
  PlaceWhenAsked(
      [pGraphics, style = mText, text = std::string(mStr.Get()), boxForWidth = std::move(boxForWidth)] {
        IRECT measured;
        pGraphics->DrawIText(&style, text.c_str(), &measured, true);
        return boxForWidth(measured.W());
      });
}

bool ITextControl::Draw(IGraphics* pGraphics) {
  if (!*mStr.Get()) return true;
  // GetRECT rather than mRECT, because a box deferred by FitToText is worked out only when asked
  // for. The local copy keeps DrawIText from writing to the control's own rectangle.
  IRECT box = GetRECT();
  return pGraphics->DrawIText(&mText, mStr.Get(), &box);
}

ICaptionControl::ICaptionControl(IPlugBase* plug, const IRECT* rect, int paramIdx, const IText* text,
                                 bool showParamLabel)
    : ITextControl(plug, rect, text), mShowParamLabel(showParamLabel) {
  // Set here because the ITextControl constructor takes no parameter index.
  mParamIdx = paramIdx;
}

void ICaptionControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IControl::OnMouseDown(x, y, pMod);
  // The base step already prompts for R, and Option is a reset.
  if (pMod->L && !pMod->R && !pMod->A) PromptUserInput();
}

bool ICaptionControl::Draw(IGraphics* pGraphics) {
  const IParam* param = GetParam();
  if (param) {
    // Formatted from the control's own value, never the parameter's: the
    // parameter may be changing on the audio thread while this draws.
    char display[kMaxParamLen];
    param->GetDisplayForHost(mValue.load(), true, display);
    // Replaces the string at every draw, so with a parameter bound a text from SetTextFromPlug
    // does not last.
    mStr.Set(display);
    if (mShowParamLabel && *param->GetLabelForHost()) {
      mStr.Append(" ");
      mStr.Append(param->GetLabelForHost());
    }
  }
  return ITextControl::Draw(pGraphics);
}

IFileSelectorControl::IFileSelectorControl(IPlugBase* plug, const IRECT* rect, int paramIdx,
                                           const IBitmap* bitmap, EFileAction action, const char* dir,
                                           const char* extensions)
    : IControl(plug, rect, paramIdx),
      mBitmap(*bitmap),
      mDir(dir ? dir : ""),
      mFile(""),
      mExtensions(extensions ? extensions : ""),
      mFileAction(action) {}

void IFileSelectorControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  IControl::OnMouseDown(x, y, pMod);
  // Option resets and R prompts for a value, both in the base step.
  if (pMod->R || pMod->A) return;
  IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr;
  if (!graphics) return;
  WDL_String chosen("");
  graphics->PromptForFile(&chosen, mFileAction, &mDir, mExtensions.Get());
  // No chosen name leaves the previous file and the value as they were.
  if (!chosen.GetLength()) return;
  mFile.Set(chosen.Get());
  if (mParamIdx >= 0) {
    // The value carries no meaning beyond having changed: 0 becomes 1, then 0 again, so choosing
    // twice still gives two changes. mFile is set first, so a handler told of the change can
    // already read the new name.
    mValue.store(mValue.load() >= 0.5 ? 0.0 : 1.0);
    SetDirty(true);
  }
}

bool IFileSelectorControl::Draw(IGraphics* pGraphics) {
  return pGraphics->DrawBitmap(&mBitmap, &mRECT, 1, &mBlend);
}
