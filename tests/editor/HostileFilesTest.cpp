// Files that are not what they seem: the editor's images, and the fonts
// fontconfig lists, replaced by something that is no regular file (a FIFO,
// a device, a link that leads nowhere) after they were found. Such a file
// counts as a missing one; the host never waits on it.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/iplug/IGraphics.h"
#include "platform/lice/lice.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "plugin/MurrelEditor.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

// Long enough for a slow sanitizer build to draw; a hang ends the child.
constexpr unsigned kWatchdogSeconds = 30;

struct Replacement {
  const char* what;
  // Puts something that is no readable regular file of a sane size at path.
  void (*apply)(const std::filesystem::path& path);
};

void Replace(const std::filesystem::path& path, const char* target) {
  std::filesystem::remove(path);
  std::filesystem::create_symlink(target, path);
}

const Replacement kReplacements[] = {
    {"a FIFO",
     [](const std::filesystem::path& p) {
       std::filesystem::remove(p);
       mkfifo(p.c_str(), 0644);
     }},
    {"a link to /dev/zero", [](const std::filesystem::path& p) { Replace(p, "/dev/zero"); }},
    {"a link to /dev/urandom", [](const std::filesystem::path& p) { Replace(p, "/dev/urandom"); }},
    {"a link to itself", [](const std::filesystem::path& p) { Replace(p, p.c_str()); }},
    {"a link to nothing", [](const std::filesystem::path& p) { Replace(p, "/nonexistent/cvm.png"); }},
    {"a folder",
     [](const std::filesystem::path& p) {
       std::filesystem::remove(p);
       std::filesystem::create_directory(p);
     }},
    // A damaged file system can make a file of any length; sparse, it costs no disk.
    {"a terabyte long", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, uintmax_t{1} << 40); }},
};

// The editor built from a copy of the bundle whose images are replaced
// before it is built, or after, as a reinstall or a user might while the
// plug-in is loaded, and drawn: 0 when it was drawn, 1 when it failed.
int BuildReplaceAndDraw(const Replacement& replacement, bool afterBuilding) {
  TempFolder folder("cvm-replaced");
  const std::string bundle = folder.Path("CV-Murrel.vst3");
  std::filesystem::copy(CVM_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
  RegisterBundle(CVM_BUNDLE_IDENTIFIER, bundle.c_str());
  const auto replaceImages = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(bundle + "/Contents/Resources")) {
      if (entry.path().extension() == ".png") replacement.apply(entry.path());
    }
  };
  try {
    if (!afterBuilding) replaceImages();
    auto plug = std::make_unique<Murrel>();
    IGraphics* graphics = plug->GetGUI();
    if (!graphics) return 1;
    if (afterBuilding) replaceImages();
    IRECT all(0, 0, kMurrelEditorWidth, kMurrelEditorHeight);
    graphics->Draw(&all);
  } catch (...) {
    return 1;
  }
  return 0;
}

// Ends a child process with code, and removes the folder it made: a child
// runs the test anew, and its objects are never destroyed.
[[noreturn]] void ExitRemoving(const TempFolder& folder, int code) {
  std::error_code ignored;
  std::filesystem::remove_all(folder.Path(), ignored);
  _exit(code);
}

}  // namespace

TEST(HostileFilesTest, ImagesReplacedBeforeOrAfterTheEditorIsBuiltAreDrawnAsMissingWithoutAHang) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each in a process of its own: the image cache lives as long as the process.
  for (bool afterBuilding : {false, true}) {
    for (const Replacement& replacement : kReplacements) {
      EXPECT_EXIT((alarm(kWatchdogSeconds), std::exit(BuildReplaceAndDraw(replacement, afterBuilding))),
                  ::testing::ExitedWithCode(0), "")
          << replacement.what << (afterBuilding ? ", after building" : ", before building");
    }
  }
}

TEST(HostileFilesTest, AFifoIsNoImageAndIsNeverWaitedOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder("cvm-fifo");
  const std::string fifo = folder.Path("image.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EXIT((alarm(kWatchdogSeconds), ExitRemoving(folder, LICE_OpenPNG(fifo.c_str()) ? 1 : 0)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT((alarm(kWatchdogSeconds), ExitRemoving(folder, LICE_LoadPNG(fifo.c_str()) ? 1 : 0)),
              ::testing::ExitedWithCode(0), "");
}

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// How a child process ends after drawing a text in the font.
constexpr int kOpenedTheFont = 10;
constexpr int kOpenedNothing = 11;

int OpenAndDraw(const char* family) {
  LICE_CachedFont font;
  if (!font.Open(family, 14, 0)) return kOpenedNothing;
  LICE_MemBitmap bitmap(200, 40);
  LiceRect r = {0, 0, 200, 40};
  font.DrawText(&bitmap, "Murrel", -1, &r, kLiceTextSingleLine);
  return kOpenedTheFont;
}

}  // namespace

TEST(HostileFilesTest, AFontWhoseFileIsReplacedAfterFontconfigListedItIsMissingWithoutAHang) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  for (const Replacement& replacement : kReplacements) {
    SCOPED_TRACE(replacement.what);
    TempFolder temp("cvm-fonts");
    // A user's fonts folder of links to files kept elsewhere: replacing a
    // file there leaves the folder, and fontconfig's cache of it, as it was.
    std::filesystem::create_directory(temp.Path("fonts"));
    std::filesystem::create_directory(temp.Path("kept"));
    const std::filesystem::path kept = temp.Path("kept/DejaVuSans.ttf");
    std::filesystem::copy_file(kDejaVu, kept);
    std::filesystem::create_symlink(kept, temp.Path("fonts/DejaVuSans.ttf"));
    std::ofstream(temp.Path("fonts.conf"))
        << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig><dir>"
        << temp.Path("fonts") << "</dir><cachedir>" << temp.Path("cache") << "</cachedir></fontconfig>";
    ScopedEnv config("FONTCONFIG_FILE", temp.Path("fonts.conf").c_str());
    FcConfig* indexing = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(indexing, reinterpret_cast<const FcChar8*>(temp.Path("fonts.conf").c_str()),
                                     FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(indexing));
    FcConfigDestroy(indexing);
    // The font as it was is found and drawn.
    EXPECT_EXIT((alarm(kWatchdogSeconds), ExitRemoving(temp, OpenAndDraw("DejaVu Sans"))),
                ::testing::ExitedWithCode(kOpenedTheFont), "");
    replacement.apply(kept);
    EXPECT_EXIT((alarm(kWatchdogSeconds), ExitRemoving(temp, OpenAndDraw("DejaVu Sans"))),
                ::testing::ExitedWithCode(kOpenedNothing), "");
  }
}
