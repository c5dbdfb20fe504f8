// One control of each kind on the editor, driven through the X server as a
// user drives them; the host sees the parameter "Gain" move.

#include <cmath>
#include <vector>

#include "editor/IBitmapControlExt.h"
#include "editor/IButtonControls.h"
#include "editor/IPanelControls.h"
#include "editor/IRadioButtonsControlExt.h"
#include "editor/IRolloverControls.h"
#include "editor/IToggleControls.h"
#include "editor/VuMeterControl.h"
#include "tests/editor/FrameStrip.h"
#include "tests/editor/onscreen/OnScreenFixture.h"

namespace {

// Each test attaches controls at fixed places on an open editor, clicks or moves the pointer
// through the X server, and lets the editor run before it reads anything back. Results are read in
// up to three places: the parameter's value, the edits recorded by the host's handler, and the
// pixels of the window. The bitmaps are frame strips whose pixels tell which frame is on screen,
// so a drawn state can be compared as a number counted from 1. Controls made with parameter 0 move
// the gain, those made with -1 have no parameter. SetUp must have opened the view before a control
// is attached.
class ReleaseRecorder : public IPanelMouseListener {
 public:
  void OnPanelMouseUp(int x, int y, IMouseMod* pMod) override { mReleases.push_back({x, y, pMod->R}); }
  struct Release {
    int x, y;
    bool right;
  };
  std::vector<Release> mReleases;
};

class EditorControlsTest : public OnScreenFixture {
 protected:
  void SetUp() override {
    OnScreenFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check
    // OpenView would run on a fixture that is half set up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenView());
  }

  // Hands back the pointer in its own type, so that a test can create, attach and keep a control
  // in one expression. The tests do not delete what they attach.
  template <class T>
  T* Attach(T* control) {
    mGraphics->AttachControl(control);
    return control;
  }

  // The state a strip shows on screen at (x, y).
  int ShownAt(int x, int y) { return FrameStrip::StateOf(WindowPixels()[y * mGraphics->Width() + x]); }

  // A click far enough from the last that no two make a pair.
  void Click(int x, int y, int button = 1) {
    Pump(450);
    mHost->Click(x, y, button);
    Pump(80);
  }

  // -1 stands for "no edit performed": it lies outside the normalized range 0 to 1, so it cannot
  // pass for the 0.0 of a switched-off control.
  double LastPerformed() const {
    const auto performed = mHandler->EventsOf(Call::kPerformEdit);
    return performed.empty() ? -1.0 : performed.back().value;
  }

