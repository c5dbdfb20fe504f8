/*
 * Builds the editor through the shared fixture and checks it from the outside: its list of
 * controls with their places and styles, the images and paths behind them, and what a parameter
 * change does to the drawing. Expected places are worked out from the sizes of the bundle's own
 * images. Several tests fetch controls by index, so they depend on the order that the first test
 * pins down.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "editor/GUIHelper9.h"
#include "editor/GUITextColor.h"
#include "editor/IBitmapControlAnim.h"
#include "editor/IHelpButtonControl.h"
#include "platform/iplug/IBitmapCache.h"
#include "platform/iplug/IKitControls.h"
#include "tests/editor/EditorFixture.h"

namespace {

using MurrelEditorTest = EditorFixture;

struct Size {
  int w, h;
};

// A missing image fails the test without stopping it, since gtest's ASSERT macros need a void
// function; the zero size lets the caller go on.
Size ImageSize(const char* name) {
  auto image = LoadBundleImage(name);
  EXPECT_NE(image, nullptr) << name;
  return image ? Size{image->getWidth(), image->getHeight()} : Size{0, 0};
}

TEST_F(MurrelEditorTest, BuildsItsNineControlsInDrawingOrderAtTheirPlaces) {
  const Size bg = ImageSize("background.png"), knob = ImageSize("blue-knob.png"),
             field = ImageSize("textfield.png"), logo = ImageSize("logo-anim.png"),
             name = ImageSize("plugname.png"), help = ImageSize("help-button.png");
  // The knob's 180 frames are stacked in one image, so a height of 12960 gives frames of 72.
  const int knobFrameH = knob.h / 180;
  // Rounds down to an even height: 73 would become 72, while 72 stays.
  const int evenKnobFrameH = (knobFrameH / 2) * 2;
  // Centres the field on the knob. Each half is cut to an integer by itself: widths of 72 and 51
  // give 191 + 36 - 25 = 202, where halving the difference would give 201.
  const int fieldX = 191 + knob.w / 2 - field.w / 2;

  // The title's width as the editor measures it.
  const IColor titleColor(255, 110, 110, 110);
  const IText titleStyle(20, &titleColor, "Tahoma", IText::kStyleBold);
  IRECT measured;
  mGraphics->DrawIText(&titleStyle, "GAIN", &measured, true);
  const int w = measured.W();
  ASSERT_GT(w, 0);
  const int titleX = 191 + knob.w / 2 - w / 2;

  // The row is the control's index, and a paramIdx of -1 stands for no parameter. Types are
  // compared by typeid, so a subclass in the same place does not pass.
  const struct {
    const std::type_info& type;
    IRECT rect;
    bool ignoresMouse;
    int paramIdx;
  } expected[] = {
      {typeid(IBitmapControl), IRECT(0, 0, bg.w, bg.h), false, -1},
      {typeid(IBitmapControl),
       IRECT(fieldX, 65 + field.h + evenKnobFrameH - 1, fieldX + field.w,
             65 + 2 * field.h + evenKnobFrameH - 1),
       true, -1},
      {typeid(IBitmapControlAnim2), IRECT(454 - logo.w, 204 - logo.h / 31, 454, 204), true, -1},
      {typeid(IBitmapControl), IRECT(5, 192 - name.h, 5 + name.w, 192), true, -1},
      {typeid(IHelpButtonControl), IRECT(410 - help.w, 201 - help.h, 410, 201), false, -1},
      {typeid(IKnobMultiControl), IRECT(191, 65, 191 + knob.w, 65 + knobFrameH), false, 0},
      {typeid(ITextControl), IRECT(titleX, 30, titleX + w, 50), true, -1},
      {typeid(ICaptionControl), IRECT(fieldX, 79 + knobFrameH, fieldX + field.w, 93 + knobFrameH), false, 0},
      {typeid(ITextControl), IRECT(221, 190, 233, 190), false, -1},
  };
  // A wrong count ends the test here, before the loop can ask for a control that is not there.
  ASSERT_EQ(mGraphics->NControls(), 9);
  for (int i = 0; i < 9; ++i) {
    IControl* control = mGraphics->GetControl(i);
    EXPECT_EQ(typeid(*control), expected[i].type) << "control " << i;
    EXPECT_EQ(control->GetRECT(), expected[i].rect) << "control " << i;
    EXPECT_EQ(control->GetIgnoreMouse(), expected[i].ignoresMouse) << "control " << i;
    EXPECT_EQ(control->ParamIdx(), expected[i].paramIdx) << "control " << i;
  }
}

TEST_F(MurrelEditorTest, ControlsCarryTheirStylesAndBehaviour) {
  auto* knob = dynamic_cast<IKnobMultiControl*>(mGraphics->GetControl(5));
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->GetDirection(), IKnobControl::kVertical);
  EXPECT_DOUBLE_EQ(knob->GetGearing(), 4.0);
  EXPECT_EQ(knob->GetBitmap().N, 180);

  auto* title = dynamic_cast<ITextControl*>(mGraphics->GetControl(6));
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title->GetTextString(), "GAIN");
  EXPECT_STREQ(title->GetText().mFont, "Tahoma");
  EXPECT_EQ(title->GetText().mSize, 20);
  EXPECT_EQ(title->GetText().mStyle, IText::kStyleBold);

  IControl* caption = mGraphics->GetControl(7);
  EXPECT_FALSE(caption->IsPromptDisabled());
  EXPECT_EQ(caption->GetText().mSize, 14);
  EXPECT_EQ(caption->GetText().mColor, GUI_TEXT_COLOR);
  EXPECT_EQ(caption->GetText().mTextEntryBGColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(caption->GetText().mTextEntryFGColor, GUI_TEXT_COLOR);

  auto* version = dynamic_cast<ITextControl*>(mGraphics->GetControl(8));
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version->GetTextString(), "v5.0.4");
  EXPECT_EQ(version->GetText().mSize, 12);
  EXPECT_EQ(version->GetText().mAlign, IText::kAlignCenter);
  EXPECT_EQ(version->GetText().mColor, IColor(255, 110, 110, 110));
}

TEST_F(MurrelEditorTest, ShadowDiffuseAndShadowsBitmapsAreNeverLoaded) {
  // The cache outlives a single test, so these must not have been loaded by an earlier test in
  // this process either.
  for (int id : {kShadowsId, kKnobShadowId, kKnobDiffuseId}) EXPECT_EQ(IBitmapCache::Find(id), nullptr) << id;
  for (int id : {kBackgroundId, kPlugNameId, kLogoAnimId, kTextFieldId, kKnobId, kHelpButtonId}) {
    EXPECT_NE(IBitmapCache::Find(id), nullptr) << id;
  }
}

TEST_F(MurrelEditorTest, HelpButtonOpensTheManualInTheResourceFolder) {
  auto* help = dynamic_cast<IHelpButtonControl*>(mGraphics->GetControl(4));
  ASSERT_NE(help, nullptr);
  // Only the path's text is compared: the button is not pressed, and the file need not exist.
  EXPECT_EQ(std::string(help->GetPath()),
            std::string(CVM_BUNDLE_PATH) + "/Contents/Resources/CV-Murrel_manual-EN.pdf");
}

TEST_F(MurrelEditorTest, KnobAndCaptionFollowTheGainParameter) {
  IControl* knob = mGraphics->GetControl(5);
  auto* caption = dynamic_cast<ICaptionControl*>(mGraphics->GetControl(7));
  ASSERT_NE(caption, nullptr);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);
  EXPECT_DOUBLE_EQ(knob->GetDefaultValue(), 0.5);
  // The caption's text is read after a draw, here and again below.
  DrawAll();
  EXPECT_STREQ(caption->GetTextString(), "0.0 dB");

  {
    // The parameter and its controls change under the plug-in's mutex; the scope releases it
    // before the editor is asked what to redraw.
    WDL_MutexLock lock(&mPlug->mMutex);
    mPlug->GetParam(0)->Set(-12.5);
    GUIHelper9::UpdateParamGUI(mPlug.get(), 0);
  }
  IRECT dirty;
  EXPECT_TRUE(mGraphics->IsDirty(&dirty));
  EXPECT_TRUE(dirty.Intersects(knob->GetRECT()));
  mGraphics->Draw(&dirty);
  EXPECT_DOUBLE_EQ(knob->GetValue(), mPlug->GetParam(0)->GetNormalized());
  EXPECT_STREQ(caption->GetTextString(), "-12.5 dB");
}

// The knob's area of the drawing holds the background with the frame of the value over it.
void ExpectKnobFrame(LICE_IBitmap* drawn, LICE_IBitmap* background, LICE_IBitmap* knob, const IRECT& rect,
                     int frame) {
  // Has the size of the drawing, so one x and y serve both bitmaps, though each needs its own row
  // span to find the pixel.
  LICE_MemBitmap expected(drawn->getWidth(), drawn->getHeight());
  LICE_Blit(&expected, background, 0, 0, 0, 0, background->getWidth(), background->getHeight(), 1.0f,
            kLiceCopy);
  // The frame counts from 0: with frames 72 high, frame 179 starts at row 12888 and ends the image
  // at 12960. It is blended by its alpha, so the background has to be there first.
  LICE_Blit(&expected, knob, rect.L, rect.T, 0, frame * rect.H(), rect.W(), rect.H(), 1.0f,
            kLiceCopy | kLiceUseAlpha);
  // Differences are counted, so a failure gives one number instead of a message for each pixel.
  int differing = 0;
  for (int y = rect.T; y < rect.B; ++y) {
    for (int x = rect.L; x < rect.R; ++x) {
      if (drawn->getBits()[y * drawn->getRowSpan() + x] !=
          expected.getBits()[y * expected.getRowSpan() + x]) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "frame " << frame;
}

TEST_F(MurrelEditorTest, DrawsTheWholeEditorIntoItsDrawBitmap) {
  DrawAll();
  LICE_IBitmap* drawn = mGraphics->GetDrawBitmap();
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(LICE_WritePNG(CVM_BUILD_DIR "/editor-render.png", drawn));

  auto background = LoadBundleImage("background.png");
  auto knob = LoadBundleImage("blue-knob.png");
  ASSERT_TRUE(background && knob);
  const IRECT knobRect = mGraphics->GetControl(5)->GetRECT();
  ExpectKnobFrame(drawn, background.get(), knob.get(), knobRect,
                  90);  // 0 dB: state 1 + (int)(0.5 + 0.5 x 179) = 91

  {
    WDL_MutexLock lock(&mPlug->mMutex);
    // Takes the knob to its last frame: a value of 1 gives state 1 + (int)(0.5 + 179) = 180, which
    // is frame 179.
    mPlug->GetParam(0)->Set(60.0);
    GUIHelper9::UpdateParamGUI(mPlug.get(), 0);
  }
  // The bitmap pointer from before is used again, so the checks below rely on this draw going to
  // the same bitmap.
  DrawAll();
  ExpectKnobFrame(drawn, background.get(), knob.get(), knobRect, 179);

  // The caption and the version label leave text on the picture.
  auto litPixels = [&](const IRECT& r) {
    // Counts the pixels that differ from the bare background image.
    int lit = 0;
    for (int y = r.T; y < r.B; ++y) {
      for (int x = r.L; x < r.R; ++x) {
        if (drawn->getBits()[y * drawn->getRowSpan() + x] !=
            background->getBits()[y * background->getRowSpan() + x]) {
          ++lit;
        }
      }
    }
    return lit;
  };
  EXPECT_GT(litPixels(mGraphics->GetControl(7)->GetRECT()), 20);
  // The label's own box has no height and would count 0 pixels, so a fixed area is searched, 14
  // rows down from the box and wider on both sides.
  EXPECT_GT(litPixels(IRECT(210, 190, 245, 204)), 20);
}

}  // namespace
