/*
 * Sends mouse, wheel, key and drop events through a TestGraphics and checks which control receives
 * them. Recording controls and the recording plug append strings to one shared list, mEvents, so a
 * test can compare the order of host edit calls against control calls as well as their presence.
 * Control indices follow the order of attachment: the first control gets 0, a later one lies in
 * front of it, and -1 means no control. Some tests call a control directly instead, to check its
 * own rule apart from the routing.
 */
#include <gtest/gtest.h>

#include "platform/iplug/IKitControls.h"
#include "signal/TimeUtils.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

// GoogleTest builds a fresh fixture for each test, so the event list starts empty and control
// indices start again at 0.
class IGraphicsRoutingTest : public ::testing::Test {
 protected:
  // mPlug is declared before mGraphics and so is constructed first. Swapping the two fields would
  // hand TestGraphics a plug that does not exist yet.
  IGraphicsRoutingTest() : mPlug(kAPIVST3), mGraphics(new TestGraphics(&mPlug)) {
    mPlug.AttachGraphics(mGraphics);
  }

  // With paramIdx left at -1 the control is tied to no parameter, so its clicks log no "begin" or
  // "end" around them. The name becomes the prefix of each event the control logs, which tells
  // several controls apart in one list.
  RecordingControl* Attach(const IRECT& rect, int paramIdx = -1, const char* name = "control") {
    auto* control = new RecordingControl(&mPlug, rect, paramIdx, &mPlug.mEvents, name);
    mGraphics->AttachControl(control);
    return control;
  }

  RecordingPlug mPlug;
  TestGraphics* mGraphics;  // owned by mPlug
};

// The front control covers 10 to 40 inside a back control of 0 to 50. The point (20, 20) lies in
// both, (45, 45) in the back one alone and (60, 60) in neither. A front control that ignores the
// mouse, is hidden or is greyed lets the hit fall through to index 0 instead of blocking it.
TEST_F(IGraphicsRoutingTest, FrontmostControlThatTakesTheMouseWins) {
  enum Flag { kNone, kIgnoreMouse, kHidden, kGreyed };
  const struct {
    Flag front;
    int expected;
  } cases[] = {{kNone, 1}, {kIgnoreMouse, 0}, {kHidden, 0}, {kGreyed, 0}};
  for (const auto& c : cases) {
    // A new plug and graphics per case keep the indices at 0 and 1 and stop a flag set in one case
    // from leaking into the next.
    RecordingPlug plug;
    auto* graphics = new TestGraphics(&plug);
    plug.AttachGraphics(graphics);
    graphics->AttachControl(new RecordingControl(&plug, IRECT(0, 0, 50, 50)));
    auto* front = new RecordingControl(&plug, IRECT(10, 10, 40, 40));
    graphics->AttachControl(front);
    if (c.front == kIgnoreMouse) front->SetIgnoreMouse(true);
    if (c.front == kHidden) front->Hide(true);
    if (c.front == kGreyed) front->GrayOut(true);
    EXPECT_EQ(graphics->GetMouseControlIdx(20, 20), c.expected) << "flag " << c.front;
    EXPECT_EQ(graphics->GetMouseControlIdx(45, 45), 0);
    EXPECT_EQ(graphics->GetMouseControlIdx(60, 60), -1);
  }
}

TEST_F(IGraphicsRoutingTest, GreyedControlPassesOnlyTheHoverTestWhenAllowed) {
  Attach(IRECT(0, 0, 50, 50));
  RecordingControl* front = Attach(IRECT(0, 0, 50, 50));
  front->GrayOut(true);
  front->SetMOWhenGrayed(true);
  // The third argument marks a hover test. With the same point and the same two controls, hovering
  // finds the greyed front control, while a click passes through to the one behind it.
  EXPECT_EQ(mGraphics->GetMouseControlIdx(5, 5, true), 1);
  EXPECT_EQ(mGraphics->GetMouseControlIdx(5, 5, false), 0);
}

