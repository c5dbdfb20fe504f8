// A hostile user at the editor's controls and at the dialogs they start.

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/iplug/IKitControls.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// A button that shows a message box on every press.
class MessageBoxButton : public IControl {
 public:
  MessageBoxButton(IPlugBase* plug, const IRECT& rect) : IControl(plug, &rect) {}
  void OnMouseDown(int, int, IMouseMod*) override {
    // The box is opened from inside the press handler, so the press is still being handled while
    // the dialog is up.
    mPlug->GetGUI()->ShowMessageBox("Sure?", "Murrel", IGraphics::kMB_OK);
  }
  bool Draw(IGraphics*) override { return true; }
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
};

}  // namespace

class HostileControlsTest : public OpenEditorFixture {};

// Each dialog start appends one line to the file "runs". Two more clicks land on the same button
// while the dialog is open, so a click that got through would leave a second line there.
TEST_F(HostileControlsTest, ClicksOnTheEditorWhileADialogIsOpenAreDropped) {
  struct Case {
    const char* what;
    std::function<IControl*(const IRECT&)> make;
  };
  IBitmap none;
  const Case cases[] = {
      {"file chooser",
       [&](const IRECT& r) { return new IFileSelectorControl(mPlug, &r, 0, &none, kFileOpen, "/tmp", ""); }},
      {"message box", [&](const IRECT& r) { return new MessageBoxButton(mPlug, r); }},
  };
  // The stand-in dialog counts its runs and stays open until the user is done.
  TempFolder folder("cvm-dialog");
  // The wait gives up after 200 rounds of 0.05 s, about 10 seconds, so the script ends even if
  // "done" never appears.
  folder.Write("zenity",
               "#!/bin/sh\n"
               "dir=$(/usr/bin/dirname \"$0\")\n"
               "echo run >> \"$dir/runs\"\n"
               "i=0\n"
               "while [ ! -e \"$dir/done\" ] && [ $i -lt 200 ]; do /usr/bin/sleep 0.05; i=$((i+1)); done\n"
               "printf '%s\\n' \"$dir/chosen.txt\"\n");
  chmod(folder.Path("zenity").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (folder.Path() + ":" + oldPath).c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  const IRECT place(0, 0, 40, 40);
  for (const Case& c : cases) {
    IControl* button = c.make(place);
    mGraphics->AttachControl(button);
    // Both markers must go before each case: an old "runs" would start the user's clicks too early
    // and spoil the count, an old "done" would end the dialog at once.
    std::remove(folder.Path("runs").c_str());
    std::remove(folder.Path("done").c_str());
    Pump(450);
    mHandler->Clear();
    // The host's loop is held by the dialog: the user clicks from elsewhere.
    std::thread user([&] {
      // Waits at most 250 times 20 ms, 5 seconds, and then goes on regardless, so "done" is
      // written in either case.
      for (int i = 0; i < 250 && !folder.Exists("runs"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
        mHost->Click(20, 20);
      }
      folder.Write("done", "");
    });
    mHost->Click(20, 20);
    Pump(100);
    // Once the thread has ended, all clicks are sent. The pump after it handles any still queued,
    // and a dialog opened that late finds "done" present, ends quickly and is still counted.
    user.join();
    Pump(300);
    EXPECT_EQ(folder.Read("runs"), "run\n") << c.what;
    // The press that opened the dialog still ends with its release.
    EXPECT_EQ(mGraphics->GetMouseCapture(), -1) << c.what;
    EXPECT_EQ(CountOf(Call::kBeginEdit), CountOf(Call::kEndEdit)) << c.what;
    mGraphics->DetachControl(button);
    delete button;
  }
  setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(HostileControlsTest, ButtonsMixedDuringAKnobDragLeaveEveryEditEnded) {
  struct Step {
    bool press;
    // X button numbers: 1 left, 2 middle, 3 right, 4 to 7 the wheel, 8 back.
    int button;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"right press inside a drag", {{true, 1}, {true, 3}, {false, 1}, {false, 3}}},
      {"right release last", {{true, 1}, {true, 3}, {false, 3}, {false, 1}}},
      {"middle and back inside a drag",
       {{true, 1}, {true, 2}, {true, 8}, {false, 1}, {false, 8}, {false, 2}}},
      {"wheel inside a drag", {{true, 1}, {true, 4}, {false, 4}, {true, 7}, {false, 7}, {false, 1}}},
      {"left press inside a right press", {{true, 3}, {true, 1}, {false, 3}, {false, 1}}},
  };
  const int x = CentreX(mKnob), y = CentreY(mKnob);
  for (const Case& c : cases) {
    Pump(450);
    mHandler->Clear();
    mHost->MoveMouse(x, y);
    int moved = 0;
    for (const Step& step : c.steps) {
      if (step.press)
        mHost->Press(step.button);
      else
        mHost->Release(step.button);
      Pump(20);
      // The pointer climbs 5 pixels after every step, releases included, so a four-step case ends
      // 20 pixels above the centre and a drag left running would go on editing.
      mHost->MoveMouse(x, y - (moved += 5));
      Pump(20);
    }
    Pump(80);
    EXPECT_EQ(CountOf(Call::kBeginEdit), CountOf(Call::kEndEdit)) << c.what;
    EXPECT_EQ(mGraphics->GetMouseCapture(), -1) << c.what;
    EXPECT_FALSE(std::isnan(GainDb())) << c.what;
  }
}

TEST_F(HostileControlsTest, AWheelFloodStopsAtTheEndsOfTheRange) {
  const int x = CentreX(mKnob), y = CentreY(mKnob);
  mHost->MoveMouse(x, y);
  // One notch is 1.2 dB, so 100 notches cross the whole range of 120 dB and 3000 push far past its
  // end.
  for (int i = 0; i < 3000; ++i) mHost->Click(x, y, 4);
  Pump(500);
  EXPECT_DOUBLE_EQ(GainDb(), 60.0);
  for (int i = 0; i < 3000; ++i) mHost->Click(x, y, 5);
  Pump(500);
  EXPECT_DOUBLE_EQ(GainDb(), -60.0);
  EXPECT_EQ(CountOf(Call::kBeginEdit), CountOf(Call::kEndEdit));
  mHandler->Clear();
  mHost->Click(x, y, 4);
  Pump(50);
  // A single notch up from -60 gives -58.8 at once: the surplus notches at the bottom were not
  // stored up to be undone first.
  EXPECT_NEAR(GainDb(), -58.8, 1e-9);
}
