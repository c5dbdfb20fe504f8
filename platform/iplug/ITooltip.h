#pragma once
// A control's tooltip as the editor shows it: a small box with the text,
// drawn inside the editor just below the resting pointer, like the value
// prompt. The view owns it while it shows and puts its pixels over the editor's.

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/lice/lice.h"
#include "platform/wdl/wdlstring.h"

class ITooltip {
 public:
  // text in the font and size of style; the box lies below and right of the
  // pointer at (x, y), moved inside the editor of editorW x editorH when it would stick out.
  ITooltip(const char* text, const IText& style, int x, int y, int editorW, int editorH);
  ITooltip(const ITooltip&) = delete;
  ITooltip& operator=(const ITooltip&) = delete;

  const IRECT& GetRECT() const { return mRECT; }
  const char* GetText() const { return mText.Get(); }

  // Draws the box into a bitmap of its size.
  void Render(LICE_IBitmap* pBitmap);

  // Black on pale yellow, as desktops show tooltips.
  static constexpr LICE_pixel kBackground = LICE_RGBA(255, 255, 225, 255);
  static constexpr LICE_pixel kForeground = LICE_RGBA(0, 0, 0, 255);

 private:
  WDL_String mText;
  LICE_CachedFont mFont;
  IRECT mRECT;
};
