#include "platform/os/DocumentOpener.h"

#include <errno.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/ProcessSpawn.h"

namespace {

constexpr int kStartFailed = 1;

constexpr const char* kOpenableSchemes[] = {"http", "https", "file", "mailto"};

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
    const char* argv[] = {"xdg-open", path, nullptr};
    pid_t pid;
    _exit(SpawnProgram(argv, -1, &pid) == 0 ? 0 : kStartFailed);
  }
  int status = 0;
  // A host that ignores SIGCHLD has its children reaped for it: no status then.
  if (!WaitForExit(intermediate, &status)) return errno == ECHILD;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsOpenableAddress(const char* url) {
  if (!url) return false;
  const char* colon = strchr(url, ':');
  if (!colon) return false;
  const size_t length = static_cast<size_t>(colon - url);
  for (const char* scheme : kOpenableSchemes) {
    if (strlen(scheme) == length && strncasecmp(url, scheme, length) == 0) return true;
  }
  return false;
}

bool OpenAddress(const char* url) { return IsOpenableAddress(url) && OpenDocument(url); }
