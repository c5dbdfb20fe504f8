#pragma once
// The kit's small drawing records: rectangles, colours, text styles, bitmap
// strips, modifier keys and blends. Plain values, copied freely.

#include <algorithm>
#include <cstring>

class LICE_IBitmap;

struct IColor {
  int A, R, G, B;
  IColor(int a = 255, int r = 0, int g = 0, int b = 0) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor& other) const {
    return A == other.A && R == other.R && G == other.G && B == other.B;
  }
  bool operator!=(const IColor& other) const { return !(*this == other); }
};

struct IRECT {
  int L = 0, T = 0, R = 0, B = 0;

  IRECT() = default;
  IRECT(int l, int t, int r, int b) : L(l), T(t), R(r), B(b) {}

  // Only the all-zero rectangle is empty; a rectangle of no height still counts.
  bool Empty() const { return L == 0 && T == 0 && R == 0 && B == 0; }
  int W() const { return R - L; }
  int H() const { return B - T; }

  bool operator==(const IRECT& other) const {
    return L == other.L && T == other.T && R == other.R && B == other.B;
  }
  bool operator!=(const IRECT& other) const { return !(*this == other); }

  bool Contains(int x, int y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }

  // Touching edges count on one side only: the right and bottom edges are in.
  bool Intersects(const IRECT& other) const {
    return !Empty() && !other.Empty() && R >= other.L && L < other.R && B >= other.T && T < other.B;
  }

  // The overlap, or the empty rectangle when there is none.
  IRECT Intersect(const IRECT& other) const {
    const IRECT overlap(std::max(L, other.L), std::max(T, other.T), std::min(R, other.R),
                        std::min(B, other.B));
    if (Empty() || other.Empty() || overlap.L >= overlap.R || overlap.T >= overlap.B) return IRECT();
    return overlap;
  }

  // An empty side gives the other one.
  IRECT Union(const IRECT& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return IRECT(std::min(L, other.L), std::min(T, other.T), std::max(R, other.R), std::max(B, other.B));
  }
};

// The kit's text style. Style 0 normal, 1 bold, 2 italic; alignment 0 near,
// 1 centred, 2 far.
struct IText {
  enum EStyle { kStyleNormal = 0, kStyleBold = 1, kStyleItalic = 2 };
  enum EAlign { kAlignNear = 0, kAlignCenter = 1, kAlignFar = 2 };
  enum EQuality { kQualityDefault = 0, kQualityNonAntiAliased, kQualityAntiAliased, kQualityClearType };
  static constexpr int kFontLen = 32;
  static constexpr int kDefaultSize = 10;

  char mFont[kFontLen];
  int mSize;
  IColor mColor;
  EStyle mStyle;
  EAlign mAlign;
  int mOrientation;
  EQuality mQuality;
  IColor mTextEntryBGColor;
  IColor mTextEntryFGColor;

  IText(int size = kDefaultSize, const IColor* color = nullptr, const char* font = nullptr,
        EStyle style = kStyleNormal, EAlign align = kAlignCenter, int orientation = 0,
        EQuality quality = kQualityDefault, const IColor* textEntryBG = nullptr,
        const IColor* textEntryFG = nullptr)
      : mSize(size),
        mColor(color ? *color : IColor(255, 0, 0, 0)),
        mStyle(style),
        mAlign(align),
        mOrientation(orientation),
        mQuality(quality),
        mTextEntryBGColor(textEntryBG ? *textEntryBG : IColor(255, 255, 255, 255)),
        mTextEntryFGColor(textEntryFG ? *textEntryFG : IColor(255, 0, 0, 0)) {
    // Longer names are cut to the field.
    std::strncpy(mFont, font ? font : "Monaco", kFontLen - 1);
    mFont[kFontLen - 1] = '\0';
  }
};

// A strip of N frames of equal size; W and H are the whole image's size.
struct IBitmap {
  LICE_IBitmap* mData = nullptr;
  int W = 0, H = 0, N = 1;
  bool mFramesAreHorizontal = false;

  IBitmap() = default;
  IBitmap(LICE_IBitmap* data, int w, int h, int n = 1, bool framesAreHorizontal = false)
      : mData(data), W(w), H(h), N(n), mFramesAreHorizontal(framesAreHorizontal) {}
  int FrameHeight() const { return H / N; }
};

// On left-button, key and wheel events R stands for Command, so that a
// Command-click is routed like a right click.
struct IMouseMod {
  bool L, R, S, C, A, Cmd;
  IMouseMod(bool l = false, bool r = false, bool s = false, bool c = false, bool a = false, bool cmd = false)
      : L(l), R(r), S(s), C(c), A(a), Cmd(cmd) {}
};

// What a file prompt asks for.
enum EFileAction { kFileOpen = 0, kFileSave };

struct IChannelBlend {
  enum EBlendMethod {
    kBlendNone = 0,  // copy through the source's alpha
    kBlendClobber,   // plain copy
    kBlendAdd,
    kBlendColorDodge,
    kBlendMultiply,
    kBlendOverlay,
    kBlendHSVAdjust,
  };
  EBlendMethod mMethod;
  float mWeight;

  IChannelBlend(EBlendMethod method = kBlendNone, float weight = 1.0f) : mMethod(method), mWeight(weight) {}
};
