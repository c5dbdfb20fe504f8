#include "platform/os/DocumentOpener.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/ProcessSpawn.h"

namespace {

constexpr const char* kOpenableSchemes[] = {"http", "https", "file", "mailto"};

}  // namespace

// The opener may run as long as the viewer it hands over to. It is started
// by a short-lived intermediate child, so it is adopted by init and reaped
// there: the caller waits only for the intermediate, never for the opener,
// and the module starts no thread that could outlive its unloading. The
// intermediate tells through a pipe whether the opener started: its exit
// status is lost to a host that reaps its children.
bool OpenDocument(const char* path) {
  if (!path) return false;
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return false;
  const pid_t intermediate = fork();
  if (intermediate < 0) {
    close(started[0]);
    close(started[1]);
    return false;
  }
  if (intermediate == 0) {
    const char* argv[] = {"xdg-open", path, nullptr};
    pid_t pid;
    const char ok = SpawnProgram(argv, -1, &pid) == 0 ? 1 : 0;
    _exit(write(started[1], &ok, 1) == 1 ? 0 : 1);
  }
  close(started[1]);
  char ok = 0;
  ssize_t n;
  do {
    n = read(started[0], &ok, 1);
  } while (n < 0 && errno == EINTR);
  close(started[0]);
  WaitForExit(intermediate, nullptr);
  return n == 1 && ok == 1;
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
