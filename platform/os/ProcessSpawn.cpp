#include "platform/os/ProcessSpawn.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int SpawnProgram(const char* const* argv, int stdoutFd, pid_t* pPid) {
  if (!argv || !argv[0] || !pPid) return EINVAL;
  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0) return rc;
  // A child must never read the host's terminal or its pipes.
  rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (rc == 0 && stdoutFd >= 0) rc = posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (rc == 0) rc = posix_spawnp(pPid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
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
