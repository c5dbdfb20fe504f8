// Text on a user's unusual font set-up: a fontconfig that finds no font,
// damaged or truncated font files, a font cache that cannot be written. The
// font store reads the configuration once per process, so every case runs in
// a process of its own; the text is drawn or left out, and nothing crashes.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/lice/lice.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// How a child process ends after drawing.
constexpr int kDrewInk = 10;
constexpr int kOpenedNothing = 11;
constexpr int kDrewNoInk = 12;

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fontconfig configuration of one folder (none when folder is empty) with
// its cache beside it.
std::string WriteConfig(const TempFolder& temp, const std::string& folder) {
  std::string text =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>";
  if (!folder.empty()) text += "<dir>" + folder + "</dir>";
  text += "<cachedir>" + temp.Path("cache") + "</cachedir></fontconfig>";
  WriteFile(temp.Path("fonts.conf"), text);
  return temp.Path("fonts.conf");
}

// Opens the family, draws every printable ASCII character and ends the
// process with what came of it.
// With damage, the file is overwritten in place by damage after the font
// is opened and one line drawn, as a user copying another file over it does.
[[noreturn]] void DrawAndExit(const char* family, const std::string& file = "",
                              const std::string& damage = "") {
  LICE_CachedFont font;
  if (!font.Open(family, 14, 0)) _exit(kOpenedNothing);
  if (!file.empty()) {
    LICE_MemBitmap first(100, 40);
    LiceRect r = {0, 0, 100, 40};
    font.DrawText(&first, "ab", -1, &r, kLiceTextSingleLine);
    WriteFile(file, damage);
  }
  font.SetTextColor(LICE_RGBA(255, 255, 255, 255));
  LICE_MemBitmap bitmap(400, 40);
  LICE_FillRect(&bitmap, 0, 0, 400, 40, LICE_RGBA(0, 0, 0, 255), 1.0f, kLiceCopy);
  std::string text;
  for (char c = ' '; c < 0x7F; ++c) text += c;
  LiceRect r = {0, 0, 400, 40};
  font.DrawText(&bitmap, text.c_str(), -1, &r, kLiceTextSingleLine);
  for (int i = 0; i < 400 * 40; ++i) {
    if ((bitmap.getBits()[(i / 400) * bitmap.getRowSpan() + i % 400] & 0xFFFFFF) != 0) _exit(kDrewInk);
  }
  _exit(kDrewNoInk);
}

// Puts an empty folder over Wine's fonts for this process alone, as on a
// desktop without fonts-wine; false where mount namespaces are not allowed.
bool HideWineFonts(const std::string& empty) {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(empty.c_str(), "/usr/share/wine/fonts", nullptr, MS_BIND, nullptr) == 0;
}

