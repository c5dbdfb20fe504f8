/*
 * Checks the in-place exchange of the lowest and third bytes of 32-bit pixels on single values, on
 * a round trip, on a buffer larger than the image and on empty sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "signal/ImageUtils.h"

namespace {

TEST(ImageUtilsTest, SwapRedBlueExchangesBytesZeroAndTwo) {
  struct Case {
    uint32_t in;
    uint32_t out;
  };
  const Case cases[] = {
      {0x11223344u, 0x11443322u},
      {0xFF0000FFu, 0xFFFF0000u},
      {0x00FF00FFu, 0x00FF00FFu},
      {0x00000000u, 0x00000000u},
  };
  for (const Case& c : cases) {
    // Two equal pixels form a 2 by 1 image, so a swap that stopped after the first pixel would
    // fail.
    std::vector<uint32_t> pixels(2, c.in);
    ImageUtils::SwapRedBlue(pixels.data(), 2, 1);
    EXPECT_EQ(pixels[0], c.out) << std::hex << c.in;
    EXPECT_EQ(pixels[1], c.out) << std::hex << c.in;
  }
}

TEST(ImageUtilsTest, SwapRedBlueTwiceRestoresTheImage) {
  std::vector<uint32_t> pixels(6);
  // The factor makes the six pixels differ, so a value written to the wrong place would show.
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = 0x01020304u * static_cast<uint32_t>(i + 1);
  const std::vector<uint32_t> before = pixels;
  ImageUtils::SwapRedBlue(pixels.data(), 3, 2);
  // Without this check a function that did nothing would pass the round trip.
  EXPECT_NE(pixels, before);
  ImageUtils::SwapRedBlue(pixels.data(), 3, 2);
  EXPECT_EQ(pixels, before);
}

TEST(ImageUtilsTest, SwapRedBlueTreatsFirstWidthTimesHeightPixelsAsTheImage) {
  // Row span 3 for width 2: the first 4 pixels in memory are swapped, the last 2 not.
  std::vector<uint32_t> pixels(3 * 2, 0x00AA00BBu);
  ImageUtils::SwapRedBlue(pixels.data(), 2, 2);
  const std::vector<uint32_t> expected = {0x00BB00AAu, 0x00BB00AAu, 0x00BB00AAu,
                                          0x00BB00AAu, 0x00AA00BBu, 0x00AA00BBu};
  EXPECT_EQ(pixels, expected);
}

TEST(ImageUtilsTest, SwapRedBlueOnEmptyBitmapDoesNothing) {
  uint32_t untouched = 0x00AA00BBu;
  // Null is passed only where there is no pixel to read; the next calls use a real pixel, so a
  // stray write would show.
  ImageUtils::SwapRedBlue(nullptr, 0, 0);
  ImageUtils::SwapRedBlue(&untouched, 0, 1);
  ImageUtils::SwapRedBlue(&untouched, 1, 0);
  EXPECT_EQ(untouched, 0x00AA00BBu);
}

}  // namespace
