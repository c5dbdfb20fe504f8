// Every program the editor starts (the document opener, the dialogs, the
// message box, the file chooser, the desktop folder's look-up) starts clean:
// none of the host's files, none of its blocked or ignored signals.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/os/DesktopDialog.h"
#include "platform/os/DesktopMessageBox.h"
#include "platform/os/DesktopPaths.h"
#include "platform/os/DocumentOpener.h"
#include "platform/os/FilePrompt.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInProgram.h"

namespace {

// What a host may hold when the editor starts a program: a pipe not closed
// on exec, SIGTERM blocked and SIGHUP ignored. All of it is put back after.
class HostStateToLeaveBehind {
 public:
  HostStateToLeaveBehind() {
    if (pipe(mPipe) != 0) mPipe[0] = mPipe[1] = -1;
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &mPreviousMask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &mPreviousHangUp);
  }
  ~HostStateToLeaveBehind() {
    sigaction(SIGHUP, &mPreviousHangUp, nullptr);
    pthread_sigmask(SIG_SETMASK, &mPreviousMask, nullptr);
    if (mPipe[0] >= 0) close(mPipe[0]);
    if (mPipe[1] >= 0) close(mPipe[1]);
  }
  HostStateToLeaveBehind(const HostStateToLeaveBehind&) = delete;
  HostStateToLeaveBehind& operator=(const HostStateToLeaveBehind&) = delete;

  bool Ready() const { return mPipe[0] >= 0; }
  // The pipe as /proc shows the link of a descriptor that holds it.
  std::string PipeLink() const {
    struct stat info {};
    fstat(mPipe[0], &info);
    return "pipe:[" + std::to_string(info.st_ino) + "]";
  }

 private:
  int mPipe[2] = {-1, -1};
  sigset_t mPreviousMask{};
  struct sigaction mPreviousHangUp {};
};

// The test program stands in for the programs started: run with
// kReportVariable set, it writes the links of its open descriptors and its
// SigBlk and SigIgn lines to the file named there, then ends before any test
// runs. A shell script cannot stand in, as the shell clears its signal mask.
constexpr const char* kReportVariable = "CVM_STARTED_STATE_REPORT";

[[maybe_unused]] const bool kStartedAsStandIn = [] {
  const char* reportPath = getenv(kReportVariable);
  if (!reportPath) return false;
  std::string report;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(fds)) {
      char link[256];
      const std::string path = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t length = readlink(path.c_str(), link, sizeof(link));
      if (length > 0) report += std::string(link, static_cast<size_t>(length)) + "\n";
    }
    closedir(fds);
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) report += line + "\n";
  const std::string draft = std::string(reportPath) + ".draft";
  std::ofstream(draft) << report;
  rename(draft.c_str(), reportPath);
  _exit(0);
}();

// Puts the test program on PATH under the name of program.
void AddStandIn(const StandInPrograms& programs, const std::string& program) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  self[length > 0 ? length : 0] = '\0';
  symlink(self, programs.Folder().Path(program).c_str());
}

// The report once there is one, or "" after timeoutMs.
std::string AwaitReport(const TempFolder& folder, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs && !folder.Exists("report"); waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return folder.Read("report");
}

// The bit mask of a "Name:\t<hex>" line of the report.
unsigned long long SignalMask(const std::string& report, const std::string& name) {
  const size_t at = report.find(name + ":");
  if (at == std::string::npos) return ~0ull;
  return std::strtoull(report.c_str() + at + name.size() + 1, nullptr, 16);
}

unsigned long long Bit(int signal) { return 1ull << (signal - 1); }

TEST(ProcessSpawnTest, EveryProgramStartsWithoutTheHostsFilesAndSignalState) {
  const struct {
    const char* program;
    std::function<void()> start;
  } cases[] = {
      {"xdg-open", [] { OpenDocument("/tmp/manual.pdf"); }},
      {"dialog",
       [] {
         RunDesktopDialog({"dialog", "--question"});
       }},
      {"zenity", [] { ShowDesktopMessageBox("Sure?", "CV Murrel", MessageBoxButtons::kYesNo); }},
      {"zenity", [] { PromptForFilePath(FilePromptMode::kOpen, "/tmp", "wav"); }},
      {"xdg-user-dir",
       [] {
         WDL_String folder;
         DesktopFolder(&folder);
       }},
  };
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
  for (const auto& c : cases) {
    StandInPrograms programs;
    programs.HideOthers();
    AddStandIn(programs, c.program);
    ScopedEnv reportTo(kReportVariable, programs.Folder().Path("report").c_str());
    HostStateToLeaveBehind host;
    ASSERT_TRUE(host.Ready());
    c.start();
    const std::string report = AwaitReport(programs.Folder());
    ASSERT_NE(report, "") << c.program;
    EXPECT_EQ(report.find(host.PipeLink()), std::string::npos) << c.program << " holds the host's pipe:\n"
                                                               << report;
    EXPECT_EQ(SignalMask(report, "SigBlk") & Bit(SIGTERM), 0u) << c.program << ":\n" << report;
    EXPECT_EQ(SignalMask(report, "SigIgn") & Bit(SIGHUP), 0u) << c.program << ":\n" << report;
  }
}

}  // namespace