// The press at (10, 10) captures "a". The drag to (15, 8) is reported as the difference 5, -2, and
// the one to (70, 8) as 55, 0, still to "a" although the mouse is by then over "b".
TEST_F(IGraphicsRoutingTest, CapturedControlGetsDragsAndTheRelease) {
  Attach(IRECT(0, 0, 50, 50), -1, "a");
  Attach(IRECT(60, 0, 100, 50), -1, "b");
  IMouseMod left(true);
  mGraphics->OnMouseDown(10, 10, &left);
  EXPECT_EQ(mGraphics->GetMouseCapture(), 0);
  mGraphics->OnMouseDrag(15, 8, &left);
  mGraphics->OnMouseDrag(15, 8, &left);  // no movement, no drag
  mGraphics->OnMouseDrag(70, 8, &left);
  mGraphics->OnMouseUp(70, 8, &left);
  EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
  // The release has cleared the capture, so this drag over "b" reaches no control and adds nothing
  // to the list.
  mGraphics->OnMouseDrag(80, 9, &left);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"a down", "a drag 5 -2", "a drag 55 0", "a up"}));
}

TEST_F(IGraphicsRoutingTest, HostEditIsBegunBeforeTheClickAndEndedAfterTheRelease) {
  Attach(IRECT(0, 0, 50, 50), 0, "knob");
  IMouseMod left(true);
  mGraphics->OnMouseDown(10, 10, &left);
  mGraphics->OnMouseUp(10, 10, &left);
  // The edit has to open before the control sees the press and close after it sees the release, so
  // that a value sent by either handler falls inside it.
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "knob down", "knob up", "end 0"}));
}

TEST_F(IGraphicsRoutingTest, KnobDragInsideTheHostEditReachesThePlugin) {
  // The strip is 128 high and holds 2 frames, so the knob is 64 high. The bitmap handle can be
  // null because nothing is drawn here.
  const IBitmap strip(nullptr, 48, 64 * 2, 2);
  auto* knob = new IKnobMultiControl(&mPlug, 0, 0, 0, &strip);
  mGraphics->AttachControl(knob);
  // Sets the starting point without telling the host: the expected list holds no "inform" ahead of
  // "begin 0".
  knob->SetValueFromPlug(0.5);
  IMouseMod left(true);
  mGraphics->OnMouseDown(10, 40, &left);
  // The movement is 40 to -24, which is 64 upwards: 64 / 64 / 4 = 0.25, and 0.5 + 0.25 = 0.75. The
  // pointer ends above the knob, yet the capture keeps both the drag and the release going to it.
  mGraphics->OnMouseDrag(10, -24, &left);  // up by the knob's height: a quarter of the range at gearing 4
  mGraphics->OnMouseUp(10, -24, &left);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "inform 0", "end 0"}));
  EXPECT_DOUBLE_EQ(mPlug.GetParam(0)->GetNormalized(), 0.75);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.75);
}

// In VST3 a right click on a control with a parameter becomes a host menu request carrying the
// parameter index and the click position, and the control sees no press. Without a parameter, or
// in VST2, the click is handled as an ordinary press.
TEST(IGraphicsRightClickTest, RightClickOnAParameterOpensTheHostMenuOnlyInVST3) {
  const struct {
    EAPI api;
    int paramIdx;
    bool cmdClick;
    std::vector<std::string> events;
  } cases[] = {
      {kAPIVST3, 0, false, {"menu 0 10 12"}},
      {kAPIVST3, 0, true, {"menu 0 10 12"}},
      {kAPIVST3, -1, false, {"control down"}},
      {kAPIVST2, 0, false, {"begin 0", "control down"}},
  };
  for (const auto& c : cases) {
    RecordingPlug plug(c.api);
    auto* graphics = new TestGraphics(&plug);
    plug.AttachGraphics(graphics);
    graphics->AttachControl(new RecordingControl(&plug, IRECT(0, 0, 50, 50), c.paramIdx, &plug.mEvents));
    // A Command-click arrives as a left click with R set.
    IMouseMod mod(c.cmdClick, true, false, false, false, c.cmdClick);
    graphics->OnMouseDown(10, 12, &mod);
    EXPECT_EQ(plug.mEvents, c.events) << "api " << c.api << " param " << c.paramIdx;
    // A menu request must leave nothing captured. The condition picks out the first two rows: the
    // third has one event but no parameter, and the fourth has a parameter but two events.
    EXPECT_EQ(graphics->GetMouseCapture(), c.events.size() == 1 && c.paramIdx >= 0 ? -1 : 0);
  }
}

