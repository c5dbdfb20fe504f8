#include "platform/os/DocumentOpener.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kStartFailed = 1;

}  // namespace

// The opener may run as long as the viewer it hands over to. It is started
// by a short-lived intermediate child, so it is adopted by init and reaped
// there: the caller waits only for the intermediate, never for the opener,
// and the module starts no thread that could outlive its unloading.
bool OpenDocument(const char* path) {
  if (!path) return false;
  const pid_t intermediate = fork();
  if (intermediate < 0) return false;
  if (intermediate == 0) {
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(path), nullptr};
    pid_t pid;
    const int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    _exit(rc == 0 ? 0 : kStartFailed);
  }
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(intermediate, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // A host that ignores SIGCHLD has its children reaped for it: no status then.
  if (waited < 0) return errno == ECHILD;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
