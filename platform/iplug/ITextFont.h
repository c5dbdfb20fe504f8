#pragma once
// The drawing layer's font for a kit text style: family, size and style.

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/lice/lice.h"

inline bool OpenTextFont(LICE_CachedFont* pFont, const IText& text) {
  const int style = text.mStyle == IText::kStyleBold     ? kLiceFontBold
                    : text.mStyle == IText::kStyleItalic ? kLiceFontItalic
                                                         : kLiceFontNormal;
  return pFont->Open(text.mFont, text.mSize, style);
}