// The limit is inclusive: 250 ms after the last press still resets the value to 0.5 and answers
// true, while 251 ms is passed on as a mouse down, leaves 0.2 in place and answers false.
TEST_F(IGraphicsRoutingTest, DoubleClickWithin250msResetsAndSlowerOneIsAMouseDown) {
  const struct {
    uint64_t elapsed;
    bool answer;
    double value;
    bool mouseDown;
  } cases[] = {
      {0, true, 0.5, false}, {250, true, 0.5, false}, {251, false, 0.2, true}, {5000, false, 0.2, true}};
  RecordingControl* control = Attach(IRECT(0, 0, 50, 50), 0);
  control->SetDefaultValue(0.5);
  for (const auto& c : cases) {
    bool answer;
    uint64_t before, after;
    do {  // retried when the clock ticks during the call
      // Each attempt has to start from an empty list and the value 0.2, otherwise a retry would
      // see what the discarded attempt left behind.
      mPlug.mEvents.clear();
      control->SetValue(0.2);
      before = TimeUtils::GetTimeMillis();
      // The control reads the clock itself, so the gap equals c.elapsed only while the clock still
      // shows "before". One tick would turn the 250 case into 251 and flip its answer.
      control->SetLastMouseDownAgo(before, c.elapsed);
      IMouseMod left(true);
      answer = control->OnMouseDblClick(10, 10, &left);
      after = TimeUtils::GetTimeMillis();
    } while (after != before);
    EXPECT_EQ(answer, c.answer) << c.elapsed << " ms";
    EXPECT_DOUBLE_EQ(control->GetValue(), c.value) << c.elapsed << " ms";
    // The first event decides, so that an event logged by the reset is not mistaken for a press.
    EXPECT_EQ(!mPlug.mEvents.empty() && mPlug.mEvents[0] == "control down", c.mouseDown)
        << c.elapsed << " ms";
    // Both outcomes store the time of this click, so a following click is measured from here.
    EXPECT_EQ(control->GetLastMouseDownTime(), after);
  }
}

TEST_F(IGraphicsRoutingTest, FastDoubleClickWithoutADefaultChangesNothingButAnswersTrue) {
  RecordingControl* control = Attach(IRECT(0, 0, 50, 50), 0);
  control->SetValue(0.2);
  IMouseMod left(true);
  // This press stamps the time that makes the next call count as fast. No default has been set, so
  // the reset has nothing to apply and 0.2 stays.
  control->OnMouseDown(10, 10, &left);
  EXPECT_TRUE(control->OnMouseDblClick(10, 10, &left));
  EXPECT_DOUBLE_EQ(control->GetValue(), 0.2);
}

TEST_F(IGraphicsRoutingTest, RouterAnswersFalseForADoubleClickAndTheControlDecides) {
  RecordingControl* control = Attach(IRECT(0, 0, 50, 50), 0);
  control->SetDefaultValue(0.5);
  control->SetValue(0.9);
  IMouseMod left(true);
  mGraphics->OnMouseDown(10, 10, &left);
  EXPECT_FALSE(mGraphics->OnMouseDblClick(10, 10, &left));
  EXPECT_DOUBLE_EQ(control->GetValue(), 0.5);
  EXPECT_FALSE(mGraphics->OnMouseDblClick(200, 200, &left));
}

TEST_F(IGraphicsRoutingTest, DoubleClickOnAControlThatTakesItAsSingleIsCapturedInsideAHostEdit) {
  RecordingControl* control = Attach(IRECT(0, 0, 50, 50), 0);
  // With this flag the router treats the double click as a normal press: it opens the edit,
  // captures the control and answers true, in contrast to the plain case. The release then ends
  // the edit as usual.
  control->SetDblAsSingleClick(true);
  IMouseMod left(true);
  EXPECT_TRUE(mGraphics->OnMouseDblClick(10, 10, &left));
  EXPECT_EQ(mGraphics->GetMouseCapture(), 0);
  mGraphics->OnMouseUp(10, 10, &left);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "control down", "control up", "end 0"}));
}

