/*
 * Opens a font at a pixel size, lays out UTF-8 text and draws it with antialiased glyphs. Open
 * takes a face from the shared LiceFontStore and gives it an FT_Size of this font's own; DrawText
 * has Layout work out lines and pen positions, then blends each glyph's coverage into the bitmap.
 * Glyphs and kerning are cached per font, while FreeType calls on the face run under the store's
 * lock with this font's size made active. Running out of memory is thrown as std::bad_alloc; other
 * FreeType failures give an empty glyph or make Open return false.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lice/lice.h"
#include "platform/lice/lice_blend.h"
#include "platform/lice/lice_font_store.h"

namespace {

struct Glyph {
  // 0 means that the face has no glyph for the character.
  FT_UInt index = 0;
  // left runs from the pen to the first column, top from the baseline up to the first row.
  int left = 0, top = 0, width = 0, rows = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // width x rows, 0 .. 255
};

// One decoded line: code points and the pen position of each, from 0.
struct Line {
  std::vector<uint32_t> chars;
  // One entry for each of chars, kerning included.
  std::vector<int> pens;
  int width = 0;
};

// Invalid or truncated sequences read as U+FFFD, so measuring never stops short.
std::vector<uint32_t> DecodeUtf8(const char* text, size_t length) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < length) {
    const unsigned c = s[i];
    // The leading byte tells how many bytes follow: 0xC3 >> 5 is 6, so one more. A stray
    // continuation byte matches nothing and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    bool valid = extra >= 0 && i + extra < length;
    for (int k = 1; valid && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        valid = false;
      } else {
        // Each continuation byte adds six bits: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (s[i + k] & 0x3F);
      }
    }
    // Surrogates and values past the last code point are not characters, even when their bytes are
    // well formed.
    if (valid && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    out.push_back(valid ? cp : 0xFFFD);
    // An invalid sequence uses up one byte only, so the bytes 0xE2 0x41 give U+FFFD and then 'A'.
    i += valid ? extra + 1 : 1;
  }
  return out;
}

}  // namespace

struct LICE_CachedFont::Impl {
  std::shared_ptr<LiceFontStore> store;  // owns the face of match
  LiceFontMatch match;
  FT_Size size = nullptr;
  int ascent = 0, lineHeight = 0;
  // Inserting into an unordered_map leaves references to its elements valid; Layout relies on this
  // when it keeps a pointer to the previous glyph.
  std::unordered_map<uint32_t, Glyph> glyphs;
  std::unordered_map<uint64_t, int> kerning;

  // The members are destroyed after this body, so the store and its lock still exist while the
  // size is released.
  ~Impl() {
    if (size) {
      WDL_MutexLock lock(&store->Lock());
      FT_Done_Size(size);
    }
  }

  const Glyph& GetGlyph(uint32_t cp);
  // Throws std::bad_alloc when memory runs out, FreeType's included.
  void LoadGlyph(uint32_t cp, Glyph* pGlyph);
  int Kerning(const Glyph& left, const Glyph& right);
  std::vector<Line> Layout(const char* text, int length, bool singleLine);
};

const Glyph& LICE_CachedFont::Impl::GetGlyph(uint32_t cp) {
  auto found = glyphs.find(cp);
  if (found != glyphs.end()) return found->second;
  // Inserted before loading. A glyph that fails for reasons other than memory stays here empty and
  // is not tried again.
  Glyph& glyph = glyphs[cp];
  try {
    LoadGlyph(cp, &glyph);
  } catch (const std::bad_alloc&) {
    // Not kept half made: the glyph loads again once memory is back.
    glyphs.erase(cp);
    throw;
  }
  return glyph;
}

void LICE_CachedFont::Impl::LoadGlyph(uint32_t cp, Glyph* pGlyph) {
  Glyph& glyph = *pGlyph;
  // Held to the end, because the glyph slot belongs to the face and the next load on that face
  // overwrites it.
  WDL_MutexLock lock(&store->Lock());
  FT_Face face = match.face;
  // Another font on the same face may have left its own size active.
  FT_Activate_Size(size);
  glyph.index = FT_Get_Char_Index(face, cp);
  // Outlines only: Wine's Tahoma carries one-bit bitmaps for 8 to 16 pixels,
  // which would draw those sizes without antialiasing.
  FT_Error error = FT_Load_Glyph(face, glyph.index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP);
  if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
  if (error != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (match.embolden) FT_GlyphSlot_Embolden(slot);
  if (match.oblique) FT_GlyphSlot_Oblique(slot);
  // Read after emboldening, which can widen the advance. FreeType counts in 1/64 pixel, so adding
  // 32 rounds to the nearest: 480 is 7.5 pixels and gives 8.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
  if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
  // The advance is already set, so a glyph that cannot be rendered still takes up its space.
  if (error != 0) return;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
  for (int y = 0; y < glyph.rows; ++y) {
    // A negative pitch means that rows are stored bottom up, so the top row is read from the end
    // of the buffer.
    const unsigned char* row = bitmap.pitch >= 0
                                   ? bitmap.buffer + static_cast<long>(y) * bitmap.pitch
                                   : bitmap.buffer + static_cast<long>(glyph.rows - 1 - y) * -bitmap.pitch;
    uint8_t* out = glyph.coverage.data() + static_cast<size_t>(y) * glyph.width;
    for (int x = 0; x < glyph.width; ++x) {
      // Stretches the bitmap's grey levels to 0 .. 255; with 256 levels the values stay as they
      // are.
      out[x] = static_cast<uint8_t>(row[x] * 255u / std::max(1u, bitmap.num_grays - 1u));
    }
  }
}

int LICE_CachedFont::Impl::Kerning(const Glyph& left, const Glyph& right) {
  if (!FT_HAS_KERNING(match.face) || left.index == 0 || right.index == 0) return 0;
  // The left glyph fills the upper half, so a pair and its reverse get separate entries.
  const uint64_t key = (static_cast<uint64_t>(left.index) << 32) | right.index;
  auto found = kerning.find(key);
  if (found != kerning.end()) return found->second;
  FT_Vector delta = {0, 0};
  {
    WDL_MutexLock lock(&store->Lock());
    FT_Activate_Size(size);
    FT_Get_Kerning(match.face, left.index, right.index, FT_KERNING_DEFAULT, &delta);
  }
  // The shift rounds negative values correctly too: -40 is -0.625 pixels and gives -1.
  const int pixels = static_cast<int>((delta.x + 32) >> 6);
  kerning[key] = pixels;
  return pixels;
}

std::vector<Line> LICE_CachedFont::Impl::Layout(const char* text, int length, bool singleLine) {
  std::vector<Line> lines;
  if (!text) return lines;
  // A negative length means up to the terminator; otherwise reading stops at the terminator or the
  // length, whichever comes first.
  const size_t n = length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
  if (n == 0) return lines;
  // Any text that is not empty has at least one line, and a closing newline adds an empty one,
  // which counts in the height.
  lines.emplace_back();
  const Glyph* previous = nullptr;
  int pen = 0;
  for (uint32_t cp : DecodeUtf8(text, n)) {
    // Dropped, so that a CR LF pair makes one break.
    if (cp == '\r') continue;
    if (cp == '\n') {
      if (!singleLine) {
        lines.back().width = pen;
        lines.emplace_back();
        // Kerning does not reach across a line break.
        previous = nullptr;
        pen = 0;
        continue;
      }
      cp = ' ';
    }
    const Glyph& glyph = GetGlyph(cp);
    // Applied before the glyph's pen is stored, so it moves this glyph and all that follow on the
    // line.
    if (previous) pen += Kerning(*previous, glyph);
    lines.back().chars.push_back(cp);
    lines.back().pens.push_back(pen);
    pen += glyph.advance;
    previous = &glyph;
  }
  lines.back().width = pen;
  return lines;
}

LICE_CachedFont::LICE_CachedFont() : mImpl(nullptr) {}

LICE_CachedFont::~LICE_CachedFont() { delete mImpl; }

bool LICE_CachedFont::Open(const char* family, int heightPixels, int style) {
  // The old font goes first, so a failed Open leaves the object without a font.
  delete mImpl;
  mImpl = nullptr;
  // Larger sizes are refused: their glyph bitmaps would be of no use on an editor.
  if (heightPixels <= 0 || heightPixels > 2048) return false;
  // Kept apart from mImpl until every step has succeeded, so the object never holds a half-opened
  // font.
  Impl* impl = new Impl();
  try {
    impl->store = LiceFontStore::Share();
    LiceFontStore& store = *impl->store;
    WDL_MutexLock lock(&store.Lock());
    // FreeType's failures for want of memory are thrown, as the caller's own are.
    FT_Error error = 0;
    if (!store.Find(family, (style & kLiceFontBold) != 0, (style & kLiceFontItalic) != 0, &impl->match) ||
        (error = FT_New_Size(impl->match.face, &impl->size)) != 0) {
      // Cleared so that ~Impl does not release a size that was never made.
      impl->size = nullptr;
      if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    } else {
      // FT_Set_Pixel_Sizes changes the face's active size, so the new one must be active first.
      FT_Activate_Size(impl->size);
      error = FT_Set_Pixel_Sizes(impl->match.face, 0, static_cast<FT_UInt>(heightPixels));
      if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
      if (error == 0) {
        const FT_Size_Metrics& m = impl->size->metrics;
        impl->ascent = static_cast<int>((m.ascender + 32) >> 6);
        impl->lineHeight = std::max(1, static_cast<int>((m.height + 32) >> 6));
        mImpl = impl;
      }
    }
  } catch (const std::bad_alloc&) {
    // Leaving the try block has already released the store's lock, which ~Impl takes again.
    delete impl;
    throw;
  }
  if (!mImpl) delete impl;
  return mImpl != nullptr;
}

// The pointer belongs to the open font and ends with the next Open or the destructor.
const char* LICE_CachedFont::GetFilePath() const { return mImpl ? mImpl->match.path.c_str() : ""; }

int LICE_CachedFont::DrawText(LICE_IBitmap* dest, const char* text, int length, LiceRect* rect,
                              unsigned flags) {
  if (!mImpl) return 0;
  const std::vector<Line> lines = mImpl->Layout(text, length, (flags & kLiceTextSingleLine) != 0);
  const int height = mImpl->lineHeight * static_cast<int>(lines.size());
  // Without a rectangle the call only measures the height.
  if (!rect) return height;
  // Left and top stay put, the widest line sets the right edge, and nothing is drawn.
  if (flags & kLiceTextCalcRect) {
    int width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return height;
  }
  if (!dest || !dest->getBits() || lines.empty()) return height;

  int clipL = 0, clipT = 0, clipR = dest->getWidth(), clipB = dest->getHeight();
  // kLiceTextNoClip lifts only the limit of the rectangle; the bitmap's edges still hold.
  if (!(flags & kLiceTextNoClip)) {
    clipL = std::max(clipL, rect->left);
    clipT = std::max(clipT, rect->top);
    clipR = std::min(clipR, rect->right);
    clipB = std::min(clipB, rect->bottom);
  }
  if (clipR <= clipL || clipB <= clipT) return height;

  const LiceBlend blend(1.0f, kLiceCopy | kLiceUseAlpha);
  const long long rectW = static_cast<long long>(rect->right) - rect->left;
  const long long rectH = static_cast<long long>(rect->bottom) - rect->top;
  long long lineTop = rect->top;
  // Text taller than the rectangle gives a negative offset and sticks out evenly above and below,
  // up to rounding.
  if (flags & kLiceTextVCenter) lineTop += (rectH - height) / 2;
  for (const Line& line : lines) {
    long long x0 = rect->left;
    // Centring wins when both alignment flags are set.
    if (flags & kLiceTextCenter) {
      x0 += (rectW - line.width) / 2;
    } else if (flags & kLiceTextRight) {
      x0 = static_cast<long long>(rect->right) - line.width;
    }
    const long long baseline = lineTop + mImpl->ascent;
    for (size_t i = 0; i < line.chars.size(); ++i) {
      const Glyph& glyph = mImpl->GetGlyph(line.chars[i]);
      const long long gx = x0 + line.pens[i] + glyph.left, gy = baseline - glyph.top;
      // Starts at the first visible row: a glyph at gy = 7 with clipT = 10 begins at its row 3.
      // Columns are cut the same way below.
      for (long long y = std::max(0LL, clipT - gy); y < glyph.rows && gy + y < clipB; ++y) {
        LICE_pixel* row = dest->getBits() + (gy + y) * dest->getRowSpan();
        const uint8_t* cov = glyph.coverage.data() + y * glyph.width;
        for (long long x = std::max(0LL, clipL - gx); x < glyph.width && gx + x < clipR; ++x) {
          if (cov[x]) row[gx + x] = blend.ApplyCovered(row[gx + x], mColor, cov[x]);
        }
      }
    }
    lineTop += mImpl->lineHeight;
  }
  return height;
}
