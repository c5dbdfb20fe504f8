#include "platform/os/DesktopMessageBox.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/os/DesktopDialog.h"

namespace {

// The two buttons of a question, first the one that exit status 0 stands for.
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
// with "-" cannot pass for an option.
std::vector<std::string> ZenityArgs(const std::string& text, const std::string& caption,
                                    MessageBoxButtons buttons) {
  std::vector<std::string> args = {"zenity", buttons == MessageBoxButtons::kOk ? "--info" : "--question",
                                   "--no-markup", "--title=" + caption, "--text=" + text};
  if (buttons == MessageBoxButtons::kOk) return args;
  const Question question = QuestionOf(buttons);
  args.push_back(std::string("--ok-label=") + question.mYes);
  args.push_back(std::string("--cancel-label=") + question.mNo);
  // zenity's third button prints its label and exits 1, like No.
  if (buttons == MessageBoxButtons::kYesNoCancel)
    args.push_back(std::string("--extra-button=") + kCancelLabel);
  return args;
}

std::vector<std::string> KdialogArgs(const std::string& text, const std::string& caption,
                                     MessageBoxButtons buttons) {
  std::vector<std::string> args = {"kdialog", "--title=" + caption};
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

MessageBoxAnswer ZenityAnswer(const DesktopDialogAnswer& answer, MessageBoxButtons buttons) {
  if (buttons == MessageBoxButtons::kOk) return MessageBoxAnswer::kOk;
  const Question question = QuestionOf(buttons);
  if (answer.mExitStatus == 0) return question.mYesAnswer;
  if (answer.mExitStatus == 1) {
    const bool third =
        buttons == MessageBoxButtons::kYesNoCancel && answer.mOutput.rfind(kCancelLabel, 0) == 0;
    return third ? MessageBoxAnswer::kCancel : question.mNoAnswer;
  }
  return BackingOut(buttons);
}

MessageBoxAnswer KdialogAnswer(const DesktopDialogAnswer& answer, MessageBoxButtons buttons) {
  if (buttons == MessageBoxButtons::kOk) return MessageBoxAnswer::kOk;
  const Question question = QuestionOf(buttons);
  if (answer.mExitStatus == 0) return question.mYesAnswer;
  if (answer.mExitStatus == 1) return question.mNoAnswer;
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
    // Died, or reaped by the host before its status could be read.
    if (answer.mOutcome != DesktopDialogAnswer::kExited || answer.mExitStatus < 0) return BackingOut(buttons);
    return dialog.second ? KdialogAnswer(answer, buttons) : ZenityAnswer(answer, buttons);
  }
  return BackingOut(buttons);
}
