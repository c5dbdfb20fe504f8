#pragma once
// The drawing layer under the kit's graphics classes: memory bitmaps, blits
// with blend modes and a weight, rectangle fills, lines, PNG files and text.
// All pixels are premultiplied (see lice_bitmap.h).

#include "platform/lice/lice_bitmap.h"

// A blit mode is one blend in the low byte plus, optionally, kLiceUseAlpha:
// blend through the source's alpha instead of taking the source as opaque.
enum LiceBlitMode : int {
  kLiceCopy = 0,
  kLiceAdd = 1,
  kLiceDodge = 2,
  kLiceMultiply = 3,
  kLiceOverlay = 4,
  kLiceHsvAdjust = 5,
  kLiceBlendMask = 0xFF,
  kLiceUseAlpha = 0x100,
};

struct LiceRect {
  int left, top, right, bottom;
};

// A bitmap in our own memory; rows are padded to a multiple of four pixels.
class LICE_MemBitmap : public LICE_IBitmap {
 public:
  explicit LICE_MemBitmap(int width = 0, int height = 0);
  ~LICE_MemBitmap() override;
  LICE_MemBitmap(const LICE_MemBitmap&) = delete;
  LICE_MemBitmap& operator=(const LICE_MemBitmap&) = delete;

  LICE_pixel* getBits() override { return mBits; }
  int getWidth() override { return mWidth; }
  int getHeight() override { return mHeight; }
  int getRowSpan() override { return mRowSpan; }
  bool resize(int width, int height) override;

 private:
  LICE_pixel* mBits = nullptr;
  int mWidth = 0, mHeight = 0, mRowSpan = 0;
};

// The editor's draw surface. On X11 the view uploads its pixels itself, so it
// is a memory bitmap under the kit's name.
class LICE_SysBitmap : public LICE_MemBitmap {
 public:
  using LICE_MemBitmap::LICE_MemBitmap;
};

// weight is the blit's opacity in [0, 1]; areas outside either bitmap are clipped.
void LICE_Clear(LICE_IBitmap* dest, LICE_pixel color);
void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int srcX, int srcY, int srcW, int srcH,
               float weight, int mode);
void LICE_ScaledBlit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int dstW, int dstH, float srcX,
                     float srcY, float srcW, float srcH, float weight, int mode);
void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float weight, int mode);
void LICE_DrawRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float weight, int mode);
void LICE_Line(LICE_IBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float weight, int mode,
               bool antiAlias);

// Reads a PNG file into a new bitmap (premultiplied), or null when it cannot.
LICE_IBitmap* LICE_LoadPNG(const char* path);
// Writes a bitmap as an RGBA PNG file (un-premultiplied); false on failure.
bool LICE_WritePNG(const char* path, LICE_IBitmap* bitmap);

// Text flags for LICE_CachedFont::DrawText.
enum LiceTextFlags : unsigned {
  kLiceTextLeft = 0,
  kLiceTextCenter = 1,
  kLiceTextRight = 2,
  kLiceTextVCenter = 4,
  kLiceTextSingleLine = 8,
  kLiceTextNoClip = 16,
  kLiceTextCalcRect = 32,  // measure only: widens/heightens *rect, draws nothing
};

enum LiceFontStyle : int { kLiceFontNormal = 0, kLiceFontBold = 1, kLiceFontItalic = 2 };

// A font found through fontconfig and rasterised with FreeType; glyphs are
// cached per font object. "Tahoma" is looked for in Wine's font folder too.
class LICE_CachedFont {
 public:
  LICE_CachedFont();
  ~LICE_CachedFont();
  LICE_CachedFont(const LICE_CachedFont&) = delete;
  LICE_CachedFont& operator=(const LICE_CachedFont&) = delete;

  // heightPixels is the em size in pixels; false when no font at all was found.
  bool Open(const char* family, int heightPixels, int style);
  // Path of the font file that was opened (for tests and diagnostics).
  const char* GetFilePath() const;
  void SetTextColor(LICE_pixel color) { mColor = color; }
  // UTF-8 text; length < 0 means up to the terminating zero. Answers the
  // line height in pixels.
  int DrawText(LICE_IBitmap* dest, const char* text, int length, LiceRect* rect, unsigned flags);

 private:
  struct Impl;
  Impl* mImpl;
  LICE_pixel mColor = LICE_RGBA(0, 0, 0, 255);
};
