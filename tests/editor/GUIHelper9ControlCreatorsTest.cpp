// The bitmap, button, toggle, radio and file-selector creators of the control factory.
#include "editor/IBitmapControlExt.h"
#include "editor/IButtonControls.h"
#include "editor/IRadioButtonsControlExt.h"
#include "editor/IRolloverControls.h"
#include "editor/IToggleControls.h"
#include "editor/VuMeterControl.h"
#include "platform/iplug/IKitControls.h"
#include "platform/wdl/heapbuf.h"
#include "tests/editor/FactoryFixture.h"

namespace {

// The factory is given a bitmap's id and name; the name carries the size to the editor's loader
// and the id keeps the cached sizes apart. Here the id is 100000 + 30 * 1000 + 60 = 130060 and the
// name 30x60.png.
const SizedBitmap kRadio(30, 60);   // 2 states of 30
const SizedBitmap kButton(20, 40);  // 2 states of 20
const SizedBitmap kSmall(10, 6);
const IColor kTitleColor(255, 110, 110, 110), kHighlight(255, 248, 248, 248);
const IColor kRadioLabelColor(255, 100, 100, 161);

class GUIHelper9ControlCreatorsTest : public FactoryFixture {};

// Builds sets of three buttons over a length of 100 and checks that label i moves by i steps: tops
// 20, 55 and 90 when vertical, left edges 10, 45 and 80 when horizontal. Fewer labels than
// buttons, or none, are allowed.
TEST_F(GUIHelper9ControlCreatorsTest, RadioLabelsStepAlongTheSetByTheirAlignment) {
  // step = (100 - 90) / 2 + 30 = 35; a vertical label's left or right edge (-1: not fixed).
  const struct {
    bool horizontal;
    int labelAlign;
    int nLabels;
    // A vertical set is one 30-pixel frame wide. The horizontal one spans 20 to 80, the height of
    // the whole bitmap, while its labels still start below a single frame, at 53.
    IRECT set;
    // The edge on the text's far side moves with the text width, so at most one edge is given;
    // centred labels start at the set's own left edge, 10.
    int left, right;
  } cases[] = {
      {false, 0, 3, IRECT(10, 20, 40, 120), 46, -1},  // 6 right of the buttons
      {false, 2, 3, IRECT(10, 20, 40, 120), -1, 4},   // ending 6 left of them
      {false, 1, 2, IRECT(10, 20, 40, 120), 10, -1}, {true, 0, 3, IRECT(10, 20, 110, 80), -1, -1},
      {false, 0, 0, IRECT(10, 20, 40, 120), -1, -1},
  };
  const char* texts[] = {"Low", "Mid", "High"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.labelAlign << " " << c.nLabels);
    // A new helper for each case, so that its lists hold this case's controls and the counts below
    // stay exact.
    GUIHelper9 helper;
    IRadioButtonsControlExt* set =
        helper.CreateRadioButtons(&mPlug, mGraphics, kRadio.mId, kRadio.Name(), 2, -15.0, 10, 20, 3, 100, 0,
                                  c.horizontal, "", 0, 0, c.labelAlign, 1, texts, c.nLabels);
    // The throwaway editor takes over the controls and ends with the case, so set and the labels
    // must not be used after the loop body.
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    // The set (widget), then the title and the labels (texts).
    ASSERT_EQ(target.NControls(), 2 + c.nLabels);
    EXPECT_EQ(target.GetControl(0), set);
    EXPECT_EQ(set->GetRECT(), c.set);
    EXPECT_EQ(set->NButtons(), 3);
    EXPECT_TRUE(target.GetControl(1)->GetIgnoreMouse());  // the title
    for (int i = 0; i < c.nLabels; ++i) {
      IControl* label = target.GetControl(2 + i);
      const IRECT& r = label->GetRECT();
      EXPECT_EQ(r.H(), 15);
      EXPECT_GT(r.W(), 0);
      EXPECT_FALSE(label->GetIgnoreMouse());
      EXPECT_EQ(label->GetText().mColor, kRadioLabelColor);
      EXPECT_EQ(label->GetText().mAlign, c.labelAlign);
      if (c.horizontal) {
        EXPECT_EQ(r.L, 10 + 35 * i);
        EXPECT_EQ(r.T, 20 + 30 + 3);  // under the buttons
        continue;
      }
      EXPECT_EQ(r.T, 20 + 35 * i);
      if (c.left >= 0) {
        EXPECT_EQ(r.L, c.left);
      }
      if (c.right >= 0) {
        EXPECT_EQ(r.R, c.right);
      }
    }
  }
}

