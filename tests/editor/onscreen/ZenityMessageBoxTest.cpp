// The message box with the real zenity on the X server, answered with
// synthetic keys as a user would, also in a host that reaps its children.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/os/DesktopMessageBox.h"
#include "tests/editor/onscreen/ZenityFixture.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

namespace {

class ZenityMessageBoxTest : public ZenityFixture {
 protected:
  // Shows the box, presses keys in it and answers what it gave, or nothing
  // when it never came up or hung (then closed with Escape).
  std::optional<MessageBoxAnswer> Answer(MessageBoxButtons buttons, const std::vector<unsigned long>& keys) {
    std::future<MessageBoxAnswer> answer = std::async(std::launch::async, [buttons] {
      return ShowDesktopMessageBox("Reset the gain?", "CV Murrel", buttons);
    });
    if (!WaitForZenity()) {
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
