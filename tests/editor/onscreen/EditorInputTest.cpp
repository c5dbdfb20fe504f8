// Real input through the X server to the editor's controls: the knob, the
// value prompt of its caption, the help button, and keys to the control under
// the mouse.

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/IHelpButtonControl.h"
#include "platform/iplug/ITextEntry.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/host/ProcessBlock.h"
#include "tests/support/TempFolder.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

using namespace Steinberg;

namespace {

// Takes every key and wheel step and records them.
class InputRecorder : public IControl {
 public:
  // The modifiers are kept as a copy, so a record stays as it was when the key arrived.
  struct Key {
    int key;
    IMouseMod mod;
  };
  // takeKeys is only the answer given to the editor: true claims the key, false declines it. A
  // declined key is recorded all the same.
  InputRecorder(IPlugBase* plug, const IRECT& rect, bool takeKeys)
      : IControl(plug, &rect), mTakeKeys(takeKeys) {}
  bool OnKeyDown(int, int, int key, IMouseMod* pMod) override {
    mKeys.push_back({key, *pMod});
    return mTakeKeys;
  }
  // Nothing is drawn. The control is there for its rectangle, which decides whether the pointer is
  // over it.
  bool Draw(IGraphics*) override { return true; }
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
  std::vector<Key> mKeys;

 private:
  bool mTakeKeys;
};

}  // namespace

// Input goes in through mHost at positions taken from the controls' rectangles, and Pump gives the
// editor time to act on it. What came of it is read from the gain, from the edits and menus that
// mHandler recorded, or from the prompt's text entry. A check made without a Pump after the input
// could run before the editor has seen it.
class EditorInputTest : public OpenEditorFixture {
 protected:
  // A vertical drag on the knob, upwards by pixels.
  void DragKnobUp(int pixels) {
    const int x = CentreX(mKnob), y = CentreY(mKnob);
    mHost->MoveMouse(x, y);
    mHost->Press(1);
    Pump(30);
    // Moves in steps of 10 with a pause after each, as a hand would, rather than in one jump. 60
    // gives six moves; a rest below 10 is dropped, so 65 moves 60 as well.
    for (int moved = 10; moved <= pixels; moved += 10) {
      mHost->MoveMouse(x, y - moved);
      Pump(20);
    }
    mHost->Release(1);
    Pump(50);
  }

  // One single click. A caller that opens the prompt repeatedly has to pause first, or two clicks
  // on the caption count as a double click.
  void OpenCaptionPrompt() {
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    Pump(80);
  }

  // For ASCII text: there a keysym equals the character's code, so letters and digits pass as they
  // are. Bytes of a longer UTF-8 sequence would be tapped as separate keys; TypeKeysym serves for
  // those.
  void Type(const char* keys) {
    for (const char* c = keys; *c; ++c) mHost->KeyTap(*c == '-' ? XK_minus : *c == '.' ? XK_period : *c);
  }

  // The plug-in's output for a constant input of 1 once the gain has settled.
  double SettledOutput() {
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 4096, 44100.0};
    // VST 3 wants this order: set up while inactive, then activate, then start processing, and the
    // reverse at the end.
    mPlug->setupProcessing(setup);
    mPlug->setActive(true);
    mPlug->setProcessing(true);
    cvmtest::ProcessBlock block(Vst::kSample64, 1, 1, 4096);
    double out = 0.0;
    // Eight blocks of 4096 samples are 32768, about 0.74 s at 44.1 kHz, for the gain to settle.
    // Only the very last sample is returned, the one furthest from the change.
    for (int i = 0; i < 8; ++i) {
      block.FillInput(0, 1.0);
      mPlug->process(block.Data());
      out = block.Output(0, 4095);
    }
    mPlug->setProcessing(false);
    mPlug->setActive(false);
    return out;
  }
};

TEST_F(EditorInputTest, DraggingTheKnobUpRaisesTheGainInOneHostEdit) {
  DragKnobUp(60);
  EXPECT_GT(GainDb(), 1.0);
  EXPECT_EQ(CountOf(Call::kBeginEdit), 1);
  EXPECT_EQ(CountOf(Call::kEndEdit), 1);
  const std::vector<cvmtest::RecordingComponentHandler::Event> events = mHandler->Events();
  // Stops here if the list is too short: front() and back() need entries, and a drag makes at
  // least a begin, one change and an end.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().call, Call::kBeginEdit);
  EXPECT_EQ(events.back().call, Call::kEndEdit);
  for (const auto& event : events) EXPECT_EQ(event.id, 0u);
  EXPECT_GE(CountOf(Call::kPerformEdit), 1);
  // The factor is ln(10) / 20, so this is 10^(dB / 20): 6 dB would give about 1.995. With an input
  // of 1 the output is the gain factor itself.
  EXPECT_NEAR(SettledOutput(), std::exp(GainDb() * 0.1151292546497), 1e-6);
}

