// Pixel doubling for high-density displays.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/os/X11Blit.h"
#include "platform/wdl/heapbuf.h"

TEST(DoublePixelsTest, EveryPixelBecomesATwoByTwoBlock) {
  // 3 x 2 pixels in rows 5 pixels apart.
  std::vector<LICE_pixel> src = {1, 2, 3, 0, 0, 4, 5, 6, 0, 0};
  WDL_HeapBuf buf;
  int span = 0;
  const LICE_pixel* out = DoublePixels(&buf, src.data(), 3, 2, 5, &span);
  ASSERT_NE(out, nullptr);
  // Twice 3 is 6, rounded up to 8. The two pixels of padding in each row are not compared below.
  EXPECT_EQ(span, 8);
  const LICE_pixel expected[4][6] = {
      {1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6}, {4, 4, 5, 5, 6, 6}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(out[y * span + x], expected[y][x]) << x << "," << y;
  }
}

TEST(DoublePixelsTest, RowSpanIsTwiceTheWidthRoundedToFourPixels) {
  struct Case {
    int width;
    int span;
  };
  // Width 1 gives 2, rounded to 4; width 5 gives 10, rounded to 12; 454 gives 908, already a
  // multiple of four.
  const Case cases[] = {{1, 4}, {2, 4}, {5, 12}, {454, 908}};
  for (const Case& c : cases) {
    std::vector<LICE_pixel> src(static_cast<size_t>(c.width), 7);
    WDL_HeapBuf buf;
    int span = 0;
    const LICE_pixel* out = DoublePixels(&buf, src.data(), c.width, 1, c.width, &span);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(span, c.span) << c.width;
    // The pixels must begin on a 32-byte boundary, wherever the heap placed the buffer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(out) % 32, 0u) << c.width;
  }
}

TEST(DoublePixelsTest, BufferForTheEditorOnlyGrows) {
  std::vector<LICE_pixel> src(454 * 205, 1);
  WDL_HeapBuf buf;
  int span = 0;
  ASSERT_NE(DoublePixels(&buf, src.data(), 454, 205, 454, &span), nullptr);
  // 908 pixels by 410 rows by 4 bytes is 1489120; the other 32 bytes leave room to align the
  // start.
  EXPECT_EQ(buf.GetSize(), 1489152);
  ASSERT_NE(DoublePixels(&buf, src.data(), 10, 10, 454, &span), nullptr);
  const void* kept = buf.Get();
  ASSERT_NE(DoublePixels(&buf, src.data(), 454, 205, 454, &span), nullptr);
  // The small frame in between must not shrink the buffer, or the large one would have to allocate
  // again.
  EXPECT_EQ(buf.Get(), kept);
}
