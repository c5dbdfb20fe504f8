// The plug-in's editor asks the desktop's chooser for a file: a stand-in
// zenity first on PATH answers as the real one does.
#include <cstdlib>

#include "editor/GUIHelper9.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/StandInProgram.h"

namespace {

class EditorFilePromptTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    unsetenv("XDG_CURRENT_DESKTOP");
    mPrograms.HideOthers();
  }

  // A zenity that records its arguments and answers with answer and status.
  void AddZenity(const std::string& answer, int status) {
    const TempFolder& folder = mPrograms.Folder();
    folder.Write("answer", answer);
    // The answer is printed from a file, so quotes and $(...) in it are never read as shell code.
    // printf is the shell's own and cat is called by full path, so the script needs no PATH.
    mPrograms.Add("zenity", "printf '%s\\n' \"$@\" > '" + folder.Path("args") + "'\n/bin/cat '" +
                                folder.Path("answer") + "'\nexit " + std::to_string(status) + "\n");
  }

  StandInPrograms mPrograms;
};

TEST_F(EditorFilePromptTest, AnswersTheChosenPathOrNoFile) {
  const struct {
    std::string answer;
    int status;
    const char* file;
  } cases[] = {
      {"/tmp/a folder/take 1.wav\n", 0, "/tmp/a folder/take 1.wav"},
      {"/tmp/it's \"the\" take; $(rm -rf x).wav\n", 0, "/tmp/it's \"the\" take; $(rm -rf x).wav"},
      {"-take.wav\n", 0, "-take.wav"},
      {"", 1, ""},  // cancelled
  };
  for (const auto& c : cases) {
    AddZenity(c.answer, c.status);
    // The old text shows that a cancelled prompt empties the string instead of leaving it.
    WDL_String file("stale");
    EXPECT_EQ(GUIHelper9::PromptForFile(mPlug.get(), kFileOpen, &file, "/tmp/start", "wav"), *c.file != '\0');
    EXPECT_STREQ(file.Get(), c.file);
    // The start folder gains a closing slash and the bare extension becomes a named pattern.
    EXPECT_EQ(mPrograms.Folder().Read("args"),
              "--file-selection\n--filename=/tmp/start/\n--file-filter=*.wav | *.wav\n");
  }
}

TEST_F(EditorFilePromptTest, WithoutAChooserTheAnswerIsNoFileAndTheEditorGoesOn) {
  WDL_String file("stale");
  EXPECT_FALSE(GUIHelper9::PromptForFile(mPlug.get(), kFileSave, &file, nullptr, ""));
  EXPECT_STREQ(file.Get(), "");
  DrawAll();
  EXPECT_EQ(mGraphics->NControls(), 9);
}

TEST_F(EditorFilePromptTest, TheFolderFollowsTheChosenFile) {
  AddZenity("/home/me/takes/one.wav\n", 0);
  WDL_String file, dir("/tmp");
  mGraphics->PromptForFile(&file, kFileOpen, &dir, "wav");
  EXPECT_STREQ(dir.Get(), "/home/me/takes");
  // A file straight under the root must give / and not an empty folder.
  AddZenity("/top.wav\n", 0);
  mGraphics->PromptForFile(&file, kFileOpen, &dir, "wav");
  EXPECT_STREQ(dir.Get(), "/");
}

}  // namespace
