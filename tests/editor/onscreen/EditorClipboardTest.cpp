// The editor reads the desktop's clipboard on a real X server: from another
// client that owns it, and within a bounded time when nobody answers.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/os/X11Clipboard.h"
#include "tests/editor/onscreen/OnScreenFixture.h"

// After the test framework, whose names Xlib's macros (None, Bool) would break.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr const char* kText =
    "Gain \xE2\x88\x92"
    "6 dB; 'quoted' \"twice\" -n \xC3\xBC";

enum class EOwner { kUtf8, kLatin1Only };

// How the owner answers: in which targets, how late, how often.
struct OwnerManner {
  EOwner speaks = EOwner::kUtf8;
  int firstDelayMs = 0;  // before it answers the first request
  int delayMs = 0;       // before it answers every request
  bool answersTwice = false;
  bool numbersItsTexts = false;  // hands over "reply <n>" for its n-th request
  int handovers = 1;             // texts handed over before it lets go
};

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Another X client, in a child process of its own: it takes the clipboard and
// answers the conversion requests until it has handed over the text as many
// times as it should. Answers to a requestor that is gone fail quietly.
pid_t StartClipboardOwner(const OwnerManner& manner, const std::string& text) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  Display* display = XOpenDisplay(nullptr);
  if (!display) _exit(2);
  XSetErrorHandler(IgnoreXErrors);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  XSync(display, False);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int requests = 0, served = 0;
  while (served < manner.handovers && std::chrono::steady_clock::now() < until) {
    if (!XPending(display)) {
      usleep(1000);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != SelectionRequest) continue;
    ++requests;
    usleep(1000 * (manner.delayMs + (requests == 1 ? manner.firstDelayMs : 0)));
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.time = request.time;
    answer.xselection.property = None;
    const bool takes = manner.speaks == EOwner::kUtf8 ? request.target == utf8 : request.target == XA_STRING;
    if (takes) {
      const std::string handed = manner.numbersItsTexts ? "reply " + std::to_string(requests) : text;
      XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(handed.data()), static_cast<int>(handed.size()));
      answer.xselection.property = request.property;
      ++served;
    }
    for (int sent = 0; sent < (manner.answersTwice ? 2 : 1); ++sent)
      XSendEvent(display, request.requestor, False, NoEventMask, &answer);
    XSync(display, False);
  }
  XCloseDisplay(display);
  _exit(served >= manner.handovers ? 0 : 1);
}

class EditorClipboardTest : public OnScreenFixture {
 protected:
  void SetUp() override {
    OnScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenView());
    mClipboard = XInternAtom(mHost->GetDisplay(), "CLIPBOARD", False);
  }

  // Waits until a client owns the clipboard.
  bool OwnedWithin(int milliseconds) {
    for (int i = 0; i < milliseconds; i += 10) {
      if (XGetSelectionOwner(mHost->GetDisplay(), mClipboard) != None) return true;
      usleep(10000);
    }
    return false;
  }

  // The child's exit status: 0 once it handed the text over.
  static int Finished(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The time GetTextFromClipboard takes, and its answer.
  long long TimedRead(WDL_String* pText, bool* pOk) {
    const auto start = std::chrono::steady_clock::now();
    *pOk = mGraphics->GetTextFromClipboard(pText);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
  }

  Atom mClipboard = None;
};

TEST_F(EditorClipboardTest, TextComesFromTheClientThatOwnsTheClipboard) {
  const struct {
    EOwner owner;
    std::string offered;
    std::string expected;
  } cases[] = {{EOwner::kUtf8, kText, kText},
               // Latin-1 only: "Gain 6 dB ü" arrives as UTF-8.
               {EOwner::kLatin1Only, "Gain 6 dB \xFC", "Gain 6 dB \xC3\xBC"}};
  for (const auto& c : cases) {
    const pid_t owner = StartClipboardOwner({c.owner}, c.offered);
    ASSERT_GT(owner, 0);
    ASSERT_TRUE(OwnedWithin(3000));
    WDL_String text("old");
    bool ok = false;
    TimedRead(&text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(text.Get()), c.expected);
    EXPECT_EQ(Finished(owner), 0);
  }
}

TEST_F(EditorClipboardTest, NobodyOwningTheClipboardAnswersFalseAtOnce) {
  XSetSelectionOwner(mHost->GetDisplay(), mClipboard, None, CurrentTime);
  XSync(mHost->GetDisplay(), False);
  WDL_String text("kept");
  bool ok = true;
  EXPECT_LT(TimedRead(&text, &ok), 100);
  EXPECT_FALSE(ok);
  EXPECT_STREQ(text.Get(), "kept");
}

TEST_F(EditorClipboardTest, AnOwnerThatNeverAnswersIsWaitedForABoundedTime) {
  // The host's connection takes the clipboard and is not read while the editor waits.
  XSetSelectionOwner(mHost->GetDisplay(), mClipboard, mHost->GetParent(), CurrentTime);
  XSync(mHost->GetDisplay(), False);
  WDL_String text("kept");
  bool ok = true;
  const long long elapsed = TimedRead(&text, &ok);
  EXPECT_FALSE(ok);
  EXPECT_STREQ(text.Get(), "kept");
  EXPECT_GE(elapsed, kClipboardWaitMs - 50);
  EXPECT_LT(elapsed, kClipboardWaitMs + 500);
  XSetSelectionOwner(mHost->GetDisplay(), mClipboard, None, CurrentTime);
  XSync(mHost->GetDisplay(), False);
}

TEST_F(EditorClipboardTest, EachReadTakesTheAnswerToItsOwnRequest) {
  const struct {
    const char* name;
    OwnerManner manner;
    std::vector<std::string> expected;  // per read, "" for none
  } cases[] = {
      // The first answer comes after the read gave up on it.
      {"late", {EOwner::kUtf8, kClipboardWaitMs + 300, 0, false, true, 3}, {"", "reply 2", "reply 3"}},
      {"twice", {EOwner::kUtf8, 0, 0, true, true, 3}, {"reply 1", "reply 2", "reply 3"}},
  };
  for (const auto& c : cases) {
    const pid_t owner = StartClipboardOwner(c.manner, "");
    ASSERT_GT(owner, 0);
    ASSERT_TRUE(OwnedWithin(3000));
    for (size_t read = 0; read < c.expected.size(); ++read) {
      WDL_String text("kept");
      bool ok = false;
      TimedRead(&text, &ok);
      EXPECT_EQ(ok, !c.expected[read].empty()) << c.name << " read " << read + 1;
      EXPECT_EQ(std::string(text.Get()), c.expected[read].empty() ? "kept" : c.expected[read])
          << c.name << " read " << read + 1;
    }
    EXPECT_EQ(Finished(owner), 0) << c.name;
  }
}

TEST_F(EditorClipboardTest, TheLatin1FallbackKeepsWithinTheBoundOfTheRead) {
  // Each answer alone is in time, the two together are not.
  const pid_t owner = StartClipboardOwner({EOwner::kLatin1Only, 0, kClipboardWaitMs * 9 / 10}, "late");
  ASSERT_GT(owner, 0);
  ASSERT_TRUE(OwnedWithin(3000));
  WDL_String text("kept");
  bool ok = true;
  const long long elapsed = TimedRead(&text, &ok);
  EXPECT_FALSE(ok);
  EXPECT_STREQ(text.Get(), "kept");
  EXPECT_LT(elapsed, kClipboardWaitMs + 500);
  EXPECT_EQ(Finished(owner), 0);
}

}  // namespace
