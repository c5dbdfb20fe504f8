#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/os/DesktopPaths.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInProgram.h"

namespace {

constexpr const char* kHome = "/home/tester";

// Starts from a non-empty string, so a query that writes nothing shows up as "unchanged" and can't
// pass for an empty answer.
std::string Folder(void (*query)(WDL_String*)) {
  WDL_String folder("unchanged");
  query(&folder);
  return folder.Get();
}

TEST(DesktopPathsTest, BaseFoldersComeFromTheirVariablesOrTheirDefaults) {
  const struct {
    const char* variable;
    void (*query)(WDL_String*);
    const char* fallback;
  } folders[] = {{"XDG_DATA_HOME", DataHomeFolder, "/home/tester/.local/share"},
                 {"XDG_CONFIG_HOME", ConfigHomeFolder, "/home/tester/.config"}};
  const struct {
    const char* value;     // null: unset
    const char* expected;  // null: the default
  } cases[] = {{"/srv/xdg", "/srv/xdg"},
               {"/srv/xdg//", "/srv/xdg"},  // no trailing "/"
               {"/", "/"},
               {nullptr, nullptr},
               {"", nullptr},
               {"relative/xdg", nullptr}};  // relative paths are ignored
  // Both fallbacks lie below HOME; without a fixed one they would depend on who runs the test.
  ScopedEnv home("HOME", kHome);
  for (const auto& folder : folders) {
    for (const auto& c : cases) {
      ScopedEnv variable(folder.variable, c.value);
      EXPECT_EQ(Folder(folder.query), c.expected ? c.expected : folder.fallback)
          << folder.variable << "=" << (c.value ? c.value : "(unset)");
    }
  }
}

// Entries are passed over until one begins with "/": in "::/usr/share" the first two are empty, so
// the third wins. With none left the answer is /usr/local/share.
TEST(DesktopPathsTest, SystemDataFolderIsTheFirstAbsoluteEntry) {
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {{"/opt/share/:/usr/share", "/opt/share"},
               {"relative:/usr/share", "/usr/share"},
               {"::/usr/share", "/usr/share"},
               {"", "/usr/local/share"},
               {nullptr, "/usr/local/share"}};
  for (const auto& c : cases) {
    ScopedEnv dirs("XDG_DATA_DIRS", c.value);
    EXPECT_EQ(Folder(SystemDataFolder), c.expected) << (c.value ? c.value : "(unset)");
  }
}

TEST(DesktopPathsTest, WithoutHomeTheUsersHomeComesFromThePasswordDatabase) {
  // The expected folder is read from the same database, so the test holds for whichever user runs
  // it.
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  ScopedEnv home("HOME", nullptr);
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  // A later getpwuid may overwrite the record, so the folder is copied before the lookups run.
  std::string expected = user->pw_dir;
  while (expected.size() > 1 && expected.back() == '/') expected.pop_back();
  EXPECT_EQ(Folder(HomeFolder), expected);
  EXPECT_EQ(Folder(DataHomeFolder), expected + "/.local/share");
}

TEST(DesktopPathsTest, DesktopFolderIsWhatXdgUserDirAnswersElseTheDefault) {
  ScopedEnv home("HOME", kHome);
  StandInPrograms programs;
  programs.HideOthers();
  // An answer counts only with exit status 0 and as a single absolute line; otherwise Desktop
  // below HOME is expected.
  const struct {
    const char* answer;  // null: no xdg-user-dir
    int status;
    const char* expected;
  } cases[] = {{"/home/tester/Schreibtisch\n", 0, "/home/tester/Schreibtisch"},
               {"/srv/my desk/\n", 0, "/srv/my desk"},
               {"relative/desk\n", 0, "/home/tester/Desktop"},
               {"", 0, "/home/tester/Desktop"},
               {"/srv/desk\n", 1, "/home/tester/Desktop"},
               {"/srv/a\n/srv/b\n", 0, "/home/tester/Desktop"},
               {nullptr, 0, "/home/tester/Desktop"}};
  for (const auto& c : cases) {
    // Takes away the last row's program, so that the null row really runs without one.
    unlink(programs.Folder().Path("xdg-user-dir").c_str());
    if (c.answer) programs.AddRecording("xdg-user-dir", c.answer, c.status);
    EXPECT_EQ(Folder(DesktopFolder), c.expected) << (c.answer ? c.answer : "(none)");
    if (c.answer) {
      EXPECT_EQ(programs.ArgsOf("xdg-user-dir"), (std::vector<std::string>{"xdg-user-dir", "DESKTOP"}));
    }
  }
}

TEST(DesktopPathsTest, ProgramFileIsTheRunningExecutable) {
  const std::string file = Folder(ProgramFile);
  ASSERT_GT(file.size(), 1u);
  EXPECT_EQ(file[0], '/');
  EXPECT_EQ(access(file.c_str(), X_OK), 0);
  // Tied to the name of the test binary: renaming that target breaks this line.
  EXPECT_EQ(file.substr(file.rfind('/') + 1), "platform_tests");
}

TEST(DesktopPathsTest, ParentFolderDropsTheLastComponent) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {{"/a/b/CV-Murrel.vst3", "/a/b"},
               {"/a/b/CV-Murrel.vst3/", "/a/b"},
               {"/x", "/"},
               {"name", ""},
               {"", ""},
               {nullptr, ""}};
  for (const auto& c : cases) {
    // The preset text proves that the rows expecting "" overwrite the result.
    WDL_String parent("unchanged");
    ParentFolder(c.path, &parent);
    EXPECT_STREQ(parent.Get(), c.expected) << (c.path ? c.path : "null");
  }
}

}  // namespace
