/*
 * Checks a set of radio buttons and the bitmaps linked to it. The set turns its value into a
 * selected button, and drawing the set gives each linked bitmap its frame: 2 for the selected one,
 * 1 for the others. This works only when there are as many bitmaps as buttons. Clicks are checked
 * for both the set's own value and what reaches the parameter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/IBitmapControlExt.h"
#include "editor/IRadioButtonsControlExt.h"
#include "tests/editor/ControlFixture.h"
#include "tests/editor/FrameStrip.h"

namespace {

// Three buttons of 10 x 10, 5 apart, from (10, 20) downwards.
class IRadioButtonsControlExtTest : public ControlFixture {
 protected:
  IRadioButtonsControlExt* MakeSet(int paramIdx = 0) {
    IBitmap bitmap = mStrip.Bitmap();
    // The height of 40 holds three buttons of 10 and two gaps of 5, which puts their tops at 20,
    // 35 and 50.
    return Attach(new IRadioButtonsControlExt(&mPlug, IRECT(10, 20, 20, 60), paramIdx, 3, &bitmap));
  }
  // One frame bitmap centred on each button, as the factory makes them, linked to the set.
  std::vector<IBitmapControlExt*> Link(IRadioButtonsControlExt* set, int count) {
    WDL_TypedBuf<IRECT> rects;
    set->GetRects(&rects);
    WDL_PtrList<IBitmapControlExt> list;
    std::vector<IBitmapControlExt*> linked;
    IBitmap bitmap = mStrip.Bitmap();
    for (int i = 0; i < count; ++i) {
      // The modulo lets a test link more bitmaps than there are buttons.
      const IRECT& r = rects.Get()[i % rects.GetSize()];
      // Placed 60 to the right, so that button and bitmap can be sampled separately.
      linked.push_back(Attach(new IBitmapControlExt(&mPlug, r.L + 60, r.T, -1, &bitmap)));
      list.Add(linked.back());
    }
    set->SetLinkedControls(&list);
    return linked;
  }
  FrameStrip mStrip{2};
};

TEST_F(IRadioButtonsControlExtTest, TheSelectedButtonAndItsLinkedBitmapShowStateTwo) {
  IRadioButtonsControlExt* set = MakeSet(-1);
  std::vector<IBitmapControlExt*> linked = Link(set, 3);
  // With three buttons the values are 0, 0.5 and 1, so 0.5 selects index 1.
  set->SetValueFromPlug(0.5);
  DrawAll();
  const int buttonTops[] = {20, 35, 50};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(FrameStrip::StateAt(mGraphics, 15, buttonTops[i] + 5), i == 1 ? 2 : 1) << "button " << i;
    EXPECT_EQ(linked[i]->GetFrame(), i == 1 ? 2 : 1) << "bitmap " << i;
  }
  // The linked bitmaps were drawn after the set, in the same pass.
  EXPECT_EQ(FrameStrip::StateAt(mGraphics, 75, 40), 2);
}

TEST_F(IRadioButtonsControlExtTest, LinksOfAnotherCountThanTheButtonsAreLeftAlone) {
  IRadioButtonsControlExt* set = MakeSet(-1);
  // Two links for three buttons: the set still draws its own selection, but both bitmaps keep
  // frame 1.
  std::vector<IBitmapControlExt*> linked = Link(set, 2);
  set->SetValueFromPlug(0.0);
  DrawAll();
  EXPECT_EQ(FrameStrip::StateAt(mGraphics, 15, 25), 2);
  for (IBitmapControlExt* bitmap : linked) EXPECT_EQ(bitmap->GetFrame(), 1);
}

TEST_F(IRadioButtonsControlExtTest, ClickInAButtonSelectsItAndEveryClickIsPushed) {
  const struct {
    int y;
    IMouseMod mod;
    double value;
    double pushed;  // the parameter afterwards, from 0.25
  } cases[] = {
      {55, LeftClick(), 1.0, 1.0},   {25, LeftClick(), 0.0, 0.0},
      {40, LeftClick(), 0.5, 0.5},   {33, LeftClick(), 0.5, 0.5},  // between two buttons: the value stays
      {55, RightClick(), 0.5, 0.25},                               // only the prompt
      {55, OptionClick(), 0.0, 0.0},                               // only the reset to the default
  };
  // One set serves all rows, so the value carries over: the gap click at 33 and the right click
  // keep the 0.5 chosen at 40.
  IRadioButtonsControlExt* set = MakeSet();
  set->DisablePrompt(false);
  set->SetDefaultValue(0.0);
  for (auto c : cases) {
    // 0.25 is not the value of any button, so a parameter still at 0.25 proves that nothing was
    // pushed.
    mPlug.GetParam(0)->SetNormalized(0.25);
    set->OnMouseDown(15, c.y, &c.mod);
    EXPECT_DOUBLE_EQ(set->GetValue(), c.value) << c.y;
    EXPECT_DOUBLE_EQ(GainNormalized(), c.pushed) << c.y;
  }
  EXPECT_EQ(mGraphics->mTextEntryControl, set);
}

}  // namespace
