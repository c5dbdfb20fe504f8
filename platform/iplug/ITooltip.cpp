#include "platform/iplug/ITooltip.h"

#include "platform/iplug/ITextFont.h"
#include "platform/iplug/OverlayFrame.h"

namespace {

constexpr int kPadding = 3;
// The box starts below the pointer's own image.
constexpr int kPointerOffsetX = 4, kPointerOffsetY = 18;

// Moves [pos, pos + size) inside [0, limit) where it fits; else it starts at 0.
int Inside(int pos, int size, int limit) {
  if (pos + size > limit) pos = limit - size;
  return pos < 0 ? 0 : pos;
}

}  // namespace

ITooltip::ITooltip(const char* text, const IText& style, int x, int y, int editorW, int editorH)
    : mText(text ? text : "") {
  OpenTextFont(&mFont, style);
  LiceRect extent = {0, 0, 0, 0};
  mFont.DrawText(nullptr, mText.Get(), -1, &extent, kLiceTextCalcRect | kLiceTextSingleLine);
  const int w = extent.right + 2 * kPadding, h = extent.bottom + 2 * kPadding;
  int top = y + kPointerOffsetY;
  // Below the pointer when there is room, else above it.
  if (top + h > editorH) top = y - h;
  const int left = Inside(x + kPointerOffsetX, w, editorW);
  top = Inside(top, h, editorH);
  mRECT = IRECT(left, top, left + w, top + h);
}

void ITooltip::Render(LICE_IBitmap* pBitmap) {
  const int w = mRECT.W(), h = mRECT.H();
  if (!DrawOverlayFrame(pBitmap, w, h, kBackground, kForeground)) return;
  mFont.SetTextColor(kForeground);
  LiceRect at = {kPadding, kPadding, w - kPadding, h - kPadding};
  mFont.DrawText(pBitmap, mText.Get(), -1, &at, kLiceTextLeft | kLiceTextSingleLine);
}
