#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/os/DesktopMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInProgram.h"

namespace {

// Text and caption that a shell, an option parser or markup would change.
constexpr const char* kText = "-n Gain is 'high'; \"really\" <b>$(rm -rf ~)</b> & more";
// Starts like an option on purpose: it has to arrive inside one argument, as "--title=--title CV
// Murrel; `id`", with the backticks not run.
constexpr const char* kCaption = "--title CV Murrel; `id`";

class DesktopMessageBoxTest : public ::testing::Test {
 protected:
  // Keeps a dialog program installed on the machine from being found, which would open a real box
  // and wait for a person.
  void SetUp() override { mPrograms.HideOthers(); }

  // Without this the desktop on which the tests run would decide which program is tried first.
  // Tests for KDE put their own value over it for the length of the test body.
  ScopedEnv mDesktop{"XDG_CURRENT_DESKTOP", nullptr};
  StandInPrograms mPrograms;
};

TEST_F(DesktopMessageBoxTest, ZenityGetsTextAndCaptionAsArgumentsOfTheirOwnUnchanged) {
  // The lists start with the program's own name and are compared whole, so a missing, additional
  // or reordered argument fails. With --switch zenity drops its standard buttons, and the extra
  // buttons become the whole choice.
  const struct {
    MessageBoxButtons buttons;
    std::vector<std::string> args;
  } cases[] = {
      {MessageBoxButtons::kOk,
       {"zenity", "--info", "--no-markup", std::string("--title=") + kCaption,
        std::string("--text=") + kText}},
      {MessageBoxButtons::kOkCancel,
       {"zenity", "--question", "--no-markup", std::string("--title=") + kCaption,
        std::string("--text=") + kText, "--switch", "--extra-button=OK", "--extra-button=Cancel"}},
      {MessageBoxButtons::kYesNoCancel,
       {"zenity", "--question", "--no-markup", std::string("--title=") + kCaption,
        std::string("--text=") + kText, "--switch", "--extra-button=Yes", "--extra-button=No",
        "--extra-button=Cancel"}},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("zenity", "");
    ShowDesktopMessageBox(kText, kCaption, c.buttons);
    EXPECT_EQ(mPrograms.ArgsOf("zenity"), c.args);
  }
}

// zenity prints the label of the button pressed and exits 1; closing the box
// prints nothing.
TEST_F(DesktopMessageBoxTest, TheButtonPressedIsTheAnswer) {
  // A box with only OK answers kOk whatever the status. For the others the printed label decides,
  // and it must match in full: "Yes please" is not Yes. Without a match the answer is kNo for
  // Yes/No and kCancel where the box has a Cancel button.
  const struct {
    MessageBoxButtons buttons;
    int status;
    const char* output;
    MessageBoxAnswer answer;
  } cases[] = {
      {MessageBoxButtons::kOk, 0, "", MessageBoxAnswer::kOk},
      {MessageBoxButtons::kOk, 1, "", MessageBoxAnswer::kOk},
      {MessageBoxButtons::kOkCancel, 1, "OK\n", MessageBoxAnswer::kOk},
      {MessageBoxButtons::kOkCancel, 1, "Cancel\n", MessageBoxAnswer::kCancel},
      {MessageBoxButtons::kYesNo, 1, "Yes\n", MessageBoxAnswer::kYes},
      {MessageBoxButtons::kYesNo, 1, "No\n", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, 1, "Yes\n", MessageBoxAnswer::kYes},
      {MessageBoxButtons::kYesNoCancel, 1, "No\n", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, 1, "Cancel\n", MessageBoxAnswer::kCancel},
      {MessageBoxButtons::kRetryCancel, 1, "Retry\n", MessageBoxAnswer::kRetry},
      {MessageBoxButtons::kRetryCancel, 1, "Cancel\n", MessageBoxAnswer::kCancel},
      // Closed, or a label that is not one of the box's: the answer backs out.
      {MessageBoxButtons::kYesNo, 1, "", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kOkCancel, 0, "", MessageBoxAnswer::kCancel},
      {MessageBoxButtons::kYesNo, 1, "Retry\n", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNo, 1, "Yes please\n", MessageBoxAnswer::kNo},
      // Errors and time-outs back out.
      {MessageBoxButtons::kYesNo, 5, "", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, 255, "", MessageBoxAnswer::kCancel},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("zenity", c.output, c.status);
    EXPECT_EQ(ShowDesktopMessageBox("Sure?", "CV Murrel", c.buttons), c.answer)
        << "buttons " << static_cast<int>(c.buttons) << " status " << c.status << " output " << c.output;
  }
}

// Runs as a signal handler, so it calls only waitpid, which is allowed there, and puts errno back
// for the code it interrupted.
void ReapEveryChild(int) {
  const int savedErrno = errno;
  // Signals of one kind merge while pending, so one SIGCHLD may stand for several ended children.
  // The loop takes them until waitpid gives 0 (the rest still run) or -1 (none is left).
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  errno = savedErrno;
}

// A host that takes its children's exit statuses itself: a SIGCHLD handler
// that reaps them all, or SIGCHLD ignored. Its own disposition comes back after.
class ReapingHost {
 public:
  // No flags are set, so SA_RESTART is off and a blocking call in the code under test may return
  // with EINTR when the handler runs. With SIG_IGN there is no handler, but the kernel discards
  // the children's statuses, and waiting for one ends in ECHILD.
  explicit ReapingHost(void (*handler)(int)) {
    struct sigaction reaping {};
    reaping.sa_handler = handler;
    sigemptyset(&reaping.sa_mask);
    sigaction(SIGCHLD, &reaping, &mPrevious);
  }
  ~ReapingHost() { sigaction(SIGCHLD, &mPrevious, nullptr); }
  // A copy would restore the saved disposition a second time, possibly while the first object is
  // still meant to be in force.
  ReapingHost(const ReapingHost&) = delete;
  ReapingHost& operator=(const ReapingHost&) = delete;

