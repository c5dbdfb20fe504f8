// The whole-file RGBA decoder gives exactly libpng's pixels, and leaves to
// libpng every file it does not take.

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/lice/lice.h"
#include "platform/lice/lice_png_rgba.h"
#include "tests/platform/lice/LiceTestBitmap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, not an error; the callers notice it when
// decoding fails.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// libpng's simplified reader alone, premultiplied as the layer's pixels are.
std::vector<LICE_pixel> LibpngPixels(const Bytes& file, int* pWidth, int* pHeight) {
  // The simplified API wants the structure zeroed and its version set before the first call. A
  // failure in either read step returns an empty vector and leaves both sizes as the caller had
  // them.
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_BGRA;
  // Widening the width first makes the product a size_t, so a large image does not overflow 32
  // bits.
  std::vector<LICE_pixel> straight(size_t{image.width} * image.height);
  // A row stride of 0 means rows without padding, so pixel (x, y) is at y * width + x in the
  // result.
  if (!png_image_finish_read(&image, nullptr, straight.data(), 0, nullptr)) return {};
  for (LICE_pixel& p : straight)
    p = LICE_PremultiplyRGBA(LICE_GETR(p), LICE_GETG(p), LICE_GETB(p), LICE_GETA(p));
  *pWidth = static_cast<int>(image.width);
  *pHeight = static_cast<int>(image.height);
  return straight;
}

// The editor's images hold rows of every filter type.
TEST(LicePngRgbaTest, DecodesEveryEditorImageAsLibpngDoes) {
  int checked = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(CVM_SOURCE_DIR) + "/resources/img")) {
    if (entry.path().extension() != ".png") continue;
    Bytes file = ReadFile(entry.path());
    int w = 0, h = 0;
    // libpng reads the buffer before the decoder is given it, so nothing the decoder may do to the
    // bytes can reach the expected pixels.
    const std::vector<LICE_pixel> expected = LibpngPixels(file, &w, &h);
    ASSERT_FALSE(expected.empty()) << entry.path();
    std::unique_ptr<LICE_IBitmap> decoded(LiceDecodeRgbaPng(file.data(), file.size()));
    ASSERT_NE(decoded, nullptr) << entry.path();
    ASSERT_EQ(decoded->getWidth(), w);
    ASSERT_EQ(decoded->getHeight(), h);
    // Counting gives one failure for an image instead of one for each wrong pixel.
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) mismatches += PixelAt(decoded.get(), x, y) != expected[size_t(y) * w + x];
    }
    EXPECT_EQ(mismatches, 0) << entry.path();
    ++checked;
  }
  // Without a lower bound the test would pass on a folder that holds no PNG at all.
  EXPECT_GE(checked, 6);
}

// The file without its chunks of that type.
Bytes WithoutChunk(const Bytes& file, const char* type) {
  // The 8 signature bytes belong to no chunk and are kept as they are, so the file must have at
  // least that many.
  Bytes kept(file.begin(), file.begin() + 8);
  // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 bytes plus the
  // data. Fewer than 12 bytes left over at the end are dropped.
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t length = (size_t{file[at]} << 24) | (size_t{file[at + 1]} << 16) | (size_t{file[at + 2]} << 8) |
                          size_t{file[at + 3]};
    // A length that runs past the file is cut to its end, which keeps the copy in range and ends
    // the loop.
    const size_t end = std::min(file.size(), at + 12 + length);
    // Checksums cover one chunk each, so the chunks that stay remain valid when another is taken
    // out.
    if (std::memcmp(&file[at + 4], type, 4) != 0) kept.insert(kept.end(), file.begin() + at, file.begin() + end);
    at = end;
  }
  return kept;
}

