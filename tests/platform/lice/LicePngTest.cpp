/*
 * Loads and writes PNG files through the drawing layer and compares pixels in its premultiplied
 * form. Fixtures with known colours check reading alone, so an error made alike in reading and
 * writing cannot hide in the round trip. The round trip writes a bitmap with padded rows to a
 * temporary file, loads it again and expects identical pixels. The remaining tests check failure:
 * loading returns null and writing returns false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/lice/lice.h"
#include "tests/platform/lice/LiceTestBitmap.h"

namespace {

std::string Fixture(const char* name) {
  return std::string(CVM_SOURCE_DIR) + "/tests/platform/lice/fixtures/" + name;
}

// The prefix joins the first part of the name, so "no-such-folder/one.png" asks for a folder
// called "lice-png-test-no-such-folder".
std::string TempPath(const char* name) { return testing::TempDir() + "lice-png-test-" + name; }

}  // namespace

TEST(LicePngTest, LoadsARgbaFileMadeByPilPremultiplied) {
  std::unique_ptr<LICE_IBitmap> b(LICE_LoadPNG(Fixture("pil-rgba-3x2.png").c_str()));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->getWidth(), 3);
  ASSERT_EQ(b->getHeight(), 2);
  // The straight pixels that the fixture's generator wrote, premultiplied by hand.
  const LICE_pixel expected[2][3] = {
      {LICE_RGBA(255, 0, 0, 255), LICE_RGBA(0, 128, 0, 128), LICE_RGBA(0, 0, 0, 0)},
      {LICE_RGBA(10, 20, 30, 255), LICE_RGBA(64, 64, 64, 64), LICE_RGBA(78, 118, 157, 200)},
  };
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(b.get(), x, y), expected[y][x]) << x << ", " << y;
  }
}

TEST(LicePngTest, LoadsAPaletteFileAsOpaquePixels) {
  std::unique_ptr<LICE_IBitmap> b(LICE_LoadPNG(Fixture("pil-palette-3x2.png").c_str()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelAt(b.get(), 1, 0), LICE_RGBA(0, 255, 0, 255));
  EXPECT_EQ(PixelAt(b.get(), 2, 1), LICE_RGBA(100, 150, 200, 255));
}

TEST(LicePngTest, WrittenFileReadsBackPixelForPixel) {
  // Odd width, so that the row padding is crossed; premultiplied values of
  // every alpha class survive un-premultiplying and premultiplying again.
  SpanBitmap src(5, 3, 9, 0);
  // The values must survive rounding twice. Rounded to nearest, 78 under alpha 200 becomes 99 when
  // un-premultiplied, and 99 * 200 / 255 = 77.6 gives 78 again.
  const LICE_pixel pixels[] = {LICE_RGBA(255, 0, 0, 255), LICE_RGBA(0, 128, 0, 128),
                               LICE_RGBA(0, 0, 0, 0),     LICE_RGBA(1, 2, 3, 4),
                               LICE_RGBA(64, 64, 64, 64), LICE_RGBA(78, 118, 157, 200),
                               LICE_RGBA(0, 0, 1, 1),     LICE_RGBA(17, 0, 99, 254)};
  // Eight values over rows of five shift from row to row, so a row read from the wrong place
  // shows: row 1 starts with pixels[5], row 2 with pixels[2].
  for (int i = 0; i < 15; ++i) src.At(i % 5, i / 5) = pixels[i % 8];
  const std::string path = TempPath("roundtrip.png");
  ASSERT_TRUE(LICE_WritePNG(path.c_str(), &src));
  std::unique_ptr<LICE_IBitmap> back(LICE_LoadPNG(path.c_str()));
  // Removed before the assertions, since a failed one returns at once and would leave the file
  // behind.
  std::remove(path.c_str());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->getWidth(), 5);
  ASSERT_EQ(back->getHeight(), 3);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(PixelAt(back.get(), i % 5, i / 5), pixels[i % 8]) << i;
}

TEST(LicePngTest, MissingOrBrokenFilesLoadAsNull) {
  EXPECT_EQ(LICE_LoadPNG(nullptr), nullptr);
  EXPECT_EQ(LICE_LoadPNG(TempPath("does-not-exist.png").c_str()), nullptr);
  const std::string path = TempPath("not-a.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The signature is whole, so a check of the first eight bytes alone would accept this file; the
  // load has to fail on what follows.
  std::fputs("\x89PNG\r\n\x1a\n but nothing after the signature", f);
  std::fclose(f);
  EXPECT_EQ(LICE_LoadPNG(path.c_str()), nullptr);
  std::remove(path.c_str());
}

TEST(LicePngTest, WritingAnEmptyBitmapOrToAMissingFolderFails) {
  // The 1 by 1 bitmap can be written, so its two failures come from the path alone.
  LICE_MemBitmap empty, one(1, 1);
  EXPECT_FALSE(LICE_WritePNG(TempPath("empty.png").c_str(), &empty));
  EXPECT_FALSE(LICE_WritePNG(TempPath("no-such-folder/one.png").c_str(), &one));
  EXPECT_FALSE(LICE_WritePNG(nullptr, &one));
}
