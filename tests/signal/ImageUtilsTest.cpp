#include <gtest/gtest.h>

#include <vector>

#include "signal/ImageUtils.h"

namespace {

// A bitmap over a caller-sized pixel vector, with a row span of its own.
class VectorBitmap : public LICE_IBitmap {
 public:
  VectorBitmap(int width, int height, int rowSpan, LICE_pixel fill)
      : mWidth(width),
        mHeight(height),
        mRowSpan(rowSpan),
        mPixels(static_cast<size_t>(rowSpan) * height, fill) {}
  LICE_pixel* getBits() override { return mPixels.empty() ? nullptr : mPixels.data(); }
  int getWidth() override { return mWidth; }
  int getHeight() override { return mHeight; }
  int getRowSpan() override { return mRowSpan; }
  bool resize(int, int) override { return false; }

  std::vector<LICE_pixel>& Pixels() { return mPixels; }

 private:
  int mWidth;
  int mHeight;
  int mRowSpan;
  std::vector<LICE_pixel> mPixels;
};

TEST(ImageUtilsTest, SwapRedBlueExchangesBytesZeroAndTwo) {
  struct Case {
    LICE_pixel in;
    LICE_pixel out;
  };
  const Case cases[] = {
      {0x11223344u, 0x11443322u},
      {0xFF0000FFu, 0xFFFF0000u},
      {0x00FF00FFu, 0x00FF00FFu},
      {0x00000000u, 0x00000000u},
  };
  for (const Case& c : cases) {
    VectorBitmap bmp(2, 1, 2, c.in);
    ImageUtils::SwapRedBlue(&bmp);
    EXPECT_EQ(bmp.Pixels()[0], c.out) << std::hex << c.in;
    EXPECT_EQ(bmp.Pixels()[1], c.out) << std::hex << c.in;
  }
}

TEST(ImageUtilsTest, SwapRedBlueTwiceRestoresTheImage) {
  VectorBitmap bmp(3, 2, 3, 0);
  for (size_t i = 0; i < bmp.Pixels().size(); i++)
    bmp.Pixels()[i] = 0x01020304u * static_cast<LICE_pixel>(i + 1);
  const std::vector<LICE_pixel> before = bmp.Pixels();
  ImageUtils::SwapRedBlue(&bmp);
  EXPECT_NE(bmp.Pixels(), before);
  ImageUtils::SwapRedBlue(&bmp);
  EXPECT_EQ(bmp.Pixels(), before);
}

TEST(ImageUtilsTest, SwapRedBlueTreatsFirstWidthTimesHeightPixelsAsTheImage) {
  // Row span 3 for width 2: the first 4 pixels in memory are swapped, the last 2 not.
  VectorBitmap bmp(2, 2, 3, 0x00AA00BBu);
  ImageUtils::SwapRedBlue(&bmp);
  const std::vector<LICE_pixel> expected = {0x00BB00AAu, 0x00BB00AAu, 0x00BB00AAu,
                                            0x00BB00AAu, 0x00AA00BBu, 0x00AA00BBu};
  EXPECT_EQ(bmp.Pixels(), expected);
}

TEST(ImageUtilsTest, SwapRedBlueOnEmptyBitmapDoesNothing) {
  VectorBitmap empty(0, 0, 0, 0);
  ImageUtils::SwapRedBlue(&empty);
  EXPECT_TRUE(empty.Pixels().empty());
}

}  // namespace