// The five creators place the same 20 x 20 frame and differ in how far down the label goes and
// whether a click lights it.
TEST_F(GUIHelper9ControlCreatorsTest, ButtonLabelsSitByTheirButtonsHeight) {
  enum class Kind { kButton, kPlainFileSelector, kRollover, kContainer, kResize };
  const struct {
    Kind kind;
    // The label's bottom lies 15 above the sum worked out below, and the 20-point text reaches up
    // from there: 163 - 15 = 148 and 148 - 20 = 128, or 133 - 15 = 118 and 118 - 20 = 98.
    int top, bottom;
    bool linked;
  } cases[] = {
      // trunc(1.5 x 40 + 100 + 3) = 163 for the whole bitmap, trunc(100 + 1.5 x 40 / 2 + 3) = 133 for a
      // frame.
      {Kind::kButton, 128, 148, false}, {Kind::kPlainFileSelector, 128, 148, false},
      {Kind::kRollover, 98, 118, true}, {Kind::kContainer, 98, 118, true},
      {Kind::kResize, 98, 118, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    GUIHelper9 helper;
    IControl* button = nullptr;
    switch (c.kind) {
      case Kind::kButton:
        button = helper.CreateButton(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100, -1, "");
        break;
      case Kind::kPlainFileSelector:
        button = helper.CreateFileSelector(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100, -1,
                                           kFileOpen, "", "/tmp", "wav", false);
        EXPECT_NE(dynamic_cast<IButtonControl*>(button), nullptr);
        break;
      case Kind::kRollover:
        button = helper.CreateRolloverButton(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100, -1,
                                             "", false);
        break;
      case Kind::kContainer:
        button = helper.CreateRolloverContainer(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100,
                                                -1, "", nullptr, false);
        break;
      case Kind::kResize:
        button = helper.CreateGUIResizeButton(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100, -1,
                                              600, 300, "");
        break;
    }
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    ASSERT_EQ(target.NControls(), 2);
    EXPECT_EQ(target.GetControl(0), button);
    EXPECT_EQ(button->GetRECT(), IRECT(50, 100, 70, 120));
    auto* label = dynamic_cast<ITextControl*>(target.GetControl(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetRECT(), IRECT(53, c.top, 53, c.bottom));  // empty: 0 wide at x + 3
    EXPECT_EQ(label->GetText().mSize, 20);
    EXPECT_EQ(label->GetText().mAlign, IText::kAlignNear);
    EXPECT_TRUE(label->GetIgnoreMouse());
    // A click lights a linked label in the highlight colour.
    IMouseMod click(true);
    // The control is called directly, past the editor's search for the control under the mouse, so
    // the test sees just this button's own effect on the label.
    button->OnMouseDown(55, 105, &click);
    EXPECT_EQ(label->GetTextColor(), c.linked ? kHighlight : kTitleColor);
  }
}

// With the last argument true, one call lists three controls: the selector, the rollover container
// lying over it and the label. The creator answers the selector, not the container.
TEST_F(GUIHelper9ControlCreatorsTest, ARolloverFileSelectorIsWrappedByAContainerThatPassesTheClickOn) {
  IControl* selector = mHelper.CreateFileSelector(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100,
                                                  -1, kFileSave, "", "/tmp/takes", "wav aif", true);
  const std::vector<IControl*> controls = Attach();
  ASSERT_EQ(controls.size(), 3u);
  auto* fileSelector = As<IFileSelectorControl>(controls[0]);
  EXPECT_EQ(controls[0], selector);
  EXPECT_NE(dynamic_cast<IRolloverContainerControl*>(controls[1]), nullptr);
  EXPECT_NE(dynamic_cast<ITextControl*>(controls[2]), nullptr);
  EXPECT_EQ(selector->GetRECT(), IRECT(50, 100, 70, 120));
  EXPECT_STREQ(fileSelector->GetDir(), "/tmp/takes");
  EXPECT_STREQ(fileSelector->GetExtensions(), "wav aif");
  EXPECT_EQ(fileSelector->GetFileAction(), kFileSave);
  // The container lies above: a click reaches it and through it the prompt.
  mPlug.AttachGraphics(mTarget.release());
  // mTarget gave up the editor and mPlug owns it now, so the fixture's destructor does not delete
  // it a second time.
  TestGraphics* editor = static_cast<TestGraphics*>(mPlug.GetGUI());
  editor->mPromptAnswer = "/tmp/takes/one.wav";
  IMouseMod click(true);
  // Sent through the editor, so that the topmost control under (55, 105) gets the click; a single
  // prompt shows that the click is not handled twice.
  editor->OnMouseDown(55, 105, &click);
  EXPECT_EQ(editor->mFilePrompts, 1);
  WDL_String file;
  fileSelector->GetLastSelectedFileForPlug(&file);
  EXPECT_STREQ(file.Get(), "/tmp/takes/one.wav");
}

// The label's width comes from the number of letters, 14 for each: three give 42, so OUT runs from
// 208 to 250 or from 200 to 242, and an empty label shrinks to the right edge. Its top is 3 below
// the frame's bottom, 100 + 40 + 3 = 143.
TEST_F(GUIHelper9ControlCreatorsTest, TheMeterLabelIsCountedAndSitsUnderOneFrame) {
  const SizedBitmap meterBitmap(50, 120);  // 3 states of 40
  const struct {
    const char* label;
    bool leftAligned;
    IRECT rect;
    IText::EAlign align;
  } cases[] = {
      {"OUT", false, IRECT(208, 143, 250, 143), IText::kAlignFar},  // 200 + 50 - 42
      {"OUT", true, IRECT(200, 143, 242, 143), IText::kAlignNear},
      {"", false, IRECT(250, 143, 250, 143), IText::kAlignFar},
  };
  for (const auto& c : cases) {
    GUIHelper9 helper;
    VuMeterControl* meter = helper.CreateVuMeter(&mPlug, mGraphics, meterBitmap.mId, meterBitmap.Name(), 3,
                                                 200, 100, 0, c.label, c.leftAligned, true, false);
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    ASSERT_EQ(target.NControls(), 2);
    EXPECT_EQ(target.GetControl(0), meter);
    EXPECT_EQ(meter->GetRECT(), IRECT(200, 100, 250, 140));
    auto* label = As<ITextControl>(target.GetControl(1));
    EXPECT_EQ(label->GetRECT(), c.rect) << c.label << c.leftAligned;
    EXPECT_STREQ(label->GetTextString(), c.label);
    EXPECT_EQ(label->GetText().mAlign, c.align);
    EXPECT_EQ(label->GetText().mSize, 20);
    EXPECT_EQ(label->GetTextColor(), kTitleColor);
    EXPECT_FALSE(label->GetIgnoreMouse());
  }
}

TEST_F(GUIHelper9ControlCreatorsTest, TogglesWithTheirTitles) {
  const struct {
    // 0 puts the title above and 1 beside the button; 2 makes none, so the toggle is then the only
    // control. Above, the x shift of -13 is not used: the title sits at 50 + 20 / 2 = 60. Beside,
    // it starts at 50 - 13 + 20 = 57.
    int place;
    bool oneWay;
    int texts;
    IRECT title;
  } cases[] = {
      {0, false, 1, IRECT(60, 110 - 15 - 20, 60, 110 - 15)},  // centred above, from y + y shift
      {1, true, 1, IRECT(57, 110, 57, 130)},  // beside: from x - 13 + W, on the middle of the frame
      {2, false, 0, IRECT()},
  };
  for (const auto& c : cases) {
    GUIHelper9 helper;
    IControl* toggle = helper.CreateToggleButtonEx(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100,
                                                   0, "", 0, 0, 0, -13, 10, c.place, c.oneWay);
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    ASSERT_EQ(target.NControls(), 1 + c.texts) << c.place;
    EXPECT_EQ(target.GetControl(0), toggle);
    EXPECT_EQ(dynamic_cast<IOneWayToggleButtonControl*>(toggle) != nullptr, c.oneWay);
    EXPECT_EQ(dynamic_cast<IToggleButtonControl*>(toggle) != nullptr, !c.oneWay);
    EXPECT_EQ(toggle->GetRECT(), IRECT(50, 100, 70, 120));
    if (c.texts) {
      EXPECT_EQ(target.GetControl(1)->GetRECT(), c.title) << c.place;
      EXPECT_TRUE(target.GetControl(1)->GetIgnoreMouse());
    }
  }
  // The simpler creator gives its title a size kind. Kind 1 makes 100 - 9.75 = 90.25, cut to 90
  // for the bottom, and 90 - 13 = 77 for the top.
  IToggleButtonControl* plain =
      mHelper.CreateToggleButton(&mPlug, mGraphics, kButton.mId, kButton.Name(), 2, 50, 100, 0, "", 0, 0, 1);
  const std::vector<IControl*> controls = Attach();
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0], plain);
  EXPECT_TRUE(plain->IsEnabled());
  EXPECT_EQ(controls[1]->GetRECT(), IRECT(60, 77, 60, 90));  // kind 1: 13 points, offset -9.75
}

