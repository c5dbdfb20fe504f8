// Files that are not what they seem: the editor's images, and the fonts
// fontconfig lists, replaced by something that is no regular file (a FIFO,
// a device, a link that leads nowhere) after they were found. Such a file
// counts as a missing one; the host never waits on it.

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
  // Puts something that is no readable regular file at path.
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
};

// The editor built from a copy of the bundle, its images then replaced as
// a reinstall or a user might while the plug-in is loaded, and drawn: 0
// when it was drawn, 1 when it failed.
int BuildReplaceAndDraw(const Replacement& replacement) {
  TempFolder folder("cvm-replaced");
  const std::string bundle = folder.Path("CV-Murrel.vst3");
  std::filesystem::copy(CVM_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
  RegisterBundle(CVM_BUNDLE_IDENTIFIER, bundle.c_str());
  try {
    auto plug = std::make_unique<Murrel>();
    IGraphics* graphics = plug->GetGUI();
    if (!graphics) return 1;
    for (const auto& entry : std::filesystem::directory_iterator(bundle + "/Contents/Resources")) {
      if (entry.path().extension() == ".png") replacement.apply(entry.path());
    }
    IRECT all(0, 0, kMurrelEditorWidth, kMurrelEditorHeight);
    graphics->Draw(&all);
  } catch (...) {
    return 1;
  }
  return 0;
}

}  // namespace

TEST(HostileFilesTest, ImagesReplacedAfterTheEditorIsBuiltAreDrawnAsMissingWithoutAHang) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each in a process of its own: the image cache lives as long as the process.
  for (const Replacement& replacement : kReplacements) {
    EXPECT_EXIT((alarm(kWatchdogSeconds), std::exit(BuildReplaceAndDraw(replacement))),
                ::testing::ExitedWithCode(0), "")
        << replacement.what;
  }
}

TEST(HostileFilesTest, AFifoIsNoImageAndIsNeverWaitedOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder("cvm-fifo");
  const std::string fifo = folder.Path("image.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EXIT((alarm(kWatchdogSeconds), std::exit(LICE_OpenPNG(fifo.c_str()) ? 1 : 0)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT((alarm(kWatchdogSeconds), std::exit(LICE_LoadPNG(fifo.c_str()) ? 1 : 0)),
              ::testing::ExitedWithCode(0), "");
}
