/*
 * Resolves per-user and system folders, and splits paths, writing each result into the caller's
 * string. Environment variables are asked first and count only when absolute; the fallbacks are
 * the password database, fixed paths, or folders below home. The desktop folder comes from running
 * a helper program, so that call blocks until the helper ends. An empty result means that no
 * folder was found.
 */
#include "platform/os/DesktopPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/DesktopDialog.h"

namespace {

// The base-directory rules ignore relative paths.
bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

void SetFolder(WDL_String* pOut, const char* folder, int length) {
  // A trailing "/" goes, except for the root itself.
  while (length > 1 && folder[length - 1] == '/') --length;
  pOut->Set(folder, length);
}

void SetFolder(WDL_String* pOut, const char* folder) {
  SetFolder(pOut, folder, static_cast<int>(std::strlen(folder)));
}

// $variable when it is absolute, else the home folder joined with fallback.
void VariableOrHome(const char* variable, const char* fallback, WDL_String* pOut) {
  const char* value = std::getenv(variable);
  if (IsAbsolute(value)) {
    SetFolder(pOut, value);
    return;
  }
  HomeFolder(pOut);
  // An unknown home stays empty; appending anyway would yield a path under the root, such as
  // "/.config".
  if (pOut->GetLength() > 0) pOut->Append(fallback);
}

}  // namespace

void HomeFolder(WDL_String* pOut) {
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home)) {
    SetFolder(pOut, home);
    return;
  }
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to suggest, hence the fixed size. The buffer holds the
  // strings that entry points to, so it must outlive the use of pw_dir.
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      IsAbsolute(found->pw_dir)) {
    SetFolder(pOut, found->pw_dir);
  } else {
    pOut->Set("");
  }
}

void DataHomeFolder(WDL_String* pOut) { VariableOrHome("XDG_DATA_HOME", "/.local/share", pOut); }

void ConfigHomeFolder(WDL_String* pOut) { VariableOrHome("XDG_CONFIG_HOME", "/.config", pOut); }

void SystemDataFolder(WDL_String* pOut) {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // The first absolute entry wins: "data::/opt/share/:/usr/share" skips the relative and the empty
  // entry and gives "/opt/share".
  for (const char* entry = dirs; entry && *entry;) {
    const char* end = std::strchr(entry, ':');
    const int length = end ? static_cast<int>(end - entry) : static_cast<int>(std::strlen(entry));
    if (length > 0 && entry[0] == '/') {
      SetFolder(pOut, entry, length);
      return;
    }
    entry = end ? end + 1 : nullptr;
  }
  pOut->Set("/usr/local/share");
}

void DesktopFolder(WDL_String* pOut) {
  DesktopDialogAnswer answer = RunDesktopDialog({"xdg-user-dir", "DESKTOP"});
  std::string& folder = answer.mOutput;
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  // Only a whole answer of one absolute path counts.
  const bool answered = answer.mOutcome == DesktopDialogAnswer::kExited && answer.mExitStatus <= 0;
  // The status may be 0, or -1 when the host reaped the program first. A newline left after
  // trimming means several lines, which are refused.
  if (answered && IsAbsolute(folder.c_str()) && folder.find('\n') == std::string::npos) {
    SetFolder(pOut, folder.c_str());
    return;
  }
  HomeFolder(pOut);
  if (pOut->GetLength() > 0) pOut->Append("/Desktop");
}

void ProgramFile(WDL_String* pOut) {
  char path[4096];
  // One byte is held back for the terminator; a failed read gives an empty string.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  // readlink leaves the end unmarked.
  path[length > 0 ? length : 0] = '\0';
  pOut->Set(path);
}

// "/a/b/" gives "/a", "/a" and "/" give "/", and a name without a slash, or null, gives an empty
// string.
void ParentFolder(const char* path, WDL_String* pOut) {
  WDL_String trimmed;
  SetFolder(&trimmed, path ? path : "");
  const char* slash = std::strrchr(trimmed.Get(), '/');
  if (!slash) {
    pOut->Set("");
  } else if (slash == trimmed.Get()) {
    pOut->Set("/");
  } else {
    pOut->Set(trimmed.Get(), static_cast<int>(slash - trimmed.Get()));
  }
}