TEST_F(GUIHelper9ControlCreatorsTest, BitmapsArePlacedAndListedByTheirCreators) {
  // No image is needed: centring uses just the size and frame count, and 250 / 5 makes a frame 50
  // high.
  IBitmap ref(nullptr, 48, 250, 5);
  IBitmap out;
  IBitmapControl* plain =
      mHelper.CreateBitmap(&mPlug, mGraphics, 7, 8, kSmall.mId, kSmall.Name(), 0, 0, &out);
  // The last argument picks the corner: 1 is bottom right, 0 top right, and 5 gives the top left.
  // The bottom one ends a pixel above the edge of the 205-high editor: 205 - 6 - 1 = 198.
  IBitmapControl* bottomRight = mHelper.CreateCornerBitmap(&mPlug, mGraphics, kSmall.mId, kSmall.Name(), 1);
  IBitmapControl* topRight = mHelper.CreateCornerBitmap(&mPlug, mGraphics, kSmall.mId, kSmall.Name(), 0);
  IBitmapControl* topLeft = mHelper.CreateCornerBitmap(&mPlug, mGraphics, kSmall.mId, kSmall.Name(), 5);
  // Neither of these is attached.
  std::unique_ptr<IBitmapControl> centred(
      mHelper.CreateCenteredBitmap(&mPlug, mGraphics, kSmall.mId, kSmall.Name(), 100, 50, &ref, 5));
  std::unique_ptr<IBitmapControl> overlay(
      mHelper.CreateOverlayBitmap(&mPlug, mGraphics, kSmall.mId, kSmall.Name(), 100, 50, &ref, 5));
  // Only the four listed bitmaps arrive, in the order of their creation; the other two stay with
  // their unique_ptr.
  const std::vector<IControl*> controls = Attach();
  EXPECT_EQ(controls, (std::vector<IControl*>{plain, bottomRight, topRight, topLeft}));
  EXPECT_EQ(out.W, 10);
  EXPECT_EQ(out.H, 6);
  EXPECT_EQ(plain->GetRECT(), IRECT(7, 8, 17, 14));
  EXPECT_EQ(bottomRight->GetRECT(), IRECT(444, 198, 454, 204));
  EXPECT_EQ(topRight->GetRECT(), IRECT(444, 0, 454, 6));
  EXPECT_EQ(topLeft->GetRECT(), IRECT(0, 0, 10, 6));
  // Centred on the frame (48 x 50) at (100, 50): 100 + 24 - 5, 50 + 25 - 3.
  EXPECT_EQ(centred->GetRECT(), IRECT(119, 72, 129, 78));
  EXPECT_EQ(overlay->GetRECT(), IRECT(119, 72, 129, 78));
  EXPECT_EQ(centred->GetBlend().mMethod, IChannelBlend::kBlendNone);
  EXPECT_EQ(overlay->GetBlend().mMethod, IChannelBlend::kBlendMultiply);
  EXPECT_FLOAT_EQ(overlay->GetBlend().mWeight, 1.0f);
  for (IControl* control : {static_cast<IControl*>(plain), static_cast<IControl*>(centred.get()),
                            static_cast<IControl*>(overlay.get())}) {
    EXPECT_TRUE(control->GetIgnoreMouse());
    EXPECT_EQ(control->ParamIdx(), -1);
  }
}

