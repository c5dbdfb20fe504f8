// A PNG bitmap that reads only its header until its pixels are first used.

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/lice/lice.h"
#include "tests/platform/lice/LiceTestBitmap.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kFixture = std::string(CVM_SOURCE_DIR) + "/tests/platform/lice/fixtures/pil-rgba-3x2.png";

class LicePngFileBitmapTest : public ::testing::Test {
 protected:
  // Each test works on its own copy, because two of them delete the file and the fixture in the
  // source tree must stay. When the folder could not be made, the assertion returns before the
  // copy, and GoogleTest skips the test body.
  void SetUp() override {
    ASSERT_FALSE(mFolder.Path().empty());
    std::filesystem::copy_file(kFixture, mPath);
  }

  TempFolder mFolder;
  // Built from mFolder, so it must stay declared after it: members are initialised in order of
  // declaration.
  const std::string mPath = mFolder.Path("image.png");
};

TEST_F(LicePngFileBitmapTest, AnswersItsSizeWithoutDecoding) {
  std::unique_ptr<LICE_IBitmap> lazy(LICE_OpenPNG(mPath.c_str()));
  ASSERT_NE(lazy, nullptr);
  // Gone before the first use: had the pixels been decoded at opening, they would still be there.
  std::filesystem::remove(mPath);
  EXPECT_EQ(lazy->getWidth(), 3);
  EXPECT_EQ(lazy->getHeight(), 2);
  // This first use of the pixels looks for the deleted file and gets null. The failure also
  // changes the size: the width was 3 from the header and is 0 from here on.
  EXPECT_EQ(lazy->getBits(), nullptr);
  EXPECT_EQ(lazy->getWidth(), 0);
}

TEST_F(LicePngFileBitmapTest, FirstUseDecodesThePixelsOfTheEagerLoad) {
  std::unique_ptr<LICE_IBitmap> eager(LICE_LoadPNG(mPath.c_str()));
  std::unique_ptr<LICE_IBitmap> lazy(LICE_OpenPNG(mPath.c_str()));
  ASSERT_NE(lazy, nullptr);
  ASSERT_NE(lazy->getBits(), nullptr);
  // Decoded once: the file is no longer needed.
  std::filesystem::remove(mPath);
  ASSERT_EQ(lazy->getWidth(), eager->getWidth());
  ASSERT_EQ(lazy->getHeight(), eager->getHeight());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(PixelAt(lazy.get(), x, y), PixelAt(eager.get(), x, y)) << x << ", " << y;
  }
}

TEST_F(LicePngFileBitmapTest, ThreadsThatUseItFirstTogetherSeeOneDecoding) {
  std::unique_ptr<LICE_IBitmap> lazy(LICE_OpenPNG(mPath.c_str()));
  ASSERT_NE(lazy, nullptr);
  std::vector<LICE_pixel*> seen(4, nullptr);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop goes on changing it while threads start. Each
  // thread writes only its own element and the vector keeps its size, so the writes need no lock;
  // join() makes them visible to the checks below.
  for (size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&, t] { seen[t] = lazy->getBits(); });
  for (std::thread& thread : threads) thread.join();
  for (LICE_pixel* bits : seen) EXPECT_EQ(bits, seen[0]);
  EXPECT_NE(seen[0], nullptr);
}

TEST_F(LicePngFileBitmapTest, FilesThatAreNoPngOpenAsNull) {
  EXPECT_EQ(LICE_OpenPNG(nullptr), nullptr);
  EXPECT_EQ(LICE_OpenPNG(mFolder.Path("missing.png").c_str()), nullptr);
  mFolder.Write("text.png", "not a PNG file");
  EXPECT_EQ(LICE_OpenPNG(mFolder.Path("text.png").c_str()), nullptr);
  // Headers that libpng refuses: a wrong checksum; a bit depth of 12, with its checksum.
  std::ifstream in(mPath, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string badChecksum = png, badDepth = png;
  // Offset 29 is the first byte of the header's checksum: 8 of signature, 4 of length, 4 of type
  // and 13 of data come before it.
  badChecksum[29] = static_cast<char>(badChecksum[29] ^ 1);
  // The bit depth follows width and height, which take offsets 16 to 23.
  badDepth[24] = 12;
  // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from offset
  // 12. It is stored highest byte first. With a matching checksum, only the depth is left as a
  // reason to refuse this file.
  const uint32_t crc = static_cast<uint32_t>(libdeflate_crc32(0, badDepth.data() + 12, 17));
  for (int i = 0; i < 4; ++i) badDepth[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  for (const std::string& broken : {badChecksum, badDepth}) {
    mFolder.Write("broken.png", broken);
    EXPECT_EQ(LICE_OpenPNG(mFolder.Path("broken.png").c_str()), nullptr);
  }
}

}  // namespace
