#pragma once
// The drawing layer under the kit's graphics classes: memory bitmaps, blits
// with blend modes and a weight, rectangle fills, lines, PNG files and text.
// All pixels are premultiplied (see lice_bitmap.h).

#include "platform/lice/lice_bitmap.h"

// A blit mode is one blend in the low byte plus, optionally, kLiceUseAlpha:
// blend through the source's alpha instead of taking the source as opaque.
// Without kLiceUseAlpha the source's alpha is read as 255 and its channels as
// they stand. Every blend composites source S over destination D (both
// premultiplied, channels in [0, 1], straight colours Cs, Cb) with the weight w
// as the source's opacity: with as = w Sa,
//   out = w Sc (1 - Da) + Dc (1 - as) + as Da B(Cb, Cs),  out alpha = as + Da (1 - as),
// so kLiceCopy|kLiceUseAlpha is source-over, plain kLiceCopy at w = 1 replaces
// the colour and makes the pixel opaque, and on an opaque destination every
// blend is the mix of D and B(Cb, Cs) by as. B is Cs for copy, min(1, Cb + Cs)
// for add, Cb / (1 - Cs) (at most 1; 0 when Cb is 0) for dodge, Cb Cs for
// multiply, 2 Cb Cs or 1 - 2 (1 - Cb)(1 - Cs) (as Cb is up to 0.5 or above) for
// overlay, and for HSV adjust the destination's colour moved in HSV by the
// source's straight channels read as offsets around 128: red turns the hue by
// (R - 128) / 256 of a full turn, green adds (G - 128) / 128 to the saturation
// and blue (B - 128) / 128 to the value (both held in [0, 1]); 128, 128, 128
// leaves the colour as it is.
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
// A resize to a new size clears every pixel to transparent black; a size of 0
// in either direction, or a negative one (answered false), leaves it empty.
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
// is a memory bitmap under the kit's name, whose pixels are allocated when
// first asked for (getBits, getRowSpan): an editor that is never drawn costs
// none. Until then resize only takes the size; a failed allocation leaves it
// empty, as a memory bitmap's.
class LICE_SysBitmap : public LICE_IBitmap {
 public:
  explicit LICE_SysBitmap(int width = 0, int height = 0);

  LICE_pixel* getBits() override { return Pixels().getBits(); }
  int getWidth() override { return mAllocated ? mPixels.getWidth() : mWidth; }
  int getHeight() override { return mAllocated ? mPixels.getHeight() : mHeight; }
  int getRowSpan() override { return Pixels().getRowSpan(); }
  bool resize(int width, int height) override;

 private:
  LICE_MemBitmap& Pixels();

  LICE_MemBitmap mPixels;
  int mWidth = 0, mHeight = 0;
  bool mAllocated = false;
};

// weight is the blit's opacity in [0, 1]; areas outside either bitmap are clipped.
// Colours are pixels, premultiplied like every pixel (see LICE_PremultiplyRGBA).
// Rectangles are x, y, width, height; the blits' source rectangle is clipped to
// the source bitmap and the destination moves with it. Blitting a bitmap onto
// itself reads the source as it was before the blit.
void LICE_Clear(LICE_IBitmap* dest, LICE_pixel color);
void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int srcX, int srcY, int srcW,
               int srcH, float weight, int mode);
// Bilinear: destination pixel centres map onto the source rectangle, and
// samples never reach outside it (so frames of a strip do not bleed into each
// other); a 1:1 blit at whole offsets gives the source pixels exactly.
void LICE_ScaledBlit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int dstW, int dstH,
                     float srcX, float srcY, float srcW, float srcH, float weight, int mode);
void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float weight, int mode);
// The outline of a rectangle one pixel wide, each pixel blended once.
void LICE_DrawRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float weight, int mode);
// Both end points are drawn; antiAlias spreads the line over the two pixels
// nearest to it across its major direction.
void LICE_Line(LICE_IBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float weight, int mode,
               bool antiAlias);

// Reads a PNG file into a new bitmap (premultiplied), or null when it cannot.
LICE_IBitmap* LICE_LoadPNG(const char* path);
// The PNG file at path, read only as far as its size: its pixels are decoded
// when first used (getBits, getRowSpan, resize), once, even when several
// threads ask at the same time. Null when the file is not a readable PNG or
// its image has more pixels than a memory bitmap takes. A file that can no
// longer be decoded by then gives an empty bitmap; one that cannot be opened
// for want of descriptors or memory is read again when next drawn. Throws
// std::bad_alloc when it cannot be opened for that want in the first place.
LICE_IBitmap* LICE_OpenPNG(const char* path);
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
  kLiceTextCalcRect = 32,  // measure only: sets *rect's right and bottom, draws nothing
};
// Lines break at "\n" unless kLiceTextSingleLine. Each line is placed in *rect
// by the horizontal alignment (centred: left + (width - line width) / 2), the
// block at the top or, with kLiceTextVCenter, at top + (height - text height) / 2.
// Lines are the font's line spacing apart; an empty text has no line.
// Measuring sets right = left + widest line and bottom = top + text height,
// from the same advances and kerning that drawing uses. Drawing blends each
// glyph's antialiased coverage in the text colour over the destination, and
// only inside *rect unless kLiceTextNoClip.

enum LiceFontStyle : int { kLiceFontNormal = 0, kLiceFontBold = 1, kLiceFontItalic = 2 };

// A font found through fontconfig and rasterised with FreeType; glyphs are
// cached per font object. "Tahoma" is looked for in Wine's font folder too
// (/usr/share/wine/fonts); a family that is not installed falls back to
// fontconfig's nearest match. Opened faces are shared by all font objects; a
// font object is used by one thread at a time. Font objects belong to the
// editor's objects and are never static: the shared faces go at exit.
class LICE_CachedFont {
 public:
  LICE_CachedFont();
  ~LICE_CachedFont();
  LICE_CachedFont(const LICE_CachedFont&) = delete;
  LICE_CachedFont& operator=(const LICE_CachedFont&) = delete;

  // heightPixels is the em size in pixels (1 to 2048); false when no font at
  // all was found or the size is out of range, std::bad_alloc when memory ran
  // out (FreeType's too) or, for a time, file descriptors: open again later.
  // Reopening drops the old font.
  bool Open(const char* family, int heightPixels, int style);
  // Path of the font file that was opened (for tests and diagnostics).
  const char* GetFilePath() const;
  // A premultiplied pixel, like every colour of this layer.
  void SetTextColor(LICE_pixel color) { mColor = color; }
  // UTF-8 text; length < 0 means up to the terminating zero. Answers the
  // line height in pixels times the number of lines (0 when no font is open).
  int DrawText(LICE_IBitmap* dest, const char* text, int length, LiceRect* rect, unsigned flags);

 private:
  struct Impl;
  Impl* mImpl;
  LICE_pixel mColor = LICE_RGBA(0, 0, 0, 255);
};
