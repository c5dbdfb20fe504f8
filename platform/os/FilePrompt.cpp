#include "platform/os/FilePrompt.h"

#include <sstream>
#include <vector>

#include "platform/os/DesktopDialog.h"

namespace {

// "wav .aif *.mp3" -> "*.wav *.aif *.mp3"; a chooser reads '|' as a separator of its own.
std::string FilterPatterns(const char* extensions) {
  std::string patterns;
  std::istringstream words(extensions ? extensions : "");
  for (std::string word; words >> word;) {
    if (word.rfind("*.", 0) == 0) word.erase(0, 2);
    if (!word.empty() && word[0] == '.') word.erase(0, 1);
    if (word.empty() || word.find('|') != std::string::npos) continue;
    if (!patterns.empty()) patterns += " ";
    patterns += "*." + word;
  }
  return patterns;
}

std::vector<std::string> ZenityArgs(FilePromptMode mode, const std::string& folder,
                                    const std::string& patterns) {
  std::vector<std::string> args = {"zenity", "--file-selection"};
  if (mode == FilePromptMode::kSave) {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
  }
  // Inside one "--name=value" entry the folder cannot pass for an option.
  if (!folder.empty()) args.push_back("--filename=" + folder + (folder.back() == '/' ? "" : "/"));
  if (!patterns.empty()) args.push_back("--file-filter=" + patterns + " | " + patterns);
  return args;
}

std::vector<std::string> KdialogArgs(FilePromptMode mode, const std::string& folder,
                                     const std::string& patterns) {
  std::vector<std::string> args = {"kdialog",
                                   mode == FilePromptMode::kSave ? "--getsavefilename" : "--getopenfilename"};
  // A positional folder that begins with "-" would be read as an option.
  std::string start = folder.empty() ? "." : folder;
  if (start[0] != '/') start = "./" + start;
  args.push_back(start);
  if (!patterns.empty()) args.push_back(patterns);
  return args;
}

}  // namespace

std::string PromptForFilePath(FilePromptMode mode, const char* startFolder, const char* extensions) {
  const std::string folder = startFolder ? startFolder : "";
  const std::string patterns = FilterPatterns(extensions);
  std::vector<std::string> choosers[2] = {ZenityArgs(mode, folder, patterns),
                                          KdialogArgs(mode, folder, patterns)};
  if (PrefersKdialog()) std::swap(choosers[0], choosers[1]);
  for (const std::vector<std::string>& args : choosers) {
    DesktopDialogAnswer answer = RunDesktopDialog(args);
    if (answer.mOutcome == DesktopDialogAnswer::kNoProgram) continue;
    // An unknown status (a host that reaps children itself) still leaves the
    // answer: the choosers print a path only when one was chosen.
    const bool chosen =
        answer.Accepted() || (answer.mOutcome == DesktopDialogAnswer::kExited && answer.mExitStatus < 0);
    if (!chosen) return "";
    std::string& path = answer.mOutput;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    return path;
  }
  return "";
}
