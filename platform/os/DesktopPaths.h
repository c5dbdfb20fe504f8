#pragma once
// Where this desktop keeps the user's and the machine's files, by the XDG
// base-directory rules: a variable that is unset, empty or not an absolute
// path counts as unset, and its documented default stands in. Folders come
// without a trailing "/"; an empty answer means there is no such folder.

#include "platform/wdl/wdlstring.h"

// $HOME, else the user's home from the password database.
void HomeFolder(WDL_String* pOut);
// $XDG_DATA_HOME, else ~/.local/share.
void DataHomeFolder(WDL_String* pOut);
// $XDG_CONFIG_HOME, else ~/.config.
void ConfigHomeFolder(WDL_String* pOut);
// The first absolute entry of $XDG_DATA_DIRS, else /usr/local/share.
void SystemDataFolder(WDL_String* pOut);
// What the desktop's xdg-user-dir answers for DESKTOP (XDG_DESKTOP_DIR of
// the user's user-dirs.dirs), else ~/Desktop; the program runs without a shell.
void DesktopFolder(WDL_String* pOut);
// The running program's file (the host's); empty when the system does not tell.
void ProgramFile(WDL_String* pOut);
// The folder that holds path (a file or a folder), or "" when path has none.
void ParentFolder(const char* path, WDL_String* pOut);
