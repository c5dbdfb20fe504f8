// The message box with the real zenity on the X server, answered with
// synthetic keys as a user would, also in a host that reaps its children.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/os/DesktopMessageBox.h"
#include "tests/editor/onscreen/X11TestHost.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

namespace {

class ZenityMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mHost.reset(new X11TestHost(100, 100));
    ASSERT_TRUE(mHost->IsOpen()) << "no X display (run under xvfb-run)";
    ASSERT_EQ(access("/usr/bin/zenity", X_OK), 0)
        << "zenity is not installed (tools/install-deps.sh --tests)";
    unsetenv("XDG_CURRENT_DESKTOP");
    // No accessibility bus on a bare X server: GTK would wait for it.
    setenv("NO_AT_BRIDGE", "1", 1);
  }

  // Shows the box, presses keys in it and answers what it gave, or nothing
  // when it never came up or hung (then closed with Escape).
  std::optional<MessageBoxAnswer> Answer(MessageBoxButtons buttons, const std::vector<unsigned long>& keys) {
    std::future<MessageBoxAnswer> answer = std::async(std::launch::async, [buttons] {
      return ShowDesktopMessageBox("Reset the gain?", "CV Murrel", buttons);
    });
    if (!WaitForBox()) {
      answer.wait();
      return std::nullopt;
    }
    for (unsigned long key : keys) {
      mHost->KeyTap(key);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (answer.wait_for(std::chrono::seconds(15)) == std::future_status::ready) return answer.get();
    mHost->KeyTap(XK_Escape);
    answer.wait();
    return std::nullopt;
  }

  std::unique_ptr<X11TestHost> mHost;

 private:
  // True once the box is up and has the keyboard.
  bool WaitForBox() {
    for (int tries = 0; tries < 300; ++tries) {
      if (unsigned long window = mHost->FindTopLevel("Zenity")) {
        // Let GTK finish laying out and focusing its first button.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return mHost->Focus(window);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(ZenityMessageBoxTest, TheButtonPressedIsTheAnswer) {
  const struct {
    MessageBoxButtons buttons;
    std::vector<unsigned long> keys;
    MessageBoxAnswer answer;
  } cases[] = {
      {MessageBoxButtons::kYesNo, {XK_Return}, MessageBoxAnswer::kYes},
      {MessageBoxButtons::kYesNoCancel, {XK_Tab, XK_Return}, MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, {XK_Escape}, MessageBoxAnswer::kCancel},
  };
  for (const auto& c : cases) EXPECT_EQ(Answer(c.buttons, c.keys), c.answer);
}

TEST_F(ZenityMessageBoxTest, YesStaysYesInAHostThatIgnoresItsChildren) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGCHLD, &ignore, &previous);
  EXPECT_EQ(Answer(MessageBoxButtons::kYesNo, {XK_Return}), MessageBoxAnswer::kYes);
  sigaction(SIGCHLD, &previous, nullptr);
}

}  // namespace
