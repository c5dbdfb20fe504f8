// The programs the editor starts, in a host process that is not kind: a
// PATH that names the working folder, a host that reaps its children, a
// host without stdout and stderr.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/os/DesktopDialog.h"
#include "platform/os/DesktopMessageBox.h"
#include "platform/os/DesktopPaths.h"
#include "platform/os/DocumentOpener.h"
#include "platform/os/FilePrompt.h"
#include "tests/platform/os/StandInOpener.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInProgram.h"

namespace {

// The process works in folder while the object lives.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& folder) {
    char old[4096];
    // If the old folder can't be read, mOld stays empty and the destructor leaves the process
    // where it is.
    if (getcwd(old, sizeof(old))) mOld = old;
    // Kept for Entered(), since a fatal gtest assertion can't be used in a constructor.
    mEntered = chdir(folder.c_str()) == 0;
  }
  ~ScopedWorkingFolder() {
    // Reported, because the tests that follow would otherwise run in the wrong folder.
    if (!mOld.empty() && chdir(mOld.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << mOld;
  }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

  bool Entered() const { return mEntered; }

 private:
  std::string mOld;
  bool mEntered = false;
};

TEST(HostileProcessTest, NoProgramIsTakenFromTheWorkingFolderThroughARelativePathEntry) {
  // Whoever controls the folder the host works in (a downloaded project) puts
  // programs there under the names the editor starts.
  StandInPrograms trusted;
  trusted.HideOthers();
  TempFolder planted("cvm-planted");
  ASSERT_FALSE(planted.Path().empty());
  const char* names[] = {"xdg-open", "zenity", "kdialog", "xdg-user-dir"};
  for (const char* name : names) {
    // Each planted program appends its name to "ran" by a full path, so the record is found
    // wherever the program runs. An empty record means that none did.
    planted.Write(name, std::string("#!/bin/sh\necho ") + name + " >> '" + planted.Path("ran") + "'\n");
    chmod(planted.Path(name).c_str(), 0755);
  }
  mkdir(planted.Path("bin").c_str(), 0755);
  // Serves the "bin:" entry below, which is relative without being the working folder itself.
  planted.Write("bin/zenity", planted.Read("zenity"));
  chmod(planted.Path("bin/zenity").c_str(), 0755);
  // Declared after planted and so destroyed before it: the process leaves the folder before its
  // TempFolder object goes.
  ScopedWorkingFolder inPlanted(planted.Path());
  ASSERT_TRUE(inPlanted.Entered());

  const struct {
    const char* what;
    const char* desktop;
    bool detached;  // returns before the program has run
    std::function<void()> start;
  } starts[] = {
      {"opener", nullptr, true, [] { EXPECT_FALSE(OpenDocument("/tmp/manual.pdf")); }},
      {"dialog", nullptr, false,
       [] { EXPECT_EQ(RunDesktopDialog({"zenity"}).mOutcome, DesktopDialogAnswer::kNoProgram); }},
      {"zenity message box", nullptr, false,
       [] {
         // With no program able to ask, the answer must be the one that does nothing, never a yes.
         EXPECT_EQ(ShowDesktopMessageBox("Sure?", "CV Murrel", MessageBoxButtons::kYesNo),
                   MessageBoxAnswer::kNo);
       }},
      {"kdialog message box", "KDE", false,
       [] {
         EXPECT_EQ(ShowDesktopMessageBox("Sure?", "CV Murrel", MessageBoxButtons::kYesNo),
                   MessageBoxAnswer::kNo);
       }},
      {"kdialog file prompt", "KDE", false,
       [] { EXPECT_EQ(PromptForFilePath(FilePromptMode::kOpen, "/tmp", "wav"), ""); }},
      {"desktop folder", nullptr, false,
       [] {
         WDL_String folder;
         DesktopFolder(&folder);
       }},
  };
  const std::string onlyTrusted = trusted.Folder().Path();
  // An empty PATH entry means the working folder, just as "." does. It occurs here as the whole
  // value, before the first ":", after the last one and between two.
  const std::string paths[] = {
      ".", "", ":" + onlyTrusted, onlyTrusted + ":", onlyTrusted + "::/nonexistent", "bin:" + onlyTrusted};
  for (const std::string& path : paths) {
    ScopedEnv searched("PATH", path.c_str());
    for (const auto& start : starts) {
      ScopedEnv desktop("XDG_CURRENT_DESKTOP", start.desktop);
      start.start();
      // Only the detached opener needs this wait. It ends as soon as something was recorded, else
      // after 300 ms.
      for (int waited = 0; start.detached && waited < 300 && planted.Read("ran").empty(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(planted.Read("ran"), "") << start.what << " with PATH \"" << path << "\"";
      // Emptied so that one failing combination doesn't make the next ones fail too.
      planted.Write("ran", "");
    }
  }
}

// Waiting for -1 takes the exit status of any child, so code that waits for its own child
// afterwards gets ECHILD. The handler can interrupt code that is about to read errno, hence the
// saved value.
void ReapEveryChild(int) {
  const int savedErrno = errno;
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  errno = savedErrno;
}

TEST(HostileProcessTest, TheOpenerIsReportedStartedOnlyWhenItWasInAHostThatReapsItsChildren) {
  // With SIGCHLD ignored the kernel keeps no exit status at all, which leaves the opener in the
  // same position as the handler does.
  void (*const hosts[])(int) = {ReapEveryChild, SIG_IGN};
  for (auto host : hosts) {
    const char* what = host == SIG_IGN ? "SIGCHLD ignored" : "reaping handler";
    struct sigaction reaping {
    }, previous{};
    reaping.sa_handler = host;
    sigemptyset(&reaping.sa_mask);
    sigaction(SIGCHLD, &reaping, &previous);
    {
      StandInPrograms programs;
      programs.HideOthers();
      EXPECT_FALSE(OpenDocument("/tmp/manual.pdf")) << what;
    }
    {
      StandInOpener opener;
      EXPECT_TRUE(OpenDocument("/tmp/manual.pdf")) << what;
      EXPECT_EQ(opener.WaitForCalls(1), (std::vector<std::string>{"1 /tmp/manual.pdf"})) << what;
    }
    // Reached in every round, as the checks above are EXPECTs, which don't return early. The
    // handler must not stay in place for later tests.
    sigaction(SIGCHLD, &previous, nullptr);
  }
}

// A host run without stdout and stderr, or whose files there close on exec.
// A program started so would take the first files it opens for them and
// write its messages into those.
TEST(HostileProcessTest, EveryProgramStartsWithAStdoutAndAStderr) {
  const struct {
    const char* what;
    bool detached;
    // These drop their results and check nothing, since they run while descriptors 1 and 2 are
    // replaced or closed.
    std::function<void()> start;
  } starts[] = {
      {"opener", true, [] { OpenDocument("/tmp/manual.pdf"); }},
      {"dialog", false, [] { RunDesktopDialog({"xdg-open"}); }},
  };
  const struct {
    const char* what;
    bool closeOnExec;  // else closed
  } hosts[] = {{"closed", false}, {"closing on exec", true}};
  for (const auto& host : hosts) {
    for (const auto& start : starts) {
      StandInPrograms programs;
      programs.HideOthers();
      const std::string record = programs.Folder().Path("record");
      // The script writes the number of each of the two descriptors it finds open, then "end".
      // That last line marks the record as complete, so the wait below can't stop at half of it.
      programs.Add("xdg-open", "for fd in 1 2; do [ -e /proc/$$/fd/$fd ] && echo $fd >> '" + record +
                                   "'; done\necho end >> '" + record + "'\n");
      const int saved[2] = {dup(1), dup(2)};
      ASSERT_GE(saved[0], 0);
      ASSERT_GE(saved[1], 0);
      // No assertion until they are back: the test's own output goes there.
      bool replaced = true;
      for (int fd = 1; fd <= 2; ++fd) {
        if (host.closeOnExec) {
          // Puts the same file back on the descriptor, but marked to close on exec: the host can
          // still write to it, a program it starts would lose it.
          replaced = replaced && dup3(saved[fd - 1], fd, O_CLOEXEC) == fd;
        } else {
          close(fd);
        }
      }
      start.start();
      for (int waited = 0; start.detached && waited < 5000 &&
                           programs.Folder().Read("record").find("end") == std::string::npos;
           waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (int fd = 1; fd <= 2; ++fd) {
        // dup2 never copies the close-on-exec mark, so this undoes both kinds of host.
        dup2(saved[fd - 1], fd);
        close(saved[fd - 1]);
      }
      // Checked only now, when a failure message can reach the real output again.
      ASSERT_TRUE(replaced);
      EXPECT_EQ(programs.Folder().Read("record"), "1\n2\nend\n")
          << start.what << ", host's files " << host.what;
    }
  }
}

}  // namespace
