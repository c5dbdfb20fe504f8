#include "platform/iplug/ITextEntry.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/iplug/IControl.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/ITextFont.h"
#include "platform/iplug/OverlayFrame.h"
#include "platform/iplug/PlainNumbers.h"

namespace {

constexpr int kPadding = 2;
// A field narrower than the control's text-entry length (in the style's
// character size) would clip what is typed; it grows around its centre.
IRECT FieldRect(const IRECT& rect, const IText& text, int entryLength) {
  IRECT field = rect;
  const int minWidth = entryLength * text.mSize * 2 / 3 + 2 * kPadding;
  if (field.W() < minWidth) {
    const int centre = (field.L + field.R) / 2;
    field.L = centre - minWidth / 2;
    field.R = field.L + minWidth;
  }
  const int minHeight = text.mSize + 2 * kPadding;
  if (field.H() < minHeight) field.B = field.T + minHeight;
  return field;
}

}  // namespace

ITextEntry::ITextEntry(IControl* pControl, IParam* pParam, const IText& text, const IRECT& rect,
                       const char* str)
    : mControl(pControl),
      mParam(pParam),
      mText(text),
      mRECT(FieldRect(rect, text, pControl ? pControl->GetTextEntryLength() : 0)),
      mString(str ? str : "") {
  // The string drops what it has no memory for: a prompt would open empty.
  if (str && mString.GetLength() != static_cast<int>(std::strlen(str))) throw std::bad_alloc();
  OpenTextFont(&mFont, text);
}

void ITextEntry::Type(const char* utf8) {
  if (!utf8 || !*utf8) return;
  if (mAllSelected) mString.Set("");
  mAllSelected = false;
  mString.Append(utf8);
}

void ITextEntry::Erase() {
  if (mAllSelected) {
    mString.Set("");
    mAllSelected = false;
    return;
  }
  int length = mString.GetLength();
  // Back over UTF-8 continuation bytes to the start of the last character.
  while (length > 0 && (static_cast<unsigned char>(mString.Get()[length - 1]) & 0xC0) == 0x80) --length;
  if (length > 0) --length;
  mString.SetLength(length);
}

bool ITextEntry::Parse(double* pPlain) const {
  const char* text = mString.Get();
  if (mParam->GetNDisplayTexts() > 0 && mParam->MapDisplayText(text, pPlain)) return true;
  char* end = nullptr;
  const double value = ParsePlain(text, &end);
  if (end == text) return false;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  const char* label = mParam->GetLabelForHost();
  if (*end && !(label && *label && strncasecmp(end, label, std::strlen(label)) == 0)) return false;
  if (*end) {
    end += std::strlen(label);
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end) return false;
  }
  // NaN parses but is no value; infinities and overflows clamp to the range's
  // ends, as the host's text reading does.
  if (!(value == value)) return false;
  *pPlain = value;
  return true;
}

bool ITextEntry::Commit() {
  double plain = 0.0;
  if (!mControl || !mParam || !Parse(&plain)) return false;
  mControl->SetValueFromPrompt(mParam->GetNormalized(plain));
  return true;
}

void ITextEntry::Render(LICE_IBitmap* pBitmap) {
  const int w = mRECT.W(), h = mRECT.H();
  const LICE_pixel background = LicePixel(mText.mTextEntryBGColor);
  const LICE_pixel foreground = LicePixel(mText.mTextEntryFGColor);
  if (!DrawOverlayFrame(pBitmap, w, h, background, foreground)) return;

  LiceRect extent = {0, 0, 0, 0};
  mFont.DrawText(nullptr, mString.Get(), -1, &extent, kLiceTextCalcRect | kLiceTextSingleLine);
  const int textW = extent.right, textH = extent.bottom;
  int x = kPadding;
  if (mText.mAlign == IText::kAlignCenter) x = (w - textW) / 2;
  if (mText.mAlign == IText::kAlignFar) x = w - kPadding - textW;
  if (x < kPadding) x = kPadding;
  const int y = (h - textH) / 2;
  // The selection shows as the colours swapped, like a desktop text field.
  if (mAllSelected && textW > 0) {
    LICE_FillRect(pBitmap, x, y, textW, textH, foreground, 1.0f, kLiceCopy);
    mFont.SetTextColor(background);
  } else {
    mFont.SetTextColor(foreground);
  }
  LiceRect at = {x, y, w - kPadding, y + textH};
  mFont.DrawText(pBitmap, mString.Get(), -1, &at, kLiceTextLeft | kLiceTextSingleLine);
  if (!mAllSelected) {
    const int caret = x + textW;
    LICE_Line(pBitmap, caret, kPadding, caret, h - 1 - kPadding, foreground, 1.0f, kLiceCopy, false);
  }
}
