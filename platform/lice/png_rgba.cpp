#include <emmintrin.h>
#include <libdeflate.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/lice/lice_png_rgba.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kBytesPerPixel = 4;
// As many pixels as a memory bitmap takes.
constexpr size_t kMaxPixels = size_t{1} << 28;

uint32_t ReadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool IsType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Chunks that leave the pixels as they are stored; any other chunk (gamma,
// colour space, transparency, ...) is libpng's to interpret.
bool IsPixelNeutral(const uint8_t* type) {
  for (const char* name : {"tEXt", "zTXt", "iTXt", "tIME", "pHYs"}) {
    if (IsType(type, name)) return true;
  }
  return false;
}

struct Header {
  uint32_t width = 0, height = 0;
};

// The header of the one case decoded here: 8-bit RGBA, deflate, adaptive filtering, no interlace.
bool ReadHeader(const uint8_t* data, uint32_t length, Header* out) {
  if (length != 13) return false;
  out->width = ReadBigEndian(data);
  out->height = ReadBigEndian(data + 4);
  const bool sized =
      out->width > 0 && out->height > 0 && out->width <= 0x7FFFFFFFu && out->height <= 0x7FFFFFFFu;
  return sized && data[8] == 8 && data[9] == 6 && data[10] == 0 && data[11] == 0 && data[12] == 0;
}

// One pixel's four bytes, widened to 16-bit lanes, and back.
__m128i LoadPixel(const uint8_t* p) {
  int32_t bytes;
  std::memcpy(&bytes, p, sizeof(bytes));
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128());
}
void StorePixel(uint8_t* p, __m128i lanes) {
  const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes));
  std::memcpy(p, &bytes, sizeof(bytes));
}
// x plus the predictor, modulo 256 in each lane.
__m128i AddModulo(__m128i x, __m128i predictor) {
  return _mm_and_si128(_mm_add_epi16(x, predictor), _mm_set1_epi16(0xFF));
}
__m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The Paeth predictor of the four channels at once: of left a, up b and
// up-left c, the one nearest to a + b - c, ties going to a, then b.
__m128i Paeth(__m128i a, __m128i b, __m128i c) {
  const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
  const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i notB = _mm_cmpgt_epi16(pb, pc);
  const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
  return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}

// Reconstructs one row in place from its filtered bytes and the row above
// (zeros above the first row), a pixel at a time: each depends on the one
// to its left.
bool Unfilter(int filter, uint8_t* row, const uint8_t* above, size_t length) {
  constexpr size_t bpp = kBytesPerPixel;
  switch (filter) {
    case 0:
      return true;
    case 1: {
      __m128i left = _mm_setzero_si128();
      for (size_t i = 0; i < length; i += bpp) {
        left = AddModulo(LoadPixel(row + i), left);
        StorePixel(row + i, left);
      }
      return true;
    }
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
      return true;
    case 3: {
      __m128i left = _mm_setzero_si128();
      for (size_t i = 0; i < length; i += bpp) {
        const __m128i average = _mm_srli_epi16(_mm_add_epi16(left, LoadPixel(above + i)), 1);
        left = AddModulo(LoadPixel(row + i), average);
        StorePixel(row + i, left);
      }
      return true;
    }
    case 4: {
      __m128i left = _mm_setzero_si128(), upLeft = _mm_setzero_si128();
      for (size_t i = 0; i < length; i += bpp) {
        const __m128i up = LoadPixel(above + i);
        left = AddModulo(LoadPixel(row + i), Paeth(left, up, upLeft));
        StorePixel(row + i, left);
        upLeft = up;
      }
      return true;
    }
    default:
      return false;
  }
}

// Two pixels' straight channels (R, G, B, A in 16-bit lanes) premultiplied
// and placed as pixels are (B, G, R, A): LICE_PremultiplyRGBA in each lane.
__m128i PremultiplyTwo(__m128i straight) {
  const __m128i alpha =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(straight, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  // c a + 128 and its rounding step stay below 2^16 for c and a up to 255.
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(straight, alpha), _mm_set1_epi16(128));
  t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  t = _mm_or_si128(_mm_andnot_si128(alphaLanes, t), _mm_and_si128(alphaLanes, straight));
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

// A row of straight RGBA bytes as premultiplied pixels, four at a time: the
// knob strip alone has close to a million, decoded while the editor opens.
void PremultiplyRow(const uint8_t* rgba, LICE_pixel* pixels, size_t n) {
  size_t x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + x * kBytesPerPixel));
    const __m128i lo = PremultiplyTwo(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    const __m128i hi = PremultiplyTwo(_mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_packus_epi16(lo, hi));
  }
  for (; x < n; ++x) {
    const uint8_t* p = rgba + x * kBytesPerPixel;
    pixels[x] = LICE_PremultiplyRGBA(p[0], p[1], p[2], p[3]);
  }
}