 private:
  struct sigaction mPrevious {};
};

TEST_F(DesktopMessageBoxTest, TheAnswerSurvivesAHostThatReapsItsChildren) {
  void (*const hosts[])(int) = {ReapEveryChild, SIG_IGN};
  for (auto host : hosts) {
    // Lives for one round of the loop, so the former disposition is back before the next host is
    // set up.
    ReapingHost reaping(host);
    // The expected answers all differ from the one that box backs out with. A reply lost with the
    // exit status would therefore show: Yes/No would give kNo instead of kYes.
    const struct {
      MessageBoxButtons buttons;
      const char* output;
      MessageBoxAnswer answer;
    } cases[] = {{MessageBoxButtons::kYesNo, "Yes\n", MessageBoxAnswer::kYes},
                 {MessageBoxButtons::kYesNoCancel, "No\n", MessageBoxAnswer::kNo},
                 {MessageBoxButtons::kOkCancel, "OK\n", MessageBoxAnswer::kOk},
                 {MessageBoxButtons::kRetryCancel, "Retry\n", MessageBoxAnswer::kRetry}};
    for (const auto& c : cases) {
      mPrograms.AddRecording("zenity", c.output, 1);
      EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, c.buttons), c.answer)
          << (host == SIG_IGN ? "SIGCHLD ignored" : "reaping handler") << ", " << c.output;
    }
  }
}

// kdialog answers by its exit status alone.
TEST_F(DesktopMessageBoxTest, KdialogsAnswerSurvivesAHostThatReapsItsChildren) {
  // Destroyed at the end of the test body, before the fixture's own override, so the two are
  // undone in reverse order.
  ScopedEnv kde("XDG_CURRENT_DESKTOP", "KDE");
  void (*const hosts[])(int) = {ReapEveryChild, SIG_IGN};
  for (auto host : hosts) {
    ReapingHost reaping(host);
    // There is no printed label to fall back on here, so the real status has to get through
    // although the host takes it or discards it. Three cases expect something other than backing
    // out; status 2 expects kCancel, which is also the answer of a failed box.
    const struct {
      MessageBoxButtons buttons;
      int status;
      MessageBoxAnswer answer;
    } cases[] = {{MessageBoxButtons::kYesNo, 0, MessageBoxAnswer::kYes},
                 {MessageBoxButtons::kYesNoCancel, 1, MessageBoxAnswer::kNo},
                 {MessageBoxButtons::kYesNoCancel, 2, MessageBoxAnswer::kCancel},
                 {MessageBoxButtons::kRetryCancel, 0, MessageBoxAnswer::kRetry}};
    for (const auto& c : cases) {
      mPrograms.AddRecording("kdialog", "", c.status);
      EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, c.buttons), c.answer)
          << (host == SIG_IGN ? "SIGCHLD ignored" : "reaping handler") << ", status " << c.status;
    }
  }
}