TEST_F(IGraphicsRoutingTest, EveryValueAGestureSendsIsInsideOneHostEdit) {
  const IBitmap strip(nullptr, 48, 64 * 4, 4);
  auto* knob = new IKnobMultiControl(&mPlug, 0, 0, 0, &strip);
  mGraphics->AttachControl(knob);
  // Gives the knob its default. Without it the fast double click below would have nothing to reset
  // to, and its "inform 0" would be missing.
  mGraphics->UpdateControlsFromParams();
  IMouseMod left(true);
  // A wheel step has no press or release to bracket it, so this one call must produce the begin,
  // the value and the end together.
  mGraphics->OnMouseWheel(10, 10, &left, 1.0);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "inform 0", "end 0"}));
  mPlug.mEvents.clear();
  // A fast pair: the reset of its second click is sent inside an edit that its release ends.
  mGraphics->OnMouseDown(10, 10, &left);
  mGraphics->OnMouseUp(10, 10, &left);
  mGraphics->OnMouseDblClick(10, 10, &left);
  mGraphics->OnMouseUp(10, 10, &left);
  // The first pair moves nothing and so yields an edit without a value. The second opens a new
  // edit, which carries the reset.
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "end 0", "begin 0", "inform 0", "end 0"}));
  mPlug.mEvents.clear();
  // A release away from the control ends the edit that the press began, and only that.
  mGraphics->OnMouseDown(10, 10, &left);
  mGraphics->OnMouseDrag(10, 0, &left);
  mGraphics->OnMouseUp(190, 90, &left);
  // The first release has already dropped the capture, so the second finds no edit to close and
  // must not log another "end 0".
  mGraphics->OnMouseUp(190, 90, &left);
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "inform 0", "end 0"}));
}

TEST_F(IGraphicsRoutingTest, OptionClickResetsToTheDefaultAndPushesItToThePlugin) {
  RecordingControl* control = Attach(IRECT(0, 0, 50, 50), 0);
  mGraphics->UpdateControlsFromParams();  // the parameter's default, 0 dB, is 0.5
  control->SetValue(0.9);
  // The fifth argument is the Option key, together with the left button.
  IMouseMod option(true, false, false, false, true);
  mGraphics->OnMouseDown(10, 10, &option);
  EXPECT_DOUBLE_EQ(control->GetValue(), 0.5);
  EXPECT_DOUBLE_EQ(mPlug.GetParam(0)->Value(), 0.0);
  // The control sees the press before the reset is pushed. There is no "end 0" because the test
  // sends no release.
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "control down", "inform 0"}));
}

// The control has received no default, neither from SetDefaultValue nor from the parameters, so
// the click must leave 0.9 alone rather than reset to an arbitrary value.
TEST_F(IGraphicsRoutingTest, OptionClickBeforeAnyDefaultDoesNothing) {
  RecordingControl* control = Attach(IRECT(0, 0, 50, 50), 0);
  control->SetValue(0.9);
  IMouseMod option(true, false, false, false, true);
  control->OnMouseDown(10, 10, &option);
  EXPECT_DOUBLE_EQ(control->GetValue(), 0.9);
}

TEST_F(IGraphicsRoutingTest, MouseListenerSeesEventsFirstAndTheControlStillGetsThem) {
  // The listener is not attached and its rectangle is empty, so it gets events through the
  // listener route and not by a hit test.
  RecordingControl listener(&mPlug, IRECT(), -1, &mPlug.mEvents, "listener");
  mGraphics->SetMouseListener(&listener);
  Attach(IRECT(0, 0, 50, 50));
  IMouseMod left(true);
  mGraphics->OnMouseDown(10, 10, &left);
  mGraphics->OnMouseWheel(10, 10, &left, 1.0);
  mGraphics->OnMouseUp(10, 10, &left);
  mGraphics->OnMouseDown(100, 100, &left);
  // The listener lives on the stack and is destroyed before the fixture's graphics, which would
  // otherwise be left holding a dangling pointer.
  mGraphics->SetMouseListener(nullptr);
  EXPECT_EQ(mPlug.mEvents,
            (std::vector<std::string>{"listener down", "control down", "listener wheel", "control wheel",
                                      "listener up", "control up", "listener down"}));
}

