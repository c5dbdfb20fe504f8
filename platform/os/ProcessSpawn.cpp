#include "platform/os/ProcessSpawn.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// What the C library searches when there is no PATH.
constexpr const char* kDefaultPath = "/bin:/usr/bin";

// A program that outlives the host must hold none of its files and answer
// signals as programs normally do: nothing blocked, nothing ignored.
int StartClean(posix_spawnattr_t* pAttributes) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  int rc = posix_spawnattr_setsigmask(pAttributes, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(pAttributes, &all);
  if (rc == 0) rc = posix_spawnattr_setflags(pAttributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  return rc;
}

}  // namespace

int FindProgram(const char* name, char* path, size_t size) {
  if (!name || !*name || !path || size == 0) return EINVAL;
  if (std::strchr(name, '/')) {
    if (std::strlen(name) >= size) return ENAMETOOLONG;
    std::strcpy(path, name);
    return 0;
  }
  const char* folders = std::getenv("PATH");
  if (!folders) folders = kDefaultPath;
  const size_t nameLength = std::strlen(name);
  int rc = ENOENT;
  for (const char* entry = folders; *entry;) {
    const char* end = std::strchr(entry, ':');
    const size_t length = end ? static_cast<size_t>(end - entry) : std::strlen(entry);
    // An empty or relative entry names the working folder, which whoever made
    // the host's folder (a downloaded project) may fill.
    if (length > 0 && entry[0] == '/' && length + 1 + nameLength < size) {
      std::memcpy(path, entry, length);
      path[length] = '/';
      std::memcpy(path + length + 1, name, nameLength + 1);
      struct stat info {};
      if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) {
        if (access(path, X_OK) == 0) return 0;
        rc = EACCES;
      }
    }
    if (!end) break;
    entry = end + 1;
  }
  return rc;
}

int SpawnProgram(const char* const* argv, int stdoutFd, pid_t* pPid) {
  if (!argv || !argv[0] || !pPid) return EINVAL;
  // On the stack: the document opener calls this in a child of a fork.
  char path[4096];
  int rc = FindProgram(argv[0], path, sizeof(path));
  if (rc != 0) return rc;
  posix_spawn_file_actions_t actions;
  rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0) return rc;
  posix_spawnattr_t attributes;
  rc = posix_spawnattr_init(&attributes);
  if (rc != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return rc;
  }
  // stdout first: a host that closed its stdin may have been given fd 0 for it.
  if (stdoutFd >= 0) rc = posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  // A child must never read the host's terminal or its pipes.
  if (rc == 0) rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Where the host has no stdout or stderr for the child (closed, or closed on
  // exec), the child's first own files would take their place and get its messages.
  for (int fd = stdoutFd >= 0 ? 2 : 1; rc == 0 && fd <= 2; ++fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC))
      rc = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
  }
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (rc == 0) rc = StartClean(&attributes);
  if (rc == 0) rc = posix_spawn(pPid, path, &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

bool WaitForExit(pid_t pid, int* pStatus) {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return false;
  if (pStatus) *pStatus = status;
  return true;
}

bool HasEnded(pid_t pid) {
  siginfo_t info{};
  int rc;
  do {
    rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (rc < 0 && errno == EINTR);
  // No such child any more: the host reaped it.
  if (rc < 0) return errno == ECHILD;
  return info.si_pid == pid;
}