bool CanHideWineFonts(const std::string& empty) {
  const pid_t child = fork();
  if (child == 0) _exit(HideWineFonts(empty) ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool EndedWith(int status, std::initializer_list<int> codes) {
  if (!WIFEXITED(status)) return false;
  for (int code : codes) {
    if (WEXITSTATUS(status) == code) return true;
  }
  return false;
}

}  // namespace

class HostileFontsTest : public ::testing::Test {
 protected:
  // A fresh process, which re-runs the test up to the call, for each case.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HostileFontsTest, AFontconfigThatFindsNoFontStillDrawsTahomaAndOpensNothingElse) {
  if (!Exists(kWineTahoma)) GTEST_SKIP() << "fonts-wine is not installed";
  TempFolder temp;
  ScopedEnv config("FONTCONFIG_FILE", WriteConfig(temp, "").c_str());
  EXPECT_EXIT(DrawAndExit("Tahoma"), ::testing::ExitedWithCode(kDrewInk), "");
  EXPECT_EXIT(DrawAndExit("DejaVu Sans"), ::testing::ExitedWithCode(kOpenedNothing), "");
  EXPECT_EXIT(DrawAndExit(""), ::testing::ExitedWithCode(kOpenedNothing), "");
}

TEST_F(HostileFontsTest, AConfigurationThatCannotBeReadStillDrawsTahoma) {
  if (!Exists(kWineTahoma)) GTEST_SKIP() << "fonts-wine is not installed";
  TempFolder temp;
  WriteFile(temp.Path("garbage.conf"), "<fontconfig><dir>unclosed");
  WriteFile(temp.Path("binary.conf"), std::string("\0\xff\xfe<\0", 5));
  for (const std::string& file :
       {temp.Path("garbage.conf"), temp.Path("binary.conf"), temp.Path("missing.conf"), temp.Path()}) {
    SCOPED_TRACE(file);
    ScopedEnv config("FONTCONFIG_FILE", file.c_str());
    EXPECT_EXIT(DrawAndExit("Tahoma"), ::testing::ExitedWithCode(kDrewInk), "");
    // Whatever fontconfig makes of it, the text is drawn or left out.
    EXPECT_EXIT(
        DrawAndExit("DejaVu Sans"),
        [](int status) {
          return EndedWith(status, {kDrewInk, kOpenedNothing});
        },
        "");
  }
}

TEST_F(HostileFontsTest, DamagedFontFilesDrawTheTextOrLeaveItOut) {
  if (!Exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::string whole = ReadFile(kDejaVu);
  ASSERT_GT(whole.size(), 100000u);
  std::string scrambled = whole;
  // The tables stay where the directory says; their contents are noise.
  for (size_t i = 4096; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(i * 131);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"noise", std::string(5000, '\x5A')},
      {"header only", whole.substr(0, 12)},
      {"table directory only", whole.substr(0, 400)},
      {"a tenth", whole.substr(0, whole.size() / 10)},
      {"half", whole.substr(0, whole.size() / 2)},
      {"all but the last byte", whole.substr(0, whole.size() - 1)},
      {"scrambled tables", scrambled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    ASSERT_EQ(mkdir(temp.Path("fonts").c_str(), 0755), 0);
    WriteFile(temp.Path("fonts/DejaVuSans.ttf"), c.bytes);
    ScopedEnv config("FONTCONFIG_FILE", WriteConfig(temp, temp.Path("fonts")).c_str());
    for (const char* family : {"DejaVu Sans", "No Such Family"}) {
      SCOPED_TRACE(family);
      EXPECT_EXIT(
          DrawAndExit(family),
          [](int status) {
            return EndedWith(status, {kDrewInk, kOpenedNothing, kDrewNoInk});
          },
          "");
    }
  }
}

TEST_F(HostileFontsTest, AFontCacheThatCannotBeWrittenStillFindsTheFonts) {
  if (!Exists(kWineTahoma) || !Exists(kDejaVu)) GTEST_SKIP() << "fonts-wine or fonts-dejavu-core is missing";
  // A file where a folder should be: even root cannot make a cache there.
  TempFolder temp;
  WriteFile(temp.Path("file"), "x");
  const std::string blocked = temp.Path("file/cache");
  const struct {
    const char* variable;
    const char* value;
  } cases[] = {{"XDG_CACHE_HOME", blocked.c_str()}, {"HOME", blocked.c_str()}, {"HOME", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + (c.value ? c.value : "(unset)"));
    ScopedEnv unsetCache("XDG_CACHE_HOME", nullptr);
    ScopedEnv cache(c.variable, c.value);
    EXPECT_EXIT(DrawAndExit("Tahoma"), ::testing::ExitedWithCode(kDrewInk), "");
    EXPECT_EXIT(DrawAndExit("DejaVu Sans"), ::testing::ExitedWithCode(kDrewInk), "");
  }
}

TEST_F(HostileFontsTest, AFontFileOverwrittenAfterFontconfigOrTheFontReadItIsNeverReadPastItsEnd) {
  if (!Exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::string whole = ReadFile(kDejaVu);
  TempFolder temp;
  ASSERT_EQ(mkdir(temp.Path("fonts").c_str(), 0755), 0);
  const std::string file = temp.Path("fonts/DejaVuSans.ttf");
  WriteFile(file, whole);
  const std::string config = WriteConfig(temp, temp.Path("fonts"));
  ScopedEnv configEnv("FONTCONFIG_FILE", config.c_str());
  for (const std::string& damage : {std::string(), whole.substr(0, 12), whole.substr(0, whole.size() / 3)}) {
    SCOPED_TRACE(damage.size());
    // Indexed whole, then overwritten in place: the folder's time stays, and
    // with it fontconfig's cache of the whole file.
    WriteFile(file, whole);
    FcConfig* indexing = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(indexing, reinterpret_cast<const FcChar8*>(config.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(indexing));
    FcConfigDestroy(indexing);
    WriteFile(file, damage);
    EXPECT_EXIT(
        DrawAndExit("DejaVu Sans"),
        [](int status) {
          return EndedWith(status, {kDrewInk, kOpenedNothing, kDrewNoInk});
        },
        "");
    // Opened whole, then overwritten while in use.
    WriteFile(file, whole);
    EXPECT_EXIT(
        DrawAndExit("DejaVu Sans", file, damage),
        [](int status) {
          return EndedWith(status, {kDrewInk, kDrewNoInk});
        },
        "");
  }
}

TEST_F(HostileFontsTest, WithoutWinesFontsTahomaComesFromTheSystemsFontsOrIsLeftOut) {
  if (!Exists(kWineTahoma) || !Exists(kDejaVu)) GTEST_SKIP() << "fonts-wine or fonts-dejavu-core is missing";
  TempFolder temp;
  ASSERT_EQ(mkdir(temp.Path("empty").c_str(), 0755), 0);
  if (!CanHideWineFonts(temp.Path("empty"))) GTEST_SKIP() << "no mount namespaces here";
  const std::string dejaVuOnly = WriteConfig(temp, "/usr/share/fonts/truetype/dejavu");
  {
    ScopedEnv config("FONTCONFIG_FILE", dejaVuOnly.c_str());
    EXPECT_EXIT((HideWineFonts(temp.Path("empty")), DrawAndExit("Tahoma")),
                ::testing::ExitedWithCode(kDrewInk), "");
  }
  TempFolder none;
  ScopedEnv config("FONTCONFIG_FILE", WriteConfig(none, "").c_str());
  EXPECT_EXIT((HideWineFonts(temp.Path("empty")), DrawAndExit("Tahoma")),
              ::testing::ExitedWithCode(kOpenedNothing), "");
}