TEST_F(GUIHelper9ControlCreatorsTest, RectBitmapsCentreOneOverlayInEachRectangle) {
  WDL_TypedBuf<IRECT> rects;
  rects.Resize(3);
  rects.Get()[0] = IRECT(0, 0, 20, 20);
  rects.Get()[1] = IRECT(10, 40, 31, 61);
  rects.Get()[2] = IRECT(100, 0, 140, 10);
  WDL_PtrList<IBitmapControlExt> linked;
  // 3 frames of 10 x 2.
  EXPECT_TRUE(mHelper.CreateRectBitmaps(&mPlug, mGraphics, kSmall.mId, kSmall.Name(), &rects, 0, 3, &linked));
  ASSERT_EQ(linked.GetSize(), 3);
  // Halves are cut to whole pixels. In the second rectangle, 21 x 21 at (10, 40), the overlay
  // starts at 10 + 10 - 5 = 15 and 40 + 10 - 1 = 49.
  const IRECT expected[] = {IRECT(5, 9, 15, 11), IRECT(15, 49, 25, 51), IRECT(115, 4, 125, 6)};
  for (int i = 0; i < 3; ++i) {
    IBitmapControlExt* control = linked.Get(i);
    EXPECT_EQ(control->GetRECT(), expected[i]) << i;
    EXPECT_EQ(control->GetFrame(), 1);
    EXPECT_EQ(control->GetBlend().mMethod, IChannelBlend::kBlendMultiply);
    EXPECT_TRUE(control->GetIgnoreMouse());
  }
  // An empty list of rectangles is a success with nothing made, not a failure.
  WDL_TypedBuf<IRECT> none;
  WDL_PtrList<IBitmapControlExt> nothing;
  EXPECT_TRUE(mHelper.CreateRectBitmaps(&mPlug, mGraphics, kSmall.mId, kSmall.Name(), &none, 0, 3, &nothing));
  EXPECT_EQ(nothing.GetSize(), 0);
  EXPECT_TRUE(Attach().empty());  // overlays are not attached
  // The overlays never reached an editor, so the list deletes them here.
  linked.Empty(true);
}

// Extra controls are listed apart from the widgets: extra is added first and still drawn last,
// above both others, while widget follows the bitmap created before it.
TEST_F(GUIHelper9ControlCreatorsTest, AddedControlsGoWithTheWidgetsOrOnTop) {
  IRECT r(0, 0, 1, 1);
  auto* extra = new RecordingControl(&mPlug, r);
  auto* widget = new RecordingControl(&mPlug, r);
  mHelper.AddExtraControl(extra);
  IBitmapControl* bitmap =
      mHelper.CreateBitmap(&mPlug, mGraphics, 0, 0, kSmall.mId, kSmall.Name(), 0, 0, nullptr);
  mHelper.AddControl(widget);
  EXPECT_EQ(Attach(), (std::vector<IControl*>{bitmap, widget, extra}));
}

}  // namespace
