#include "platform/os/DesktopMessageBox.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/os/DesktopDialog.h"
#include "platform/os/ProcessSpawn.h"

namespace {

// The two buttons of a question, first the one that accepts (kdialog's exit status 0).
struct Question {
  const char* mYes;
  const char* mNo;
  MessageBoxAnswer mYesAnswer;
  MessageBoxAnswer mNoAnswer;
};

Question QuestionOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::kOkCancel:
      return {"OK", "Cancel", MessageBoxAnswer::kOk, MessageBoxAnswer::kCancel};
    case MessageBoxButtons::kRetryCancel:
      return {"Retry", "Cancel", MessageBoxAnswer::kRetry, MessageBoxAnswer::kCancel};
    default:
      return {"Yes", "No", MessageBoxAnswer::kYes, MessageBoxAnswer::kNo};
  }
}

MessageBoxAnswer BackingOut(MessageBoxButtons buttons) {
  if (buttons == MessageBoxButtons::kOk) return MessageBoxAnswer::kOk;
  if (buttons == MessageBoxButtons::kYesNo) return MessageBoxAnswer::kNo;
  return MessageBoxAnswer::kCancel;
}

constexpr const char* kCancelLabel = "Cancel";

// Every value rides inside its "--option=value" entry, so a text that starts
// with "-" cannot pass for an option. A question's buttons are all extra
// buttons, which print their label: the answer is read from what zenity
// prints, never from its exit status, which a host that reaps its children
// takes away.
std::vector<std::string> ZenityArgs(const std::string& text, const std::string& caption,
                                    MessageBoxButtons buttons) {
  std::vector<std::string> args = {"zenity", buttons == MessageBoxButtons::kOk ? "--info" : "--question",
                                   "--no-markup", "--title=" + caption, "--text=" + text};
  if (buttons == MessageBoxButtons::kOk) return args;
  const Question question = QuestionOf(buttons);
  args.push_back("--switch");
  args.push_back(std::string("--extra-button=") + question.mYes);
  args.push_back(std::string("--extra-button=") + question.mNo);
  if (buttons == MessageBoxButtons::kYesNoCancel)
    args.push_back(std::string("--extra-button=") + kCancelLabel);
  return args;
}

// kdialog prints nothing: its exit status is the answer, and a host that
// reaps its children takes that status away. A shell of our own waits for
// kdialog and prints the status instead; the script is fixed and every
// argument reaches kdialog unparsed, as "$@". It prints nothing when there is
// no kdialog to start.
constexpr const char* kStatusPrinter = "command -v \"$1\" >/dev/null || exit; \"$@\"; echo \"$?\"";

std::vector<std::string> KdialogArgs(const std::string& text, const std::string& caption,
                                     MessageBoxButtons buttons) {
  // Found here: the shell would take an empty or relative PATH entry for the
  // working folder. No kdialog, no arguments: nothing is started.
  char kdialog[4096];
  if (FindProgram("kdialog", kdialog, sizeof(kdialog)) != 0) return {};
  std::vector<std::string> args = {"/bin/sh", "-c", kStatusPrinter, "sh", kdialog, "--title=" + caption};
  switch (buttons) {
    case MessageBoxButtons::kOk:
      args.push_back("--msgbox=" + text);
      break;
    case MessageBoxButtons::kYesNoCancel:
      args.push_back("--yesnocancel=" + text);
      break;
    default: {
      const Question question = QuestionOf(buttons);
      args.push_back("--yesno=" + text);
      args.push_back(std::string("--yes-label=") + question.mYes);
      args.push_back(std::string("--no-label=") + question.mNo);
      break;
    }
  }
  return args;
}

// The label printed on the first line; nothing when the box was closed.
MessageBoxAnswer ZenityAnswer(const DesktopDialogAnswer& answer, MessageBoxButtons buttons) {
  if (buttons == MessageBoxButtons::kOk) return MessageBoxAnswer::kOk;
  const Question question = QuestionOf(buttons);
  const std::string pressed = answer.mOutput.substr(0, answer.mOutput.find('\n'));
  if (pressed == question.mYes) return question.mYesAnswer;
  if (pressed == question.mNo) return question.mNoAnswer;
  return BackingOut(buttons);
}

// kdialog's exit status as the status printer wrote it.
MessageBoxAnswer KdialogAnswer(const DesktopDialogAnswer& answer, MessageBoxButtons buttons) {
  if (buttons == MessageBoxButtons::kOk) return MessageBoxAnswer::kOk;
  const Question question = QuestionOf(buttons);
  // The printer's line comes last, after anything kdialog printed itself.
  const std::string lines = answer.mOutput.substr(0, answer.mOutput.find_last_not_of('\n') + 1);
  const std::string status = lines.substr(lines.find_last_of('\n') + 1);
  if (status == "0") return question.mYesAnswer;
  if (status == "1") return question.mNoAnswer;
  return BackingOut(buttons);
}

}  // namespace

MessageBoxAnswer ShowDesktopMessageBox(const char* text, const char* caption, MessageBoxButtons buttons) {
  const std::string body = text ? text : "", title = caption ? caption : "";
  std::pair<std::vector<std::string>, bool> dialogs[2] = {{ZenityArgs(body, title, buttons), false},
                                                          {KdialogArgs(body, title, buttons), true}};
  if (PrefersKdialog()) std::swap(dialogs[0], dialogs[1]);
  for (const auto& dialog : dialogs) {
    const DesktopDialogAnswer answer = RunDesktopDialog(dialog.first);
    if (answer.mOutcome == DesktopDialogAnswer::kNoProgram) continue;
    if (dialog.second && answer.mOutput.empty()) continue;
    if (answer.mOutcome != DesktopDialogAnswer::kExited) return BackingOut(buttons);
    return dialog.second ? KdialogAnswer(answer, buttons) : ZenityAnswer(answer, buttons);
  }
  return BackingOut(buttons);
}
