// The knob layouts, captions, titles, labels and texts of the control factory.
#include "editor/GUITextColor.h"
#include "platform/iplug/IKitControls.h"
#include "tests/editor/FactoryFixture.h"

namespace {

// Checks the controls GUIHelper9 makes for knobs, captions, titles, labels and measured texts by
// comparing exact rectangles, styles and mouse flags. Each test calls the creators, attaches what
// the helper has gathered to a graphics object, and reads the controls back by index, so the order
// of creation is part of what is checked. Tests that loop over creators use a new helper and
// target per pass, which keeps one row's controls out of the next row's count. The sizes and
// positions here feed the expected numbers, so changing one means reworking the rectangles.
const SizedBitmap kKnob(48, 250);  // 5 frames of 50
// Narrower than the knob by 8, so centring it leaves 4 on each side: 120 + 4 = 124 to 164 in the
// rectangles below.
const SizedBitmap kField(40, 10);
const IColor kBlack(255, 0, 0, 0), kWhite(255, 255, 255, 255), kTitleColor(255, 110, 110, 110);

// One value per knob creator, so that a table row can name its creator. Failure messages print the
// value as a number counted from 0; 4, for example, is kDirectional.
enum class Knob { kKnob, kPlain, kTitleBelow, kTitleBelowEditable, kDirectional, kOptionalCaption };

// Every knob at (120, y) with an empty title (so that it measures 0 wide),
// field ids as given, the caption flag set; offset is the row's caption or title offset.
IKnobMultiControl* MakeKnob(GUIHelper9& helper, IPlugBase* plug, IGraphics* graphics, Knob kind, int y,
                            int offset, bool second, int titleSize, bool flag, ICaptionControl** caption) {
  // The knob is 48 wide, so its middle is 120 + 24 = 144. An empty title centred there has 144 as
  // both its left and its right edge.
  const int x = 120;
  switch (kind) {
    case Knob::kKnob:
      return helper.CreateKnob(plug, graphics, kKnob.mId, kKnob.Name(), 5, 1.0, x, y, 0, "", 1, "s", 2, "d",
                               kField.mId, kField.Name(), titleSize, 0, flag, caption, offset, second);
    // This creator takes neither a title size nor a second field, so titleSize and second are
    // dropped here; a row that sets them expects no effect.
    case Knob::kPlain:
      return helper.CreateKnobPlain(plug, graphics, kKnob.mId, kKnob.Name(), 5, 1.0, x, y, 0, "", 1, "s", 2,
                                    "d", kField.mId, kField.Name(), 0, flag, caption, offset);
    // Both title-below creators take second but no title size, so titleSize goes unused for them.
    case Knob::kTitleBelow:
      return helper.CreateKnobTitleBelow(plug, graphics, kKnob.mId, kKnob.Name(), 5, 1.0, x, y, 0, "", 1, "s",
                                         2, "d", kField.mId, kField.Name(), 0, flag, caption, offset, second);
    case Knob::kTitleBelowEditable:
      return helper.CreateKnobTitleBelowEditable(plug, graphics, kKnob.mId, kKnob.Name(), 5, 1.0, x, y, 0, "",
                                                 1, "s", 2, "d", kField.mId, kField.Name(), 0, flag, caption,
                                                 offset, second);
    // The offset parameter is not used for this kind: both offsets are fixed in the call, and the
    // final 1 is what the table expects to read back as kHorizontal.
    case Knob::kDirectional:
      // Title offset 10, caption offset 5, horizontal.
      return helper.CreateKnobDirectional(plug, graphics, kKnob.mId, kKnob.Name(), 5, 1.0, x, y, 0, "", 1,
                                          "s", 2, "d", kField.mId, kField.Name(), titleSize, 10, 0, flag,
                                          caption, 5, second, 1);
    case Knob::kOptionalCaption:
      return helper.CreateKnobOptionalCaption(plug, graphics, kKnob.mId, kKnob.Name(), 5, 1.0, x, y, 0, "", 1,
                                              "s", 2, "d", kField.mId, kField.Name(), titleSize, 0, flag,
                                              caption, offset, second);
  }
  // Every enumerator returns from the switch, so this is reached only with a value outside the
  // enum.
  return nullptr;
}

// A field positioned from fieldY: y + 10 + 50 - 1, centred on the knob.
IRECT FieldFrom(int fieldY) { return IRECT(124, fieldY + 59, 164, fieldY + 69); }
// A caption positioned from captionY: 14 to 28 under one frame.
IRECT CaptionFrom(int captionY) { return IRECT(124, captionY + 64, 164, captionY + 78); }

// Adds nothing to FactoryFixture but a suite name of its own; the plug, graphics, shared helper
// and Attach() come from the fixture.
class GUIHelper9TextCreatorsTest : public FactoryFixture {};

// Runs each layout with the caption flag set and checks the whole group it makes. For a title
// above the knob at y 65, size 0 gives a bottom of 65 - 15 = 50 and a height of 20, while size 1
// scales both by 0.65: 65 - 9.75 lands on 55, with a height of 13. A second field sits 20 below
// the first.
TEST_F(GUIHelper9TextCreatorsTest, EachKnobLayoutPlacesItsTitleFieldsAndCaption) {
  const struct {
    Knob kind;
    // What offset moves depends on the kind. For kKnob at 65 an offset of 10 puts the caption at
    // 75 and leaves the title alone; for kTitleBelowEditable at 100 an offset of 5 lowers the
    // title's bottom to 100 + 40 + 5 - 15 = 130, and the caption stays at 80.
    int y, offset, titleSize;
    bool second;
    IRECT title;
    // In order of attachment. The length is also the expected number of fields, from which the
    // indexes of the knob, title and caption are worked out.
    std::vector<IRECT> fields;
    IRECT caption;
    // Whether the caption accepts typed values. It decides both the prompt flag and the pair of
    // text entry colours expected below.
    bool typing;
    IKnobControl::EDirection direction;
  } cases[] = {
      {Knob::kKnob,
       65,
       0,
       0,
       true,
       IRECT(144, 30, 144, 50),
       {FieldFrom(65), FieldFrom(85)},
       CaptionFrom(65),
       false,
       IKnobControl::kVertical},
      {Knob::kKnob,
       65,
       10,
       1,
       false,
       IRECT(144, 42, 144, 55),
       {FieldFrom(65)},
       CaptionFrom(75),
       false,
       IKnobControl::kVertical},
      // At most one field, always a 20-point title.
      {Knob::kPlain,
       65,
       10,
       0,
       true,
       IRECT(144, 30, 144, 50),
       {FieldFrom(65)},
       CaptionFrom(75),
       false,
       IKnobControl::kVertical},
      // Title bottom at 100 + 40 - 15; fields from 80 and 100; caption from 80.
      {Knob::kTitleBelow,
       100,
       0,
       0,
       true,
       IRECT(144, 105, 144, 125),
       {FieldFrom(80), FieldFrom(100)},
       CaptionFrom(80),
       false,
       IKnobControl::kVertical},
      {Knob::kTitleBelowEditable,
       100,
       5,
       0,
       false,
       IRECT(144, 110, 144, 130),
       {FieldFrom(80)},
       CaptionFrom(80),
       true,
       IKnobControl::kVertical},
      // Title at y + 10 with size kind 1 (offset -9.75), caption at y + 5.
      {Knob::kDirectional,
       65,
       0,
       1,
       true,
       IRECT(144, 52, 144, 65),
       {FieldFrom(65), FieldFrom(85)},
       CaptionFrom(70),
       true,
       IKnobControl::kHorizontal},
      {Knob::kOptionalCaption,
       65,
       3,
       0,
       false,
       IRECT(144, 30, 144, 50),
       {FieldFrom(65)},
       CaptionFrom(68),
       true,
       IKnobControl::kVertical},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    GUIHelper9 helper;
    ICaptionControl* caption = nullptr;
    IKnobMultiControl* knob =
        MakeKnob(helper, &mPlug, mGraphics, c.kind, c.y, c.offset, c.second, c.titleSize, true, &caption);
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    // The fields (bitmaps), the knob (widget), the title and the caption (texts).
    const int nFields = static_cast<int>(c.fields.size());
    // Must stop the test on a mismatch, since the lookups below index by position: with two fields
    // the knob is 2, the title 3 and the caption 4.
    ASSERT_EQ(target.NControls(), nFields + 3);
    for (int i = 0; i < nFields; ++i) {
      EXPECT_EQ(target.GetControl(i)->GetRECT(), c.fields[i]) << i;
      EXPECT_TRUE(target.GetControl(i)->GetIgnoreMouse());
    }
    EXPECT_EQ(target.GetControl(nFields), knob);
    EXPECT_EQ(knob->GetRECT(), IRECT(120, c.y, 168, c.y + 50));
    EXPECT_EQ(knob->GetDirection(), c.direction);
    EXPECT_DOUBLE_EQ(knob->GetGearing(), 4.0);
    EXPECT_EQ(target.GetControl(nFields + 1)->GetRECT(), c.title);
    // The pointer handed out must be the attached control itself, not a second one. It is asserted
    // because the following lines dereference it.
    ASSERT_EQ(target.GetControl(nFields + 2), caption);
    EXPECT_EQ(caption->GetRECT(), c.caption);
    EXPECT_EQ(caption->IsPromptDisabled(), !c.typing);
    EXPECT_FALSE(caption->GetIgnoreMouse());
    const IText& style = caption->GetText();
    EXPECT_EQ(style.mTextEntryBGColor, c.typing ? kBlack : kWhite);
    EXPECT_EQ(style.mTextEntryFGColor, c.typing ? GUI_TEXT_COLOR : kBlack);
    EXPECT_EQ(style.mColor, GUI_TEXT_COLOR);
    EXPECT_EQ(style.mSize, 14);
    EXPECT_EQ(style.mStyle, IText::kStyleBold);
  }
}

// With the flag false, five kinds still make their caption and give 4 controls: one field, the
// knob, the title and the caption. kOptionalCaption leaves it out, giving 3, and has to set the
// caller's pointer to null.
TEST_F(GUIHelper9TextCreatorsTest, OnlyTheOptionalCaptionKnobHeedsTheCaptionFlag) {
  for (Knob kind : {Knob::kKnob, Knob::kPlain, Knob::kTitleBelow, Knob::kTitleBelowEditable,
                    Knob::kDirectional, Knob::kOptionalCaption}) {
    GUIHelper9 helper;
    // A null start value would hide a creator that never writes the pointer, so it starts as a
    // non-null address that is only compared, never dereferenced.
    ICaptionControl* caption = reinterpret_cast<ICaptionControl*>(&helper);  // must be overwritten
    MakeKnob(helper, &mPlug, mGraphics, kind, 65, 0, false, 0, false, &caption);
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    const bool made = kind != Knob::kOptionalCaption;
    EXPECT_EQ(caption != nullptr, made) << static_cast<int>(kind);
    EXPECT_EQ(target.NControls(), made ? 4 : 3);
  }
}

// The plain and editable creators heed a false flag only when the caller also asks for the style;
// the optional one heeds it either way. The style is handed out even when no caption is made, so a
// caller can still use it.
TEST_F(GUIHelper9TextCreatorsTest, ValueCaptionsHandOutTheirStyleAndHeedTheFlagAsTheirKindSays) {
  using Creator = ICaptionControl* (GUIHelper9::*)(IPlugBase*, IGraphics*, IBitmap*, int, int, int, bool,
                                                   IText**, IBitmap*);
  const struct {
    Creator creator;
    bool styleOut, flag, made, typing;
  } cases[] = {
      {&GUIHelper9::CreateValueCaption, false, false, true, false},
      {&GUIHelper9::CreateValueCaption, true, false, false, false},
      {&GUIHelper9::CreateValueCaption, true, true, true, false},
      {&GUIHelper9::CreateEditableValueCaption, false, false, true, true},
      {&GUIHelper9::CreateEditableValueCaption, true, false, false, true},
      {&GUIHelper9::CreateOptionalValueCaption, false, false, false, true},
      {&GUIHelper9::CreateOptionalValueCaption, true, false, false, true},
      {&GUIHelper9::CreateOptionalValueCaption, false, true, true, true},
  };
  IBitmap knob(nullptr, 48, 250, 5), field(nullptr, 40, 10);
  for (const auto& c : cases) {
    GUIHelper9 helper;
    IText* style = nullptr;
    // The creator is called through a member pointer, with null graphics: the rectangle comes from
    // the bitmaps alone. The knob's middle is 10 + 24 = 34, so the 40 wide field gives 14 to 54,
    // and the top is 20 + 50 + 14 = 84.
    ICaptionControl* caption =
        (helper.*c.creator)(&mPlug, nullptr, &knob, 10, 20, 0, c.flag, c.styleOut ? &style : nullptr, &field);
    TestGraphics target(&mPlug);
    helper.AttachControls(&target);
    EXPECT_EQ(caption != nullptr, c.made);
    EXPECT_EQ(target.NControls(), c.made ? 1 : 0);
    if (caption) {
      EXPECT_EQ(caption->GetRECT(), IRECT(14, 84, 54, 98));
      EXPECT_EQ(caption->IsPromptDisabled(), !c.typing);
    }
    EXPECT_EQ(style != nullptr, c.styleOut);
    if (!style) continue;
    // The caller's own copy: "Tahoma" 14 bold in the caption colour.
    EXPECT_STREQ(style->mFont, "Tahoma");
    EXPECT_EQ(style->mSize, 14);
    EXPECT_EQ(style->mStyle, IText::kStyleBold);
    EXPECT_EQ(style->mColor, GUI_TEXT_COLOR);
    // Also covers rows where no caption was made: the entry colours in the style still tell a
    // typing kind from one that is not.
    EXPECT_EQ(style->mTextEntryBGColor, c.typing ? kBlack : kWhite);
    if (caption) {
      // The caption must hold a different object, because the caller deletes the style below while
      // the caption is still attached.
      EXPECT_NE(&caption->GetText(), style);
    }
    delete style;
  }
}

// The caller's size of 17 reaches the text but not the rectangle, which stays 14 high, from 84 to
// 98.
TEST_F(GUIHelper9TextCreatorsTest, CaptionsInTheCallersStyle) {
  IBitmap knob(nullptr, 48, 250, 5), field(nullptr, 0, 0);
  IText style(17, &kTitleColor, "Tahoma", IText::kStyleItalic, IText::kAlignFar);
  ICaptionControl* plain = mHelper.CreateCaption(&mPlug, nullptr, &knob, &style, 10, 20, 0, &field);
  ICaptionControl* editable =
      mHelper.CreateEditableCaption(&mPlug, nullptr, &knob, &style, 10, 20, 0, &field);
  style.mSize = 99;  // the captions keep copies
  const std::vector<IControl*> controls = Attach();
  ASSERT_EQ(controls, (std::vector<IControl*>{plain, editable}));
  for (ICaptionControl* caption : {plain, editable}) {
    EXPECT_EQ(caption->GetRECT(), IRECT(34, 84, 34, 98));  // no field: 0 wide on the knob's middle
    EXPECT_EQ(caption->GetText().mSize, 17);
    EXPECT_EQ(caption->GetText().mAlign, IText::kAlignFar);
  }
  EXPECT_TRUE(plain->IsPromptDisabled());
  EXPECT_FALSE(editable->IsPromptDisabled());
}

// The braces evaluate the creators from top to bottom, so controls[i] belongs to row i; a new row
// shifts the fixed indexes used after the loop. Side titles start at x plus the reference's width,
// 10 + 40 = 50, and centre on one frame, 50 + 15 = 65. Kind 3 scales by 1.2: 100 becomes 120 wide
// and 20 becomes 24 high, so 53 to 77.
TEST_F(GUIHelper9TextCreatorsTest, TitlesAndTextsArePlacedByTheirRules) {
  IBitmap ref(nullptr, 40, 60, 2);
  IText style(12, &kTitleColor, "Tahoma");
  const struct {
    const char* what;
    ITextControl* control;
    IRECT rect;
    int size;
    bool ignoresMouse;
  } cases[] = {
      {"side title kind 3", mHelper.CreateSideTitle(&mPlug, nullptr, &ref, "", 10, 100.0, 0.0, 50, 0, 3),
       IRECT(50, 53, 170, 77), 24, true},
      {"side title kind 1", mHelper.CreateSideTitle(&mPlug, nullptr, &ref, "", 10, 100.0, 2.5, 50, 0, 1),
       IRECT(50, 61, 115, 73), 13, true},
      {"side title kind 0", mHelper.CreateSideTitle(&mPlug, nullptr, &ref, "", 10, 33.3, 0.0, 50, 0, 0),
       IRECT(50, 55, 83, 75), 20, true},
      {"title at kind 1", mHelper.CreateTitleAt(&mPlug, nullptr, 30, "", 100, -15.0, 65, 0, 1),
       IRECT(100, 42, 130, 55), 13, true},
      // Unlike CreateTitle, kinds 2 and 3 are the large title, unscaled.
      {"title at kind 2", mHelper.CreateTitleAt(&mPlug, nullptr, 30, "", 100, -15.0, 65, 0, 2),
       IRECT(100, 30, 130, 50), 20, true},
      {"title at kind 3", mHelper.CreateTitleAt(&mPlug, nullptr, 30, "", 100, -15.0, 65, 0, 3),
       IRECT(100, 30, 130, 50), 20, true},
      {"label under", mHelper.CreateLabelUnder(&mPlug, nullptr, 48, 50, 120, 65, "x"),
       IRECT(120, 118, 168, 132), 14, false},
      {"text", mHelper.CreateText(&mPlug, nullptr, &style, "x", 100, 20), IRECT(94, 20, 106, 20), 12, false},
  };
  const std::vector<IControl*> controls = Attach();
  ASSERT_EQ(controls.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(controls[i], c.control) << c.what;
    EXPECT_EQ(c.control->GetRECT(), c.rect) << c.what;
    EXPECT_EQ(c.control->GetText().mSize, c.size) << c.what;
    EXPECT_EQ(c.control->GetIgnoreMouse(), c.ignoresMouse) << c.what;
  }
  // Row 0 is a side title, whose colour the factory picks as none is passed; row 6 is the label
  // under a knob.
  EXPECT_EQ(cases[0].control->GetText().mColor, kTitleColor);
  EXPECT_EQ(cases[6].control->GetText().mColor, GUI_TEXT_COLOR);
  EXPECT_EQ(cases[6].control->GetText().mAlign, IText::kAlignCenter);
}

TEST_F(GUIHelper9TextCreatorsTest, MeasuredTextAndRadioLabelsTakeTheTextsWidth) {
  IBitmap ref(nullptr, 30, 60, 2);
  IText label(15, &kTitleColor, "Tahoma", IText::kStyleBold);
  IRECT measured;
  // The last argument asks for measuring, which fills the rectangle with the text's extent. The
  // width depends on the installed font, so it is taken here rather than written as a number.
  mGraphics->DrawIText(&label, "High", &measured, true);
  const int w = measured.W();
  // With a width of 0 the near, far and empty labels could not be told apart from ones that ignore
  // the text.
  ASSERT_GT(w, 0);
  ITextControl* near = mHelper.CreateRadioLabel(&mPlug, mGraphics, &ref, &label, "High", 10, 20, 0);
  ITextControl* far = mHelper.CreateRadioLabel(&mPlug, mGraphics, &ref, &label, "High", 10, 20, 2);
  ITextControl* empty = mHelper.CreateRadioLabel(&mPlug, mGraphics, &ref, &label, "", 10, 20, 2);
  ITextControl* text =
      mHelper.CreateMeasuredText(&mPlug, mGraphics, "High", 5, 6, 15, "Tahoma", 1, &kTitleColor, 0);
  // Null font and colour ask for the defaults checked below, and alignment 2 reads back as
  // kAlignFar. Yet the rectangle still starts at x, unlike a radio label, which shifts left by its
  // width.
  ITextControl* plain = mHelper.CreateMeasuredText(&mPlug, mGraphics, "", 5, 6, 11, nullptr, 0, nullptr, 2);
  ITextControl* longFont = mHelper.CreateMeasuredText(
      &mPlug, mGraphics, "", 5, 6, 11, "A font name of more than thirty-one letters", 0, nullptr, 0);
  Attach();
  EXPECT_EQ(near->GetRECT(), IRECT(10, 20, 10 + w, 35));
  EXPECT_EQ(far->GetRECT(), IRECT(40 - w, 20, 40, 35));  // ends at x + ref.W
  EXPECT_EQ(empty->GetRECT(), IRECT(40, 20, 40, 35));
  EXPECT_EQ(text->GetRECT(), IRECT(5, 6, 5 + w, 21));
  EXPECT_EQ(plain->GetRECT(), IRECT(5, 6, 5, 17));
  EXPECT_STREQ(plain->GetText().mFont, "Monaco");
  EXPECT_EQ(plain->GetText().mColor, kBlack);
  EXPECT_EQ(plain->GetText().mAlign, IText::kAlignFar);
  // The name is cut to its first 31 characters, which here ends right after "thirty".
  EXPECT_STREQ(longFont->GetText().mFont, "A font name of more than thirty");
  for (ITextControl* control : {near, far, text, plain}) EXPECT_FALSE(control->GetIgnoreMouse());
}

}  // namespace
