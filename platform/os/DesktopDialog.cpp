#include "platform/os/DesktopDialog.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/ProcessSpawn.h"

namespace {

// How often the dialog's state is looked at when no process descriptor wakes us.
constexpr int kExitCheckMs = 50;

// Appends what can be read from the non-blocking fd now; false at its end.
bool ReadAvailable(int fd, std::string* pOut) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof(chunk));
    if (n > 0) {
      pOut->append(chunk, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && errno == EAGAIN;
    }
  }
}

// Reads the dialog's answer until its end or until the dialog has exited: a
// process it left behind may hold the pipe open for as long as it lives, so
// after the exit only what is already written counts.
void ReadAnswer(int fd, pid_t pid, std::string* pOut) {
  // Readable once the dialog has exited, even when the host reaps it. Called
  // directly: glibc 2.36's <sys/pidfd.h> declares it without C linkage.
  const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // poll skips a negative fd: without the descriptor the state is looked at in turns.
  pollfd fds[2] = {{fd, POLLIN, 0}, {exitFd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, exitFd >= 0 ? -1 : kExitCheckMs) < 0 && errno != EINTR) break;
    if (!ReadAvailable(fd, pOut)) break;
    if (HasEnded(pid)) {
      ReadAvailable(fd, pOut);
      break;
    }
  }
  if (exitFd >= 0) close(exitFd);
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
  // Close-on-exec: only the child's stdout keeps the write end open.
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
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  ReadAnswer(pipeFds[0], pid, &answer.mOutput);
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
