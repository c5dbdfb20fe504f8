/*
 * Paints filled and outlined rectangles, two lines and four text samples on one bitmap, writes it
 * as a PNG and loads it back. The checks cover only that the fonts open, the file is written and
 * the width survives; how the picture looks is for the viewer. The file is left in place on
 * purpose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/lice/lice.h"

// Draws text and shapes the way the editor will and leaves the picture in the
// build tree, for a person to look at: build/lice-render.png.
TEST(LiceRenderTest, WritesTextAndShapesToAPngInTheBuildTree) {
  LICE_MemBitmap b(320, 160);
  LICE_Clear(&b, LICE_RGBA(38, 42, 52, 255));
  LICE_FillRect(&b, 10, 10, 140, 60, LICE_RGBA(70, 80, 100, 255), 1.0f, kLiceCopy);
  // Overlaps the first rectangle at half alpha, so the picture shows blending beside plain
  // copying. The colour is premultiplied first, as blending in this layer expects.
  LICE_FillRect(&b, 60, 30, 140, 60, LICE_PremultiplyRGBA(255, 160, 40, 128), 1.0f,
                kLiceCopy | kLiceUseAlpha);
  LICE_DrawRect(&b, 10, 10, 140, 60, LICE_RGBA(240, 240, 255, 255), 1.0f, kLiceCopy);
  LICE_Line(&b, 220, 20, 310, 70, LICE_RGBA(240, 240, 255, 255), 1.0f, kLiceCopy | kLiceUseAlpha, true);
  LICE_Line(&b, 220, 70, 310, 20, LICE_RGBA(255, 120, 120, 255), 1.0f, kLiceCopy | kLiceUseAlpha, false);

  struct Sample {
    const char* text;
    int size, style;
    unsigned flags;
    LiceRect rect;
  } samples[] = {
      {"GAIN", 20, kLiceFontBold, kLiceTextCenter, {0, 95, 160, 118}},
      {"0.0 dB", 14, kLiceFontBold, kLiceTextCenter | kLiceTextVCenter, {160, 95, 320, 118}},
      {"v5.0.4", 12, kLiceFontNormal, kLiceTextLeft, {8, 130, 160, 150}},
      {"CV Murrel - Corvane", 12, kLiceFontNormal, kLiceTextRight, {160, 130, 312, 150}},
  };
  // One font for each sample; this size and the loop bound must follow the samples table when it
  // grows.
  LICE_CachedFont fonts[4];
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(fonts[i].Open("Tahoma", samples[i].size, samples[i].style));
    fonts[i].SetTextColor(LICE_RGBA(240, 240, 255, 255));
    // DrawText takes the rectangle by pointer, so it gets a copy. The outline is drawn afterwards
    // from that copy and shows the rectangle as the call left it.
    LiceRect r = samples[i].rect;
    fonts[i].DrawText(&b, samples[i].text, -1, &r, samples[i].flags);
    LICE_DrawRect(&b, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  LICE_PremultiplyRGBA(120, 200, 255, 90), 1.0f, kLiceCopy | kLiceUseAlpha);
  }

  const std::string path = std::string(CVM_BUILD_DIR) + "/lice-render.png";
  ASSERT_TRUE(LICE_WritePNG(path.c_str(), &b));
  std::unique_ptr<LICE_IBitmap> back(LICE_LoadPNG(path.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getWidth(), 320);
}
