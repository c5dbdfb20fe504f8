#pragma once
// The one way this plug-in starts another program: found on PATH, with its
// arguments passed unchanged as its own argv entries and no shell between,
// so that nothing in a path or an answer can change what runs.

#include <sys/types.h>

// Where name is started from, into path (size bytes): a name with a "/" as
// it is, else the first regular executable file of that name in an absolute
// folder of PATH (/bin:/usr/bin without PATH). Answers 0, ENOENT (none),
// EACCES (none executable) or ENAMETOOLONG.
int FindProgram(const char* name, char* path, size_t size);

// Starts argv[0], found as FindProgram finds it (argv is a null-terminated
// list), with stdin from /dev/null and, when stdoutFd is 0 or more, stdout
// into stdoutFd; stderr (and stdout without stdoutFd) stays the host's, or
// is /dev/null where the host has none, and every other file is closed. The
// child starts with no signal blocked and every signal at its default action,
// whatever the host set. Answers 0 with *pPid set, or the error of the start
// (ENOENT when there is no such program).
int SpawnProgram(const char* const* argv, int stdoutFd, pid_t* pPid);

// Waits for the child pid to end, through interrupted waits. False when its
// status cannot be had: a host that ignores SIGCHLD has its children reaped
// for it.
bool WaitForExit(pid_t pid, int* pStatus);

// True once the child pid has exited, without reaping it; also true when it
// is gone already, reaped by the host.
bool HasEnded(pid_t pid);