// Memory for an image's inflated rows; null when it cannot be had. A large
// image gets huge pages where the system offers them: the editor decodes
// while it opens, in a fresh process, and faulting in the knob strip's
// 3.7 MB a page of 4 kB at a time can cost as much as inflating it.
uint8_t* AllocateImageMemory(size_t bytes) {
  constexpr size_t kHugePage = size_t{1} << 21;
  if (bytes < kHugePage) return static_cast<uint8_t*>(std::malloc(bytes));
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  // Only advice: without huge pages the memory works as any other.
  if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
  return static_cast<uint8_t*>(memory);
}

struct ImageMemoryDeleter {
  void operator()(uint8_t* memory) const { std::free(memory); }
};

// Pixels in the memory that their file was inflated into, rows packed;
// a resize makes it an ordinary memory bitmap.
class InflatedBitmap : public LICE_IBitmap {
 public:
  InflatedBitmap(int width, int height, size_t bytes)
      : mMemory(AllocateImageMemory(bytes)), mWidth(width), mHeight(height) {}

  uint8_t* Memory() { return mMemory.get(); }
  LICE_pixel* getBits() override {
    return mResized ? mResized->getBits() : reinterpret_cast<LICE_pixel*>(mMemory.get());
  }
  int getWidth() override { return mResized ? mResized->getWidth() : mWidth; }
  int getHeight() override { return mResized ? mResized->getHeight() : mHeight; }
  int getRowSpan() override { return mResized ? mResized->getRowSpan() : mWidth; }
  bool resize(int width, int height) override {
    if (!mResized && width == mWidth && height == mHeight) return true;
    mMemory.reset();
    if (!mResized) mResized = std::make_unique<LICE_MemBitmap>();
    return mResized->resize(width, height);
  }

 private:
  std::unique_ptr<uint8_t, ImageMemoryDeleter> mMemory;
  int mWidth, mHeight;
  std::unique_ptr<LICE_MemBitmap> mResized;
};

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

LICE_IBitmap* LiceDecodeRgbaPng(uint8_t* file, size_t size) {
  if (!file || size < sizeof(kSignature) || std::memcmp(file, kSignature, sizeof(kSignature)) != 0)
    return nullptr;
  Header header;
  bool sawHeader = false, sawEnd = false;
  // Where each image data chunk's data lies in the file.
  struct Span {
    uint8_t* data;
    size_t size;
  };
  std::vector<Span> idat;
  bool idatEnded = false;
  size_t at = sizeof(kSignature);
  while (!sawEnd) {
    if (size - at < 12) return nullptr;
    const uint32_t length = ReadBigEndian(file + at);
    uint8_t* type = file + at + 4;
    uint8_t* data = type + 4;
    if (length > 0x7FFFFFFFu || size - at - 12 < length) return nullptr;
    const uint32_t crc = static_cast<uint32_t>(libdeflate_crc32(0, type, 4 + size_t{length}));
    if (crc != ReadBigEndian(data + length)) return nullptr;
    if (!sawHeader) {
      if (!IsType(type, "IHDR") || !ReadHeader(data, length, &header)) return nullptr;
      sawHeader = true;
    } else if (IsType(type, "IDAT")) {
      if (idatEnded) return nullptr;
      idat.push_back({data, length});
    } else if (IsType(type, "IEND")) {
      sawEnd = true;
    } else if (IsPixelNeutral(type)) {
      idatEnded = !idat.empty();
    } else {
      return nullptr;
    }
    at += 12 + size_t{length};
  }
  if (idat.empty()) return nullptr;
  // The chunks' data moved together where the first one's lies: each moves
  // towards the start of the file, over the chunk frames before it.
  uint8_t* const stream = idat.front().data;
  size_t streamSize = 0;
  for (const Span& span : idat) {
    std::memmove(stream + streamSize, span.data, span.size);
    streamSize += span.size;
  }

  const size_t rowBytes = size_t{header.width} * kBytesPerPixel;
  const size_t stride = rowBytes + 1;
  if (stride > SIZE_MAX / header.height || size_t{header.width} * header.height > kMaxPixels) return nullptr;
  auto bitmap = std::make_unique<InflatedBitmap>(static_cast<int>(header.width),
                                                 static_cast<int>(header.height), stride * header.height);
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
  uint8_t* memory = bitmap->Memory();
  if (!memory || !inflater) return nullptr;
  size_t inflated = 0;
  if (libdeflate_zlib_decompress(inflater.get(), stream, streamSize, memory, stride * header.height,
                                 &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != stride * header.height) {
    return nullptr;
  }
  // Each row is rebuilt where it was inflated, kept for the next row's
  // filter, and its pixels are written over the memory of the rows before:
  // pixel row y ends before filtered row y + 1 begins. Zeros stand above
  // the first row.
  std::vector<uint8_t> above(rowBytes, 0);
  for (uint32_t y = 0; y < header.height; ++y) {
    uint8_t* row = memory + y * stride + 1;
    if (!Unfilter(row[-1], row, above.data(), rowBytes)) return nullptr;
    std::memcpy(above.data(), row, rowBytes);
    PremultiplyRow(above.data(), bitmap->getBits() + size_t{y} * header.width, header.width);
  }
  return bitmap.release();
}