TEST_F(EditorInputTest, OptionClickResetsTheKnobToZeroDecibels) {
  DragKnobUp(60);
  ASSERT_GT(GainDb(), 1.0);
  // The drag left the pointer 60 pixels above the centre, so it goes back to the knob before Alt
  // goes down.
  mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
  mHost->KeyDown(XK_Alt_L);
  mHost->Press(1);
  mHost->Release(1);
  mHost->KeyUp(XK_Alt_L);
  Pump(80);
  EXPECT_DOUBLE_EQ(GainDb(), 0.0);
}

TEST_F(EditorInputTest, FastDoubleClickResetsTheKnobToZeroDecibelsInsideAHostEdit) {
  DragKnobUp(60);
  ASSERT_GT(GainDb(), 1.0);
  // Far enough from the drag's press that only the two clicks make a pair.
  Pump(450);
  // Forgets the drag's edit, so that the list below starts with the first click.
  mHandler->Clear();
  mHost->Click(CentreX(mKnob), CentreY(mKnob));
  mHost->Click(CentreX(mKnob), CentreY(mKnob));
  Pump(80);
  EXPECT_DOUBLE_EQ(GainDb(), 0.0);
  std::vector<Call> calls;
  for (const auto& event : mHandler->Events()) calls.push_back(event.call);
  // The first click opens and closes an edit without a change. The second is taken as the double
  // click and puts the reset between its own begin and end.
  EXPECT_EQ(calls, (std::vector<Call>{Call::kBeginEdit, Call::kEndEdit, Call::kBeginEdit, Call::kPerformEdit,
                                      Call::kEndEdit}));
}

TEST_F(EditorInputTest, ClosingTheViewInTheMiddleOfADragEndsTheEditAndReleasesTheCapture) {
  const int x = CentreX(mKnob), y = CentreY(mKnob);
  mHost->MoveMouse(x, y);
  mHost->Press(1);
  Pump(30);
  mHost->MoveMouse(x, y - 20);
  Pump(30);
  // Makes sure that a drag is really under way, with an edit open and the mouse captured;
  // otherwise closing the view would prove nothing.
  ASSERT_EQ(CountOf(Call::kBeginEdit), 1);
  ASSERT_GE(mGraphics->GetMouseCapture(), 0);
  CloseView();
  EXPECT_EQ(CountOf(Call::kEndEdit), 1);
  EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
  // The button comes up only after the view is gone. This late release must not end the edit a
  // second time.
  mHost->Release(1);
  Pump(30);
  EXPECT_EQ(CountOf(Call::kEndEdit), 1);
}

TEST_F(EditorInputTest, WheelOverTheKnobStepsTheGainOneHostEditPerStep) {
  mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
  // X reports the wheel as buttons: 4 is a step up, 5 a step down.
  mHost->Click(CentreX(mKnob), CentreY(mKnob), 4);
  Pump(60);
  const double up = GainDb();
  EXPECT_GT(up, 0.0);
  // Two steps down after one up, so the gain has to pass its start and end below 0 dB.
  mHost->Click(CentreX(mKnob), CentreY(mKnob), 5);
  mHost->Click(CentreX(mKnob), CentreY(mKnob), 5);
  Pump(60);
  EXPECT_LT(GainDb(), 0.0);
  const std::vector<Call> step = {Call::kBeginEdit, Call::kPerformEdit, Call::kEndEdit};
  std::vector<Call> calls;
  for (const auto& event : mHandler->Events()) calls.push_back(event.call);
  EXPECT_EQ(calls, (std::vector<Call>{step[0], step[1], step[2], step[0], step[1], step[2], step[0], step[1],
                                      step[2]}));
}

