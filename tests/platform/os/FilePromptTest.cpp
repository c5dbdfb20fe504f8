#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/FilePrompt.h"
#include "tests/support/StandInProgram.h"

namespace {

// Stand-in choosers (StandInPrograms::AddRecording) on a PATH of their own.
class FilePromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // Unset and empty are kept apart so that TearDown can restore either. The text is copied, as
    // getenv's pointer may not outlive the change.
    mHadDesktop = desktop != nullptr;
    if (desktop) mOldDesktop = desktop;
    unsetenv("XDG_CURRENT_DESKTOP");
    // Keeps the machine's own choosers out of reach: no real dialog opens, and a chooser not added
    // counts as missing.
    mPrograms.HideOthers();
  }
  void TearDown() override {
    if (mHadDesktop) {
      setenv("XDG_CURRENT_DESKTOP", mOldDesktop.c_str(), 1);
    } else {
      unsetenv("XDG_CURRENT_DESKTOP");
    }
  }

  StandInPrograms mPrograms;
  std::string mOldDesktop;
  bool mHadDesktop = false;
};

TEST_F(FilePromptTest, ZenityIsAskedForTheModeFolderAndExtensions) {
  // The folder is passed with one "/" at its end, which marks it as a folder and not a file name:
  // "/home/me/takes" gains one, "/tmp/" stays as it is.
  const struct {
    FilePromptMode mode;
    const char* folder;
    const char* extensions;
    // "wav", ".aif" and "*.mp3" all end up as "*.ext" patterns. "a|b" is dropped, because "|"
    // separates a zenity filter's name from its patterns.
    std::vector<std::string> args;
  } cases[] = {
      {FilePromptMode::kOpen, nullptr, nullptr, {"zenity", "--file-selection"}},
      {FilePromptMode::kOpen, "", "", {"zenity", "--file-selection"}},
      {FilePromptMode::kSave,
       "/home/me/takes",
       "wav",
       {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=/home/me/takes/",
        "--file-filter=*.wav | *.wav"}},
      {FilePromptMode::kOpen,
       "/tmp/",
       "wav .aif *.mp3",
       {"zenity", "--file-selection", "--filename=/tmp/",
        "--file-filter=*.wav *.aif *.mp3 | *.wav *.aif *.mp3"}},
      {FilePromptMode::kOpen,
       "-rf; a b",
       "a|b txt",
       {"zenity", "--file-selection", "--filename=-rf; a b/", "--file-filter=*.txt | *.txt"}},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("zenity", "/x\n");
    EXPECT_EQ(PromptForFilePath(c.mode, c.folder, c.extensions), "/x");
    EXPECT_EQ(mPrograms.ArgsOf("zenity"), c.args) << (c.folder ? c.folder : "(null)");
  }
}

TEST_F(FilePromptTest, TheChosenPathComesBackUnchanged) {
  const char* paths[] = {"/tmp/a folder/take 1.wav", "/tmp/it's \"quoted\" $(x) ;.wav", "-rf", "/tmp/-n"};
  for (const char* path : paths) {
    // The added line end is all that may be taken off; spaces, quotes and a leading "-" belong to
    // the path.
    mPrograms.AddRecording("zenity", std::string(path) + "\n");
    EXPECT_EQ(PromptForFilePath(FilePromptMode::kOpen, nullptr, nullptr), path);
  }
}

// Output counts only with exit status 0, so "/tmp/ignored" is dropped with 1 or 255. Status 0 with
// nothing printed is no file either.
TEST_F(FilePromptTest, ACancelOrAFailureIsNoFile) {
  const struct {
    std::string answer;
    int status;
  } cases[] = {{"", 1}, {"/tmp/ignored\n", 1}, {"", 0}, {"", 5}, {"/tmp/ignored\n", 255}};
  for (const auto& c : cases) {
    mPrograms.AddRecording("zenity", c.answer, c.status);
    EXPECT_EQ(PromptForFilePath(FilePromptMode::kSave, "/tmp", "wav"), "") << c.status;
  }
}

TEST_F(FilePromptTest, NoChooserInstalledIsNoFile) {
  EXPECT_EQ(PromptForFilePath(FilePromptMode::kOpen, "/tmp", "wav"), "");
}

TEST_F(FilePromptTest, KdialogServesWhenZenityIsMissing) {
  // Unlike zenity, kdialog gets the patterns alone, without a name, and "/tmp" without an added
  // "/".
  const struct {
    FilePromptMode mode;
    const char* folder;
    const char* extensions;
    std::vector<std::string> args;
  } cases[] = {
      {FilePromptMode::kOpen, nullptr, nullptr, {"kdialog", "--getopenfilename", "./."}},
      {FilePromptMode::kSave, "/tmp", "wav aif", {"kdialog", "--getsavefilename", "/tmp", "*.wav *.aif"}},
      // A folder that begins with "-" must not be taken for an option.
      {FilePromptMode::kOpen, "-rf", "", {"kdialog", "--getopenfilename", "./-rf"}},
  };
  for (const auto& c : cases) {
    mPrograms.AddRecording("kdialog", "/chosen by kde\n");
    EXPECT_EQ(PromptForFilePath(c.mode, c.folder, c.extensions), "/chosen by kde");
    EXPECT_EQ(mPrograms.ArgsOf("kdialog"), c.args);
  }
}

TEST_F(FilePromptTest, AKdeDesktopAsksKdialogFirst) {
  mPrograms.AddRecording("zenity", "/from zenity\n");
  mPrograms.AddRecording("kdialog", "/from kdialog\n");
  // Both are installed, so only the desktop variable can change which one answers.
  EXPECT_EQ(PromptForFilePath(FilePromptMode::kOpen, nullptr, nullptr), "/from zenity");
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  EXPECT_EQ(PromptForFilePath(FilePromptMode::kOpen, nullptr, nullptr), "/from kdialog");
}

}  // namespace
