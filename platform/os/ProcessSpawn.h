#pragma once
// The one way this plug-in starts another program: found on PATH, with its
// arguments passed unchanged as its own argv entries and no shell between,
// so that nothing in a path or an answer can change what runs.

#include <sys/types.h>

// Starts argv[0] (a null-terminated list) with stdin from /dev/null and, when
// stdoutFd is 0 or more, stdout into stdoutFd; stderr stays the host's and
// every other file is closed. The child starts with no signal blocked and
// every signal at its default action, whatever the host set. Answers 0 with
// *pPid set, or the error of the start (ENOENT when there is no such program).
int SpawnProgram(const char* const* argv, int stdoutFd, pid_t* pPid);

// Waits for the child pid to end, through interrupted waits. False when its
// status cannot be had: a host that ignores SIGCHLD has its children reaped
// for it.
bool WaitForExit(pid_t pid, int* pStatus);

// True once the child pid has exited, without reaping it; also true when it
// is gone already, reaped by the host.
bool HasEnded(pid_t pid);