TEST_F(EditorInputTest, RightClickOnTheKnobOpensTheHostsMenuAtTheClickInDevicePixels) {
  const float scales[] = {1.0f, 2.0f};
  for (float scale : scales) {
    IPlugViewContentScaleSupport* support = nullptr;
    ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&support)),
              kResultOk);
    support->setContentScaleFactor(scale);
    // queryInterface added a reference for the caller, which is given back here.
    support->release();
    Pump(100);
    // The handler keeps the menus of the earlier scale too, so only the growth by one counts.
    const size_t menusBefore = mHandler->Menus().size();
    const int ps = static_cast<int>(scale);
    // The knob's rectangle stays in unscaled editor units while the host's clicks are device
    // pixels: at scale 2 a centre of (50, 40) is clicked at (100, 80). The cast to int is exact
    // for the whole scales used here.
    const int deviceX = CentreX(mKnob) * ps, deviceY = CentreY(mKnob) * ps;
    mHost->Click(deviceX, deviceY, 3);
    Pump(80);
    const std::vector<cvmtest::RecordingContextMenu*> menus = mHandler->Menus();
    ASSERT_EQ(menus.size(), menusBefore + 1) << scale;
    EXPECT_EQ(menus.back()->PopupCount(), 1) << scale;
    EXPECT_EQ(menus.back()->PopupX(), deviceX) << scale;
    EXPECT_EQ(menus.back()->PopupY(), deviceY) << scale;
  }
}

TEST_F(EditorInputTest, KeysReachTheControlUnderTheMouse) {
  InputRecorder* recorder = new InputRecorder(mPlug, IRECT(0, 0, 40, 40), true);
  mGraphics->AttachControl(recorder);
  mHost->MoveMouse(20, 20);
  // The X server sends keys to the focused window; the pointer's place only decides which control
  // gets them.
  mHost->FocusChild();
  Pump(30);
  mHost->KeyTap(XK_a);
  mHost->KeyTap(XK_space);
  mHost->KeyTap(XK_7);
  mHost->KeyTap(XK_Tab);  // back to the host, never to a control
  mHost->KeyDown(XK_Shift_L);
  mHost->KeyUp(XK_Shift_L);
  Pump(60);
  // Six keys went in and five records come out: a, space, 7, and Shift twice, once down and once
  // up. Tab is the one left out.
  ASSERT_EQ(recorder->mKeys.size(), 5u);
  // Keys arrive in the editor's own numbering, not as characters: space is 0, 7 is 12, a is 15.
  EXPECT_EQ(recorder->mKeys[0].key, 15);
  EXPECT_TRUE(recorder->mKeys[0].mod.L);
  EXPECT_EQ(recorder->mKeys[1].key, 0);
  EXPECT_EQ(recorder->mKeys[2].key, 12);
  // Shift has no number of its own and comes as -1. Its release arrives through OnKeyDown as well,
  // so only the S flag tells the two apart.
  EXPECT_EQ(recorder->mKeys[3].key, -1);
  EXPECT_TRUE(recorder->mKeys[3].mod.S);
  EXPECT_EQ(recorder->mKeys[4].key, -1);
  EXPECT_FALSE(recorder->mKeys[4].mod.S);
}

TEST_F(EditorInputTest, HostKeysAreRoutedLikeXKeys) {
  InputRecorder* recorder = new InputRecorder(mPlug, IRECT(0, 0, 40, 40), false);
  mGraphics->AttachControl(recorder);
  mHost->MoveMouse(20, 20);
  Pump(30);
  const int16 kCommand = 1 << 2, kVirtualTab = 2;
  // The control declines: the host keeps the key.
  EXPECT_EQ(mView->onKeyDown('Z', 0, kCommand), kResultFalse);
  EXPECT_EQ(mView->onKeyDown('\t', kVirtualTab, 0), kResultFalse);
  // Both calls were answered alike, but for different reasons: Z was offered to the recorder and
  // declined, Tab was never offered, so there is one record.
  ASSERT_EQ(recorder->mKeys.size(), 1u);
  // Letters are numbered in a row from a = 15, so Z is 15 + 25 = 40.
  EXPECT_EQ(recorder->mKeys[0].key, 40);
  EXPECT_TRUE(recorder->mKeys[0].mod.R);
  EXPECT_TRUE(recorder->mKeys[0].mod.Cmd);
}

TEST_F(EditorInputTest, TypedValueInTheCaptionsPromptSetsTheGain) {
  OpenCaptionPrompt();
  const ITextEntry* entry = Cocoa()->GetTextEntry();
  ASSERT_NE(entry, nullptr);
  // The field is drawn in the caption's text-entry colours: its background
  // inside, its foreground on the border.
  const IText& style = FindControl<ICaptionControl>()->GetText();
  // Packs a colour as 0xRRGGBB, the form of the window's pixels; red 255 alone becomes 0xFF0000.
  // Alpha is left out.
  auto rgb = [](const IColor& c) { return static_cast<unsigned>(c.R << 16 | c.G << 8 | c.B); };
  const IRECT field = entry->GetRECT();
  const std::vector<unsigned> pixels = WindowPixels();
  // The pixels lie row after row, 454 to a row, so the index is y * 454 + x. One pixel in and two
  // down is past the border.
  EXPECT_EQ(pixels[(field.T + 2) * 454 + field.L + 1], rgb(style.mTextEntryBGColor));
  EXPECT_EQ(pixels[field.T * 454 + field.L], rgb(style.mTextEntryFGColor));
  mHandler->Clear();
  Type("-6");
  // Return commits the text and closes the entry, so the pointer fetched above must not be used
  // from here on.
  mHost->KeyTap(XK_Return);
  Pump(80);
  EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(GainDb(), -6.0);
  EXPECT_EQ(CountOf(Call::kBeginEdit), 1);
  EXPECT_EQ(CountOf(Call::kPerformEdit), 1);
  EXPECT_EQ(CountOf(Call::kEndEdit), 1);
}

