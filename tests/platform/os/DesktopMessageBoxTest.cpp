#include <gtest/gtest.h>

#include "platform/os/DesktopMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInProgram.h"

namespace {

// Text and caption that a shell, an option parser or markup would change.
constexpr const char* kText = "-n Gain is 'high'; \"really\" <b>$(rm -rf ~)</b> & more";
constexpr const char* kCaption = "--title CV Murrel; `id`";

class DesktopMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { mPrograms.HideOthers(); }

  ScopedEnv mDesktop{"XDG_CURRENT_DESKTOP", nullptr};
  StandInPrograms mPrograms;
};

TEST_F(DesktopMessageBoxTest, ZenityGetsTextAndCaptionAsArgumentsOfTheirOwnUnchanged) {
  const struct {
    MessageBoxButtons buttons;
    std::vector<std::string> args;
  } cases[] = {
      {MessageBoxButtons::kOk,
       {"zenity", "--info", "--no-markup", std::string("--title=") + kCaption,
        std::string("--text=") + kText}},
      {MessageBoxButtons::kOkCancel,
       {"zenity", "--question", "--no-markup", std::string("--title=") + kCaption,
        std::string("--text=") + kText, "--ok-label=OK", "--cancel-label=Cancel"}},
      {MessageBoxButtons::kYesNoCancel,
       {"zenity", "--question", "--no-markup", std::string("--title=") + kCaption,
        std::string("--text=") + kText, "--ok-label=Yes", "--cancel-label=No", "--extra-button=Cancel"}},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("zenity", "");
    ShowDesktopMessageBox(kText, kCaption, c.buttons);
    EXPECT_EQ(mPrograms.ArgsOf("zenity"), c.args);
  }
}

TEST_F(DesktopMessageBoxTest, TheButtonPressedIsTheAnswer) {
  const struct {
    MessageBoxButtons buttons;
    int status;
    const char* output;
    MessageBoxAnswer answer;
  } cases[] = {
      {MessageBoxButtons::kOk, 0, "", MessageBoxAnswer::kOk},
      {MessageBoxButtons::kOk, 1, "", MessageBoxAnswer::kOk},
      {MessageBoxButtons::kOkCancel, 0, "", MessageBoxAnswer::kOk},
      {MessageBoxButtons::kOkCancel, 1, "", MessageBoxAnswer::kCancel},
      {MessageBoxButtons::kYesNo, 0, "", MessageBoxAnswer::kYes},
      {MessageBoxButtons::kYesNo, 1, "", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, 1, "", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, 1, "Cancel\n", MessageBoxAnswer::kCancel},
      {MessageBoxButtons::kRetryCancel, 0, "", MessageBoxAnswer::kRetry},
      {MessageBoxButtons::kRetryCancel, 1, "", MessageBoxAnswer::kCancel},
      // Errors and time-outs back out.
      {MessageBoxButtons::kYesNo, 5, "", MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel, 255, "", MessageBoxAnswer::kCancel},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("zenity", c.output, c.status);
    EXPECT_EQ(ShowDesktopMessageBox("Sure?", "CV Murrel", c.buttons), c.answer)
        << "buttons " << static_cast<int>(c.buttons) << " status " << c.status;
  }
}

TEST_F(DesktopMessageBoxTest, KdialogComesFirstOnKdeAndAnswersByItsStatus) {
  ScopedEnv kde("XDG_CURRENT_DESKTOP", "KDE");
  mPrograms.AddRecording("zenity", "");
  const struct {
    MessageBoxButtons buttons;
    int status;
    std::vector<std::string> args;
    MessageBoxAnswer answer;
  } cases[] = {
      {MessageBoxButtons::kOk,
       0,
       {"kdialog", std::string("--title=") + kCaption, std::string("--msgbox=") + kText},
       MessageBoxAnswer::kOk},
      {MessageBoxButtons::kRetryCancel,
       0,
       {"kdialog", std::string("--title=") + kCaption, std::string("--yesno=") + kText, "--yes-label=Retry",
        "--no-label=Cancel"},
       MessageBoxAnswer::kRetry},
      {MessageBoxButtons::kYesNoCancel,
       1,
       {"kdialog", std::string("--title=") + kCaption, std::string("--yesnocancel=") + kText},
       MessageBoxAnswer::kNo},
      {MessageBoxButtons::kYesNoCancel,
       2,
       {"kdialog", std::string("--title=") + kCaption, std::string("--yesnocancel=") + kText},
       MessageBoxAnswer::kCancel},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("kdialog", "", c.status);
    EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, c.buttons), c.answer);
    EXPECT_EQ(mPrograms.ArgsOf("kdialog"), c.args);
  }
  EXPECT_TRUE(mPrograms.ArgsOf("zenity").empty());
}

TEST_F(DesktopMessageBoxTest, WithoutADialogProgramTheAnswerBacksOut) {
  const struct {
    MessageBoxButtons buttons;
    MessageBoxAnswer answer;
  } cases[] = {{MessageBoxButtons::kOk, MessageBoxAnswer::kOk},
               {MessageBoxButtons::kOkCancel, MessageBoxAnswer::kCancel},
               {MessageBoxButtons::kYesNo, MessageBoxAnswer::kNo},
               {MessageBoxButtons::kYesNoCancel, MessageBoxAnswer::kCancel},
               {MessageBoxButtons::kRetryCancel, MessageBoxAnswer::kCancel}};
  for (const auto& c : cases) EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, c.buttons), c.answer);
}

TEST_F(DesktopMessageBoxTest, TheOtherProgramStandsInWhenTheFirstIsMissing) {
  mPrograms.AddRecording("kdialog", "", 0);
  EXPECT_EQ(ShowDesktopMessageBox(kText, kCaption, MessageBoxButtons::kYesNo), MessageBoxAnswer::kYes);
  EXPECT_EQ(mPrograms.ArgsOf("kdialog").size(), 5u);
}

}  // namespace
