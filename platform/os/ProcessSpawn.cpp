#include "platform/os/ProcessSpawn.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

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

int SpawnProgram(const char* const* argv, int stdoutFd, pid_t* pPid) {
  if (!argv || !argv[0] || !pPid) return EINVAL;
  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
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
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (rc == 0) rc = StartClean(&attributes);
  if (rc == 0)
    rc = posix_spawnp(pPid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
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
