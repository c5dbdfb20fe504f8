#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/iplug/IBitmapCache.h"
#include "platform/lice/lice.h"
#include "tests/support/TempFolder.h"

namespace {

// Identifiers that no editor of this process uses.
constexpr int kFirstId = 90001, kSecondId = 90002;

// Images that cost their header only until a decoding (or a draw) reads them.
TEST(IBitmapCacheTest, DecodingReadsEveryImageStoredSinceTheLastOneOnThreadsItJoins) {
  TempFolder folder;
  const std::string fixture = std::string(CVM_SOURCE_DIR) + "/tests/platform/lice/fixtures/pil-rgba-3x2.png";
  for (const char* name : {"first.png", "second.png"}) std::filesystem::copy_file(fixture, folder.Path(name));
  LICE_IBitmap* first = IBitmapCache::Add(kFirstId, LICE_OpenPNG(folder.Path("first.png").c_str()));
  LICE_IBitmap* second = IBitmapCache::Add(kSecondId, LICE_OpenPNG(folder.Path("second.png").c_str()));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  { IBitmapCache::Decoding decoding; }
  // Pixels read before the files went.
  std::filesystem::remove(folder.Path("first.png"));
  std::filesystem::remove(folder.Path("second.png"));
  for (LICE_IBitmap* image : {first, second}) {
    ASSERT_NE(image->getBits(), nullptr);
    EXPECT_EQ(image->getBits()[0], LICE_RGBA(255, 0, 0, 255));
  }
}

}  // namespace