  // The first number is the count of frames, then their size: a control at (20, 20) is sampled in
  // its middle, at (30, 30).
  FrameStrip mTwo{2, 20, 20}, mThree{3, 20, 20}, mFive{5, 20, 20};
};

TEST_F(EditorControlsTest, ClicksOnAToggleSwitchTheGainAsTheHostSeesIt) {
  IBitmap bitmap = mTwo.Bitmap();
  Attach(new IToggleButtonControl(mPlug, 20, 20, 0, &bitmap, true));
  mGraphics->UpdateControlsFromParams();  // 0 dB: halfway, which counts as off
  Pump(80);
  EXPECT_EQ(ShownAt(30, 30), 1);
  Click(30, 30);
  // The first click takes 0.5 to 0, which is -60 dB. The frame was already 1 and stays so, hence
  // only the value proves that this click arrived.
  EXPECT_DOUBLE_EQ(GainDb(), -60.0);
  EXPECT_DOUBLE_EQ(LastPerformed(), 0.0);
  EXPECT_EQ(ShownAt(30, 30), 1);
  Click(30, 30);
  EXPECT_DOUBLE_EQ(GainDb(), 60.0);
  EXPECT_DOUBLE_EQ(LastPerformed(), 1.0);
  EXPECT_EQ(ShownAt(30, 30), 2);
  EXPECT_EQ(CountOf(Call::kBeginEdit), 2);
  EXPECT_EQ(CountOf(Call::kEndEdit), 2);
}

TEST_F(EditorControlsTest, ClicksOnRadioButtonsSelectTheGainAndLightTheLinkedBitmaps) {
  IBitmap button = mTwo.Bitmap();
  auto* radio = Attach(new IRadioButtonsControlExt(mPlug, IRECT(50, 20, 70, 100), 0, 3, &button));
  WDL_TypedBuf<IRECT> rects;
  radio->GetRects(&rects);
  ASSERT_EQ(rects.GetSize(), 3);
  WDL_PtrList<IBitmapControlExt> lights;
  for (int i = 0; i < 3; ++i) {
    // 30 to the right clears the 20 pixel wide button. With -1 for its parameter a light does not
    // follow the gain itself, only its link to the radio buttons.
    lights.Add(Attach(new IBitmapControlExt(mPlug, rects.Get()[i].L + 30, rects.Get()[i].T, -1, &button)));
  }
  radio->SetLinkedControls(&lights);
  mGraphics->UpdateControlsFromParams();
  // Three buttons divide the range evenly: button / 2.0 gives 0, 0.5 and 1, or -60, 0 and 60 dB.
  // The start at 0 dB is button 1, so in this order every click changes the selection.
  const struct {
    int button;
    double gainDb;
  } cases[] = {{2, 60.0}, {0, -60.0}, {1, 0.0}};
  for (const auto& c : cases) {
    const IRECT& r = rects.Get()[c.button];
    Click(CentreX(r), CentreY(r));
    EXPECT_DOUBLE_EQ(GainDb(), c.gainDb) << "button " << c.button;
    EXPECT_DOUBLE_EQ(LastPerformed(), c.button / 2.0);
    for (int i = 0; i < 3; ++i) {
      const IRECT& b = rects.Get()[i];
      EXPECT_EQ(ShownAt(CentreX(b), CentreY(b)), i == c.button ? 2 : 1) << "button " << i;
      EXPECT_EQ(ShownAt(CentreX(b) + 30, CentreY(b)), i == c.button ? 2 : 1) << "light " << i;
    }
  }
  EXPECT_EQ(CountOf(Call::kBeginEdit), 3);
  EXPECT_EQ(CountOf(Call::kEndEdit), 3);
  EXPECT_TRUE(WriteWindowPNG(CVM_BUILD_DIR "/editor-controls.png"));
}

TEST_F(EditorControlsTest, PushButtonSwitchesTheGainOnEveryClick) {
  IBitmap bitmap = mTwo.Bitmap();
  Attach(new IButtonControl(mPlug, 20, 110, 0, &bitmap));
  mGraphics->UpdateControlsFromParams();  // 0 dB: 0.5, which a click turns into 1
  Click(30, 120);
  // From the same 0.5 the toggle above goes to 0, this button to 1; after that it alternates
  // between the ends.
  EXPECT_DOUBLE_EQ(GainDb(), 60.0);
  Click(30, 120);
  EXPECT_DOUBLE_EQ(GainDb(), -60.0);
  EXPECT_EQ(ShownAt(30, 120), 1);
}

TEST_F(EditorControlsTest, RolloverLightsUnderThePointerAndSwitchesOnWithItsLabel) {
  IBitmap bitmap = mThree.Bitmap();
  auto* rollover =
      Attach(new IRolloverButtonControl(mPlug, 110, 20, -1, &bitmap, IChannelBlend::kBlendNone, true));
  const IText style(12);
  const IRECT labelRect(110, 45, 150, 57);
  auto* label = Attach(new ITextControl(mPlug, &labelRect, &style, "label"));
  const IColor off(255, 40, 40, 40), on(255, 250, 250, 0);
  rollover->SetTextControl(label, &off, &on);
  // Must come before the pointer moves, since the move itself is what lights the rollover.
  mGraphics->HandleMouseOver(true);
  mHost->MoveMouse(120, 30);
  Pump(100);
  EXPECT_DOUBLE_EQ(rollover->GetValue(), 0.5);
  EXPECT_EQ(ShownAt(120, 30), 2);
  mHost->MoveMouse(300, 180);  // onto the background
  Pump(100);
  EXPECT_EQ(ShownAt(120, 30), 1);
  Click(120, 30);
  EXPECT_EQ(ShownAt(120, 30), 3);
  EXPECT_EQ(label->GetTextColor(), on);
  Click(120, 30);
  // Back to frame 1, not to the hover frame 2, although the pointer still rests on the button.
  EXPECT_EQ(ShownAt(120, 30), 1);
  EXPECT_EQ(label->GetTextColor(), off);
}

TEST_F(EditorControlsTest, ResizeButtonResizesTheViewThroughTheHost) {
  IBitmap bitmap = mTwo.Bitmap();
  Attach(new IGUIResizeButtonControl(mPlug, 110, 110, -1, &bitmap, IChannelBlend::kBlendNone, 600, 300));
  Click(120, 120);
  EXPECT_EQ(mHost->Frame().ResizeRequests(), 1);
  EXPECT_EQ(ViewSize().getWidth(), 600);
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 300);
}

TEST_F(EditorControlsTest, MousePanelHearsEveryRelease) {
  ReleaseRecorder recorder;
  const IRECT rect(150, 110, 170, 130);
  const IColor grey(255, 90, 90, 90);
  Attach(new IPanelMouseControl(mPlug, &rect, &grey, &recorder));
  Click(155, 115);
  Click(160, 125, 3);
  ASSERT_EQ(recorder.mReleases.size(), 2u);
  // Positions count from the editor's corner, not from the panel's: the panel starts at (150,
  // 110).
  EXPECT_EQ(recorder.mReleases[0].x, 155);
  EXPECT_EQ(recorder.mReleases[0].y, 115);
  EXPECT_FALSE(recorder.mReleases[0].right);
  EXPECT_TRUE(recorder.mReleases[1].right);
}

TEST_F(EditorControlsTest, MeterShowsTheLevelOfTheBlocksItIsFed) {
  IBitmap bitmap = mFive.Bitmap();
  auto* meter =
      Attach(new VuMeterControl(mPlug, 20, 150, 0, &bitmap, IChannelBlend::kBlendNone, false, false));
  // A constant 1.0 has the same peak and average, so the level is 0 dB by either measure.
  std::vector<double> block(512, 1.0);
  double* channels[] = {block.data()};
  meter->ProcessSamples(channels, 1, 512, 0);
  Pump(120);
  // 0 dB of -60 to +60 is the middle of five frames.
  EXPECT_EQ(ShownAt(30, 160), 3);
}

}  // namespace
