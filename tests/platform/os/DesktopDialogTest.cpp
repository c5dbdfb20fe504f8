#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/os/DesktopDialog.h"
#include "tests/support/StandInProgram.h"

namespace {

// No child of the test is left unreaped (or running).
bool NoChildLeft() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

class DesktopDialogTest : public ::testing::Test {
 protected:
  StandInPrograms mPrograms;
};

TEST_F(DesktopDialogTest, PassesEveryArgumentUnchangedAndReadsTheAnswer) {
  mPrograms.Add("dialog", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  // Nothing here may be read by a shell: quotes, spaces, expansions, options.
  const std::vector<std::string> argv = {"dialog",          "--title=a b",   "-rf",
                                         "it's \"quoted\"", "$(touch x); *", ""};
  const DesktopDialogAnswer answer = RunDesktopDialog(argv);
  EXPECT_EQ(answer.mOutcome, DesktopDialogAnswer::kExited);
  EXPECT_TRUE(answer.Accepted());
  EXPECT_EQ(answer.mOutput, "[--title=a b]\n[-rf]\n[it's \"quoted\"]\n[$(touch x); *]\n[]\n");
  EXPECT_FALSE(mPrograms.Folder().Exists("x"));
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(DesktopDialogTest, TellsTheExitStatusOfACancel) {
  mPrograms.Add("dialog", "exit 1\n");
  const DesktopDialogAnswer answer = RunDesktopDialog({"dialog"});
  EXPECT_EQ(answer.mOutcome, DesktopDialogAnswer::kExited);
  EXPECT_EQ(answer.mExitStatus, 1);
  EXPECT_FALSE(answer.Accepted());
  EXPECT_EQ(answer.mOutput, "");
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(DesktopDialogTest, AnswersNoProgramWhenNoneIsOnThePath) {
  mPrograms.HideOthers();
  EXPECT_EQ(RunDesktopDialog({"zenity", "--file-selection"}).mOutcome, DesktopDialogAnswer::kNoProgram);
  EXPECT_EQ(RunDesktopDialog({}).mOutcome, DesktopDialogAnswer::kNoProgram);
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(DesktopDialogTest, ADialogKilledBySignalIsAFailureWithoutAnswer) {
  mPrograms.Add("dialog", "echo /half/an/answer\nkill -9 $$\n");
  const DesktopDialogAnswer answer = RunDesktopDialog({"dialog"});
  EXPECT_EQ(answer.mOutcome, DesktopDialogAnswer::kFailed);
  EXPECT_EQ(answer.mOutput, "");
  EXPECT_FALSE(answer.Accepted());
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(DesktopDialogTest, TheDialogReadsNothingFromTheHostsInput) {
  // cat would wait for the host's stdin; /dev/null ends it at once.
  mPrograms.Add("dialog", "cat\necho done\n");
  EXPECT_EQ(RunDesktopDialog({"dialog"}).mOutput, "done\n");
}

TEST_F(DesktopDialogTest, AnAnswerLargerThanAPipeIsReadWhole) {
  mPrograms.Add("dialog",
                "i=0; while [ $i -lt 3000 ]; do echo 0123456789012345678901234567890123456789; "
                "i=$((i+1)); done\n");
  const DesktopDialogAnswer answer = RunDesktopDialog({"dialog"});
  EXPECT_TRUE(answer.Accepted());
  EXPECT_EQ(answer.mOutput.size(), 3000u * 41u);
}

TEST_F(DesktopDialogTest, ADialogThatLeavesAProcessHoldingItsOutputIsNotWaitedFor) {
  // The process left behind keeps the dialog's stdout open for 5 s.
  mPrograms.Add("dialog", "/bin/sleep 5 &\necho $! > '" + mPrograms.Folder().Path("left.pid") +
                              "'\necho /chosen/file\n");
  const DesktopDialogAnswer answer = RunDesktopDialog({"dialog"});
  const pid_t left = static_cast<pid_t>(std::atoi(mPrograms.Folder().Read("left.pid").c_str()));
  ASSERT_GT(left, 0);
  // Back while the process still holds the pipe as its stdout (a process that
  // ended, even one not yet reaped, holds no descriptor), with what the dialog said.
  char link[64];
  EXPECT_GT(readlink(("/proc/" + std::to_string(left) + "/fd/1").c_str(), link, sizeof(link)), 0);
  EXPECT_TRUE(answer.Accepted());
  EXPECT_EQ(answer.mOutput, "/chosen/file\n");
  EXPECT_TRUE(NoChildLeft());
  kill(left, SIGKILL);
}

}  // namespace
