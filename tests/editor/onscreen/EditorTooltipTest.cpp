// Tooltips on a real X server: a control's tooltip shows once the pointer
// rests on it and goes when the pointer moves on.

#include "platform/iplug/ITooltip.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"

namespace {

class EditorTooltipTest : public OpenEditorFixture {
 protected:
  void SetUp() override {
    OpenEditorFixture::SetUp();
    if (HasFatalFailure()) return;
    mKnobControl->SetTooltip("Gain of the signal");
    mGraphics->EnableTooltips(true);
  }

  // True when every window pixel of r is what the editor drew there.
  bool ShowsTheEditorIn(const IRECT& r) {
    const std::vector<unsigned> window = WindowPixels(), drawn = DrawnPixels();
    const int w = mGraphics->Width();
    for (int y = r.T; y < r.B; ++y) {
      for (int x = r.L; x < r.R; ++x) {
        if (window[y * w + x] != drawn[y * w + x]) return false;
      }
    }
    return true;
  }

  unsigned WindowPixel(int x, int y) { return WindowPixels()[y * mGraphics->Width() + x]; }
};

constexpr unsigned kTooltipBackground = ITooltip::kBackground & 0xFFFFFFu;

TEST_F(EditorTooltipTest, ShowsAfterThePointerRestsAndGoesWhenItMoves) {
  const int x = CentreX(mKnob), y = CentreY(mKnob);
  mHost->MoveMouse(x, y);
  Pump(IGraphicsCocoa_vMurrel_vst3::kTooltipDelayMs / 3);
  EXPECT_EQ(Cocoa()->GetTooltip(), nullptr) << "too early";

  Pump(IGraphicsCocoa_vMurrel_vst3::kTooltipDelayMs);
  const ITooltip* tooltip = Cocoa()->GetTooltip();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_STREQ(tooltip->GetText(), "Gain of the signal");
  const IRECT shown = tooltip->GetRECT();
  // Below the pointer, inside the editor, on screen over the knob.
  EXPECT_GT(shown.T, y);
  EXPECT_LE(shown.R, mGraphics->Width());
  EXPECT_LE(shown.B, mGraphics->Height());
  EXPECT_EQ(WindowPixel(shown.L + 1, shown.T + 1), kTooltipBackground);
  EXPECT_EQ(WindowPixel(shown.R - 2, shown.B - 2), kTooltipBackground);
  EXPECT_TRUE(WriteWindowPNG(CVM_BUILD_DIR "/editor-tooltip.png"));

  // The editor's redraws keep it on top while it shows.
  IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
  mGraphics->Draw(&all);
  Pump(50);
  EXPECT_EQ(WindowPixel(shown.L + 1, shown.T + 1), kTooltipBackground);

  mHost->MoveMouse(x + 5, y - 5);
  Pump(50);
  EXPECT_EQ(Cocoa()->GetTooltip(), nullptr);
  EXPECT_TRUE(ShowsTheEditorIn(shown));
}

TEST_F(EditorTooltipTest, NoTooltipOverAControlWithoutOneOrWhileDisabled) {
  // The top left corner is background only.
  mHost->MoveMouse(3, 3);
  Pump(IGraphicsCocoa_vMurrel_vst3::kTooltipDelayMs * 2);
  EXPECT_EQ(Cocoa()->GetTooltip(), nullptr);

  mGraphics->EnableTooltips(false);
  mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
  Pump(IGraphicsCocoa_vMurrel_vst3::kTooltipDelayMs * 2);
  EXPECT_EQ(Cocoa()->GetTooltip(), nullptr);
}

TEST_F(EditorTooltipTest, AClickTakesItDownAndDisablingRemovesIt) {
  mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
  Pump(IGraphicsCocoa_vMurrel_vst3::kTooltipDelayMs * 2);
  ASSERT_NE(Cocoa()->GetTooltip(), nullptr);
  mHost->Press(1);
  Pump(50);
  EXPECT_EQ(Cocoa()->GetTooltip(), nullptr);
  mHost->Release(1);
  Pump(IGraphicsCocoa_vMurrel_vst3::kTooltipDelayMs * 2);
  EXPECT_EQ(Cocoa()->GetTooltip(), nullptr) << "not again until the pointer moves";

  mHost->MoveMouse(CentreX(mKnob) + 1, CentreY(mKnob));
  Pump(IGraphicsCocoa_vMurrel_vst3::kTooltipDelayMs * 2);
  const ITooltip* tooltip = Cocoa()->GetTooltip();
  ASSERT_NE(tooltip, nullptr);
  const IRECT shown = tooltip->GetRECT();
  mGraphics->EnableTooltips(false);
  Pump(50);
  EXPECT_EQ(Cocoa()->GetTooltip(), nullptr);
  EXPECT_TRUE(ShowsTheEditorIn(shown));
}

}  // namespace
