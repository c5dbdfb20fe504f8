#pragma once
// The drawing layer's forms of the kit's styles: the font of a text style
// (family, size and style) and the pixel of a colour.

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/lice/lice.h"

inline bool OpenTextFont(LICE_CachedFont* pFont, const IText& text) {
  const int style = text.mStyle == IText::kStyleBold     ? kLiceFontBold
                    : text.mStyle == IText::kStyleItalic ? kLiceFontItalic
                                                         : kLiceFontNormal;
  return pFont->Open(text.mFont, text.mSize, style);
}

inline LICE_pixel LicePixel(const IColor& color) {
  return LICE_PremultiplyRGBA(static_cast<unsigned>(color.R), static_cast<unsigned>(color.G),
                              static_cast<unsigned>(color.B), static_cast<unsigned>(color.A));
}
