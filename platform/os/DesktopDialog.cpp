#include "platform/os/DesktopDialog.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/ProcessSpawn.h"

namespace {

// Reads fd to its end, through interrupted reads.
void ReadAll(int fd, std::string* pOut) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof(chunk));
    if (n > 0) {
      pOut->append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace

DesktopDialogAnswer RunDesktopDialog(const std::vector<std::string>& argv) {
  DesktopDialogAnswer answer;
  if (argv.empty() || argv[0].empty()) return answer;
  std::vector<const char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  args.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec: only the child's stdout keeps the write end open, so the
  // read below ends when the dialog does.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    answer.mOutcome = DesktopDialogAnswer::kFailed;
    return answer;
  }
  pid_t pid = 0;
  const int rc = SpawnProgram(args.data(), pipeFds[1], &pid);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return answer;
  }
  ReadAll(pipeFds[0], &answer.mOutput);
  close(pipeFds[0]);

  int status = 0;
  if (!WaitForExit(pid, &status)) {
    // Reaped by the host: the answer is all we have.
    answer.mOutcome = DesktopDialogAnswer::kExited;
    return answer;
  }
  if (!WIFEXITED(status)) {
    answer.mOutcome = DesktopDialogAnswer::kFailed;
    answer.mOutput.clear();
    return answer;
  }
  answer.mOutcome = DesktopDialogAnswer::kExited;
  answer.mExitStatus = WEXITSTATUS(status);
  return answer;
}

bool PrefersKdialog() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  return desktop && std::strstr(desktop, "KDE");
}