// The control at index 0 counts as the background. It is passed over for keys even though it is
// willing to take them, so the key at (150, 80) is answered false until a key catcher is set.
TEST_F(IGraphicsRoutingTest, KeysGoToTheControlUnderTheMouseButNeverToTheBackground) {
  RecordingControl* background = Attach(IRECT(0, 0, 200, 100), -1, "background");
  background->mTakesKeys = true;
  RecordingControl* knob = Attach(IRECT(0, 0, 50, 50), -1, "knob");
  IMouseMod none;
  knob->mTakesKeys = true;
  EXPECT_TRUE(mGraphics->OnKeyDown(10, 10, 15, &none));
  EXPECT_FALSE(mGraphics->OnKeyDown(150, 80, 15, &none));
  auto* catcher = new RecordingControl(&mPlug, IRECT(), -1, &mPlug.mEvents, "catcher");
  catcher->mTakesKeys = true;
  mGraphics->SetKeyCatcher(catcher);
  // The catcher gets the key although its rectangle is empty: position plays no part for it. The
  // key code -1 is handed on unchanged.
  EXPECT_TRUE(mGraphics->OnKeyDown(150, 80, -1, &none));
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"knob key 15", "catcher key -1"}));
}

TEST_F(IGraphicsRoutingTest, DropGoesToTheDropCatcherOnly) {
  int data = 0;
  mGraphics->OnDrop(&data);  // no catcher: ignored
  auto* catcher = new RecordingControl(&mPlug, IRECT());
  mGraphics->SetDropCatcher(catcher);
  mGraphics->OnDrop(&data);
  // The pointer itself is compared: the dropped data is passed through as given.
  EXPECT_EQ(catcher->mDropped, &data);
}

// The strip gives a knob 48 wide and 64 high, and the gearing is 4. A vertical drag adds -dY / 64
// / 4, and a horizontal one dX / 48 / 4, so 24 to the right gives 0.125. When dY is at least as
// large as dX, a horizontal knob follows dY but still divides by the width: 2, 6 lowers the value
// by 6 / 48 / 4.
TEST_F(IGraphicsRoutingTest, KnobDragRule) {
  const struct {
    IKnobControl::EDirection direction;
    int dX, dY;
    bool fine;
    double start, expected;
  } cases[] = {
      {IKnobControl::kVertical, 0, -256, false, 0.0, 1.0},  // the height times the gearing: the whole range
      {IKnobControl::kVertical, 0, -256, true, 0.0, 0.1},   // Shift: ten times finer
      {IKnobControl::kVertical, 0, -2560, true, 0.0, 1.0},
      {IKnobControl::kVertical, 0, 64, false, 0.5, 0.25},                      // down lowers
      {IKnobControl::kVertical, 0, -512, false, 0.5, 1.0},                     // clamped
      {IKnobControl::kHorizontal, 24, 0, false, 0.5, 0.625},                   // right raises
      {IKnobControl::kHorizontal, 3, -3, false, 0.5, 0.5 + 3.0 / 48.0 / 4.0},  // a tie: driven by dY
      {IKnobControl::kHorizontal, 2, 6, false, 0.5, 0.5 - 6.0 / 48.0 / 4.0},
  };
  const IBitmap strip(nullptr, 48, 64 * 4, 4);
  for (const auto& c : cases) {
    // A new knob for each row, called directly, so the deltas in the table arrive unaltered and no
    // capture or host edit is involved.
    IKnobMultiControl knob(&mPlug, 0, 0, 0, &strip, c.direction);
    knob.SetValueFromPlug(c.start);
    IMouseMod mod(true, false, c.fine);
    knob.OnMouseDrag(0, 0, c.dX, c.dY, &mod);
    EXPECT_NEAR(knob.GetValue(), c.expected, 1e-12) << c.dX << ", " << c.dY;
    EXPECT_NEAR(mPlug.GetParam(0)->GetNormalized(), c.expected, 1e-12);
  }
}

TEST_F(IGraphicsRoutingTest, PlainClickOnAnEditableCaptionOpensTheValueEntry) {
  const IText style;
  const IRECT rect(0, 0, 60, 14);
  auto* caption = new ICaptionControl(&mPlug, &rect, 0, &style);
  mGraphics->AttachControl(caption);
  caption->SetValueFromPlug(0.5);
  IMouseMod left(true);
  mGraphics->OnMouseDown(5, 5, &left);
  EXPECT_EQ(mGraphics->mTextEntryControl, nullptr);  // prompting is off by default
  caption->DisablePrompt(false);
  mGraphics->OnMouseDown(5, 5, &left);
  EXPECT_EQ(mGraphics->mTextEntryControl, caption);
  // The entry opens with the parameter's display text, not the normalised 0.5: halfway is 0 dB,
  // shown with one decimal. TestGraphics records the request, so no real text field is needed.
  EXPECT_EQ(mGraphics->mTextEntryText, "0.0");
}

}  // namespace