// Every channel value under every alpha, in a row width that leaves pixels
// over after the groups of four: each pixel as libpng and the scalar rounding give it.
TEST(LicePngRgbaTest, PremultipliesEveryChannelUnderEveryAlphaAsLibpngDoes) {
  // 257 is 64 groups of four and one pixel over. Column 256 wraps to value 0 again, and the 256
  // rows are the alphas 0 to 255.
  constexpr int kWidth = 257, kHeight = 256;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  Bytes straight;
  for (int a = 0; a < kHeight; ++a) {
    for (int c = 0; c < kWidth; ++c) {
      // The three channels differ so that a swap shows: column 100 gives 100, 155 and 188 (700
      // modulo 256). As 7 is odd, the third channel also runs through all 256 values.
      const uint8_t value = static_cast<uint8_t>(c);
      straight.insert(straight.end(), {value, static_cast<uint8_t>(255 - value), static_cast<uint8_t>(value * 7),
                                       static_cast<uint8_t>(a)});
    }
  }
  png_alloc_size_t size = 0;
  // The first call only measures, the second fills the buffer and reports the bytes it used, to
  // which the vector is then cut.
  ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, straight.data(), 0, nullptr));
  Bytes file(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, straight.data(), 0, nullptr));
  file.resize(size);
  // The writer marks the colour space; the decoder leaves such files to libpng.
  file = WithoutChunk(file, "sRGB");
  file = WithoutChunk(file, "gAMA");
  file = WithoutChunk(file, "cHRM");

  int w = 0, h = 0;
  const std::vector<LICE_pixel> expected = LibpngPixels(file, &w, &h);
  ASSERT_EQ(expected.size(), size_t{kWidth} * kHeight);
  std::unique_ptr<LICE_IBitmap> decoded(LiceDecodeRgbaPng(file.data(), file.size()));
  ASSERT_NE(decoded, nullptr);
  int mismatches = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) mismatches += PixelAt(decoded.get(), x, y) != expected[size_t(y) * kWidth + x];
  }
  EXPECT_EQ(mismatches, 0);
}

// A chunk inserted after the header, with its checksum.
Bytes WithChunk(Bytes file, const char* type, const Bytes& data) {
  // Only the lowest length byte is filled in, so the data may be at most 255 bytes.
  Bytes chunk = {0, 0, 0, static_cast<uint8_t>(data.size())};
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The length field is left out of the checksum, hence the start at byte 4.
  const uint32_t crc = libdeflate_crc32(0, chunk.data() + 4, chunk.size() - 4);
  for (int shift : {24, 16, 8, 0}) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  // 33 is the end of the header chunk: 8 bytes of signature and 4 + 4 + 13 + 4 of chunk.
  file.insert(file.begin() + 33, chunk.begin(), chunk.end());
  return file;
}

TEST(LicePngRgbaTest, LeavesToLibpngWhatItDoesNotTake) {
  const std::string fixtures = std::string(CVM_SOURCE_DIR) + "/tests/platform/lice/fixtures/";
  const Bytes rgba = ReadFile(fixtures + "pil-rgba-3x2.png");
  Bytes decodable = rgba;
  // The unchanged file must be accepted first; otherwise the refusals below could come from the
  // file itself and not from the change made to it.
  ASSERT_NE(std::unique_ptr<LICE_IBitmap>(LiceDecodeRgbaPng(decodable.data(), decodable.size())), nullptr);
  Bytes badChecksum = rgba;
  badChecksum[29] ^= 1;  // the header's checksum
  // The gamma, checksum and cut cases each alter the accepted file in one way. The cut takes 20
  // bytes, more than the 12 of a closing IEND chunk, so it does not merely lose the end mark.
  struct {
    const char* name;
    Bytes file;
  } declined[] = {
      {"palette", ReadFile(fixtures + "pil-palette-3x2.png")},
      {"gamma chunk", WithChunk(rgba, "gAMA", {0, 0, 0xB1, 0x8F})},
      {"wrong checksum", badChecksum},
      {"cut short", Bytes(rgba.begin(), rgba.end() - 20)},
      {"no file", Bytes()},
  };
  for (auto& c : declined) {
    // The unique_ptr frees the bitmap should a file be decoded against expectation.
    EXPECT_EQ(std::unique_ptr<LICE_IBitmap>(LiceDecodeRgbaPng(c.file.data(), c.file.size())), nullptr)
        << c.name;
  }
  // A text chunk changes no pixel.
  Bytes text = WithChunk(rgba, "tEXt", {'a', 0, 'b'});
  EXPECT_NE(std::unique_ptr<LICE_IBitmap>(LiceDecodeRgbaPng(text.data(), text.size())), nullptr);
}

}  // namespace
