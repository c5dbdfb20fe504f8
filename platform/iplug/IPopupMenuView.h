#pragma once
// A pop-up menu drawn inside the editor, in the colours of the style it is
// given (its text-entry colours, as the value prompt uses them): one row per
// item under the area that opened it (above it when there is no room below),
// kept inside the editor. The view owns it while it is open, moves its
// highlight with the pointer and the arrow keys and puts its pixels on
// screen over the editor's.

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/iplug/IPopupMenu.h"
#include "platform/lice/lice.h"

class IPopupMenuView {
 public:
  // The checked item starts highlighted, so that Enter keeps the current choice.
  IPopupMenuView(const IPopupMenu& menu, const IText& text, const IRECT& area, int editorW, int editorH);
  IPopupMenuView(const IPopupMenuView&) = delete;
  IPopupMenuView& operator=(const IPopupMenuView&) = delete;

  // Where the menu lies, in editor pixels.
  const IRECT& GetRECT() const { return mRECT; }
  const IPopupMenu& GetMenu() const { return mMenu; }
  // The item whose row holds (x, y), or -1.
  int ItemAt(int x, int y) const;
  int GetHighlighted() const { return mHighlighted; }
  // -1 for none; false when that changed nothing.
  bool Highlight(int idx);
  // One row down (step 1) or up (-1), stopping at the ends; from no
  // highlight, down starts at the first row and up at the last.
  void MoveHighlight(int step);
  // The rectangle of item idx, in editor pixels.
  IRECT ItemRECT(int idx) const;

  // Draws the menu into a bitmap of the menu's size.
  void Render(LICE_IBitmap* pBitmap);

 private:
  IPopupMenu mMenu;
  IText mText;
  LICE_CachedFont mFont;
  int mRowHeight;
  IRECT mRECT;
  int mHighlighted;
};
