/*
 * Lays out its own copy of the menu once, in the constructor: the widest text gives the width, the
 * item count the height, and the box is then fitted to the editor. ItemRECT derives each row from
 * that box for both hit-testing and drawing, so the two agree. Moving the highlight changes only
 * an index, which shows at the next Render.
 */
#include "platform/iplug/IPopupMenuView.h"

#include <algorithm>

#include "platform/iplug/ITextFont.h"
#include "platform/iplug/OverlayFrame.h"

namespace {

constexpr int kPadding = 6;
// Room for the check mark in front of the texts.
constexpr int kMarkWidth = 12;

int FirstChecked(const IPopupMenu& menu) {
  for (int i = 0; i < menu.GetNItems(); ++i) {
    if (menu.IsItemChecked(i)) return i;
  }
  return -1;
}

}  // namespace

IPopupMenuView::IPopupMenuView(const IPopupMenu& menu, const IText& text, const IRECT& area, int editorW,
                               int editorH)
    : mMenu(menu), mText(text), mRowHeight(text.mSize + kPadding), mHighlighted(FirstChecked(menu)) {
  OpenTextFont(&mFont, text);
  int textW = 0;
  for (int i = 0; i < mMenu.GetNItems(); ++i) {
    LiceRect extent = {0, 0, 0, 0};
    mFont.DrawText(nullptr, mMenu.GetItemText(i), -1, &extent, kLiceTextCalcRect | kLiceTextSingleLine);
    textW = std::max(textW, extent.right);
  }
  const int w = std::min(editorW, std::max(area.W(), kMarkWidth + textW + 2 * kPadding));
  // The extra 2 are the border's top and bottom lines; ItemRECT starts its rows one pixel in to
  // match.
  const int h = mRowHeight * mMenu.GetNItems() + 2;
  int top = area.B;
  // With an editor 200 high, an area from 150 to 170 and h = 60, 170 + 60 overshoots, so the menu
  // opens at 150 - 60 = 90.
  if (top + h > editorH && area.T - h >= 0) top = area.T - h;
  // When neither side has room the menu overlaps the area; one taller than the editor starts at 0
  // and runs past the bottom.
  top = std::max(0, std::min(top, editorH - h));
  const int left = std::max(0, std::min(area.L, editorW - w));
  mRECT = IRECT(left, top, left + w, top + h);
}

IRECT IPopupMenuView::ItemRECT(int idx) const {
  const int top = mRECT.T + 1 + idx * mRowHeight;
  return IRECT(mRECT.L + 1, top, mRECT.R - 1, top + mRowHeight);
}

int IPopupMenuView::ItemAt(int x, int y) const {
  for (int i = 0; i < mMenu.GetNItems(); ++i) {
    if (ItemRECT(i).Contains(x, y)) return i;
  }
  return -1;
}

bool IPopupMenuView::Highlight(int idx) {
  if (idx < -1 || idx >= mMenu.GetNItems() || idx == mHighlighted) return false;
  mHighlighted = idx;
  return true;
}

void IPopupMenuView::MoveHighlight(int step) {
  const int n = mMenu.GetNItems();
  if (n == 0) return;
  if (mHighlighted < 0) {
    mHighlighted = step > 0 ? 0 : n - 1;
    return;
  }
  mHighlighted = std::max(0, std::min(n - 1, mHighlighted + step));
}

void IPopupMenuView::Render(LICE_IBitmap* pBitmap) {
  const int w = mRECT.W(), h = mRECT.H();
  const LICE_pixel background = LicePixel(mText.mTextEntryBGColor);
  const LICE_pixel foreground = LicePixel(mText.mTextEntryFGColor);
  if (!DrawOverlayFrame(pBitmap, w, h, background, foreground)) return;
  for (int i = 0; i < mMenu.GetNItems(); ++i) {
    IRECT row = ItemRECT(i);
    // The bitmap holds the menu alone, so rows shift from editor coordinates to the menu's own
    // corner.
    row = IRECT(row.L - mRECT.L, row.T - mRECT.T, row.R - mRECT.L, row.B - mRECT.T);
    // The highlight shows as the colours swapped, like the prompt's selection.
    const bool lit = i == mHighlighted;
    if (lit) LICE_FillRect(pBitmap, row.L, row.T, row.W(), row.H(), foreground, 1.0f, kLiceCopy);
    const LICE_pixel ink = lit ? background : foreground;
    if (mMenu.IsItemChecked(i)) {
      const int mark = mText.mSize / 3;
      // The mark is centred in its column: at text size 12 it is 4 wide and starts 3 + (12 - 4) /
      // 2 = 7 pixels into the row.
      LICE_FillRect(pBitmap, row.L + kPadding / 2 + (kMarkWidth - mark) / 2, row.T + (row.H() - mark) / 2,
                    mark, mark, ink, 1.0f, kLiceCopy);
    }
    mFont.SetTextColor(ink);
    LiceRect at = {row.L + kPadding / 2 + kMarkWidth, row.T + kPadding / 2, row.R - kPadding / 2, row.B};
    mFont.DrawText(pBitmap, mMenu.GetItemText(i), -1, &at, kLiceTextLeft | kLiceTextSingleLine);
  }
}