TEST_F(EditorInputTest, PromptTakesTypedCharactersBeyondAsciiAsUtf8) {
  // The keysym is what is typed, utf8 what the field must hold for it. A Unicode keysym is the
  // code point with 0x01000000 set.
  struct Case {
    unsigned long keysym;
    const char* utf8;
  };
  // Latin-1, a keysym of its own outside Latin-1, a legacy Cyrillic keysym, a Unicode keysym.
  const Case cases[] = {
      {XK_eacute, "é"}, {XK_EuroSign, "€"}, {XK_Cyrillic_de, "д"}, {0x01000000 | 0x4E2D, "中"}};
  for (const Case& c : cases) {
    Pump(450);
    OpenCaptionPrompt();
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr) << c.utf8;
    mHost->TypeKeysym(c.keysym);
    // Typed twice, so the field must append the second character whole: é makes four bytes in all,
    // 中 six.
    mHost->TypeKeysym(c.keysym);
    Pump(50);
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr) << c.utf8;
    EXPECT_EQ(std::string(Cocoa()->GetTextEntry()->GetString()), std::string(c.utf8) + c.utf8);
    mHost->KeyTap(XK_Escape);
    Pump(50);
  }
}

TEST_F(EditorInputTest, PromptThatDoesNotParseOrIsCancelledChangesNothing) {
  struct Case {
    const char* typed;
    unsigned long finish;  // a key, or 0 for a click elsewhere
  };
  // The first text is no number; the other two would parse, but are given up by Escape and by a
  // click outside the field.
  const Case cases[] = {{"abc", XK_Return}, {"-6", XK_Escape}, {"-6", 0}};
  for (const Case& c : cases) {
    // Far enough apart that two clicks on the caption never make a double click.
    Pump(450);
    OpenCaptionPrompt();
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr) << c.typed;
    mHandler->Clear();
    Type(c.typed);
    if (c.finish) {
      mHost->KeyTap(c.finish);
    } else {
      mHost->Click(5, 200);
    }
    Pump(80);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr) << c.typed;
    EXPECT_DOUBLE_EQ(GainDb(), 0.0) << c.typed;
    // The gain is 0 dB before and after, so this count is what shows that no change was sent to
    // the host at all.
    EXPECT_EQ(CountOf(Call::kPerformEdit), 0) << c.typed;
  }
}

TEST_F(EditorInputTest, HelpButtonOpensTheManualWithTheDesktopOpener) {
  IHelpButtonControl* help = FindControl<IHelpButtonControl>();
  ASSERT_NE(help, nullptr);
  // A stand-in opener, first on PATH, records its argument; it writes the
  // record whole, under another name first, so that no half is ever read.
  TempFolder folder("cvm-opener");
  ASSERT_FALSE(folder.Path().empty());
  const std::string record = folder.Path("opened.txt");
  folder.Write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + record + ".part\" && mv \"" + record +
                               ".part\" \"" + record + "\"\n");
  // The search along PATH takes only files that may be executed.
  chmod(folder.Path("xdg-open").c_str(), 0755);
  // Copied into a string first, because setenv may invalidate the pointer that getenv returned.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (folder.Path() + ":" + oldPath).c_str(), 1);

  mHost->Click(CentreX(help->GetRECT()), CentreY(help->GetRECT()));
  std::string opened;
  // The opener is a process of its own and finishes in its own time. The loop ends with the first
  // text read, or after 100 rounds of 20 ms, about two seconds.
  for (int i = 0; i < 100 && opened.empty(); ++i) {
    Pump(20);
    opened = folder.Read("opened.txt");
  }
  // PATH belongs to the whole process, so it is put back before the check, for the tests that
  // follow.
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(opened, std::string(CVM_BUNDLE_PATH) + "/Contents/Resources/CV-Murrel_manual-EN.pdf");
}