TEST_F(DesktopMessageBoxTest, WithoutKdialogZenityAnswersOnKdeAlsoInAHostThatReapsItsChildren) {
  ScopedEnv kde("XDG_CURRENT_DESKTOP", "KDE");
  mPrograms.AddRecording("zenity", "Yes\n", 1);
  // SIG_DFL is the ordinary host, for comparison: if it fails too, the fault is in the change of
  // program and not in the reaping.
  void (*const hosts[])(int) = {SIG_DFL, ReapEveryChild, SIG_IGN};
  for (auto host : hosts) {
    ReapingHost reaping(host);
    EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, MessageBoxButtons::kYesNo), MessageBoxAnswer::kYes);
  }
}

TEST_F(DesktopMessageBoxTest, KdialogComesFirstOnKdeAndAnswersByItsStatus) {
  ScopedEnv kde("XDG_CURRENT_DESKTOP", "KDE");
  // zenity is present as well, so the order is really tested; the last check of this test expects
  // that it was never run.
  mPrograms.AddRecording("zenity", "");
  // Status 0 means the first button, 1 the second and 2 the third. Retry/Cancel is a yes/no box
  // with other labels, so status 0 there means kRetry and not kYes.
  const struct {
    MessageBoxButtons buttons;
    int status;
    std::vector<std::string> args;
    MessageBoxAnswer answer;
  } cases[] = {
      {MessageBoxButtons::kOk,
       0,
       {"kdialog", std::string("--title=") + kCaption, std::string("--msgbox=") + kText},
       MessageBoxAnswer::kOk},
      {MessageBoxButtons::kRetryCancel,
       0,
       {"kdialog", std::string("--title=") + kCaption, std::string("--yesno=") + kText, "--yes-label=Retry",
        "--no-label=Cancel"},
       MessageBoxAnswer::kRetry},
      {MessageBoxButtons::kYesNoCancel,
       1,
       {"kdialog", std::string("--title=") + kCaption, std::string("--yesnocancel=") + kText},
       MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel,
       2,
       {"kdialog", std::string("--title=") + kCaption, std::string("--yesnocancel=") + kText},
       MessageBoxAnswer::kCancel},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("kdialog", "", c.status);
    EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, c.buttons), c.answer);
    EXPECT_EQ(mPrograms.ArgsOf("kdialog"), c.args);
  }
  EXPECT_TRUE(mPrograms.ArgsOf("zenity").empty());
}

TEST_F(DesktopMessageBoxTest, WithoutADialogProgramTheAnswerBacksOut) {
  // Nothing is installed, so neither program can be started. Each kind has its own way out: kOk
  // where OK is the only button, kNo for Yes/No, and kCancel for the three with a Cancel button.
  const struct {
    MessageBoxButtons buttons;
    MessageBoxAnswer answer;
  } cases[] = {{MessageBoxButtons::kOk, MessageBoxAnswer::kOk},
               {MessageBoxButtons::kOkCancel, MessageBoxAnswer::kCancel},
               {MessageBoxButtons::kYesNo, MessageBoxAnswer::kNo},
               {MessageBoxButtons::kYesNoCancel, MessageBoxAnswer::kCancel},
               {MessageBoxButtons::kRetryCancel, MessageBoxAnswer::kCancel}};
  for (const auto& c : cases) EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, c.buttons), c.answer);
}

TEST_F(DesktopMessageBoxTest, TheOtherProgramStandsInWhenTheFirstIsMissing) {
  // The desktop is not KDE here, so kdialog is the second choice and is reached because zenity is
  // missing. Its status 0 gives kYes, while a box that found no program would give kNo.
  mPrograms.AddRecording("kdialog", "", 0);
  EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, MessageBoxButtons::kYesNo), MessageBoxAnswer::kYes);
  // The count includes the program's name. It equals the length of the kRetryCancel list above:
  // name, title, text and two button labels.
  EXPECT_EQ(mPrograms.ArgsOf("kdialog").size(), 5u);
}

}  // namespace
