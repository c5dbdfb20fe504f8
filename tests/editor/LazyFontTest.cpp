// A host that creates the plug-in without opening its editor pays for no
// font: the font and fontconfig's caches are read when the editor first
// draws text. Fontconfig keeps its caches mapped into the process, so the
// process's mappings show them. Font files are read whole: that shows in the
// bytes the process has read, and in the opens inotify reports for Wine's
// font folder, where Tahoma lies (those of any process: they can only show a
// read that this process did not make, never hide one).

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/iplug/IGraphics.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "plugin/MurrelEditor.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"

namespace {

// Bytes this process has read through read() and its kin, as the kernel counts them.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

// The names of the files opened in a folder since the last look.
class FolderOpens {
 public:
  explicit FolderOpens(const char* folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    mWatching = mFd >= 0 && inotify_add_watch(mFd, folder, IN_OPEN) >= 0;
  }
  ~FolderOpens() {
    if (mFd >= 0) close(mFd);
  }
  FolderOpens(const FolderOpens&) = delete;
  FolderOpens& operator=(const FolderOpens&) = delete;

  bool Watching() const { return mWatching; }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    ssize_t length;
    while ((length = read(mFd, buffer, sizeof(buffer))) > 0) {
      for (char* at = buffer; at < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names.emplace_back(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int mFd;
  bool mWatching = false;
};

// The font files and font caches mapped into this process.
std::vector<std::string> MappedFontFiles() {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const bool fontFile = path.find("/fonts/") != std::string::npos;
    const bool fontCache =
        path.find("fontconfig") != std::string::npos && path.find(".cache-") != std::string::npos;
    if (fontFile || fontCache) found.push_back(path);
  }
  return found;
}

bool Contains(const std::vector<std::string>& paths, const std::string& word) {
  for (const std::string& path : paths) {
    if (path.find(word) != std::string::npos) return true;
  }
  return false;
}

TEST(LazyFontTest, CreatingThePlugInReadsNoFontUntilItsEditorDrawsText) {
  if (!MappedFontFiles().empty()) GTEST_SKIP() << "fonts already read in this process";
  FolderOpens wineFonts("/usr/share/wine/fonts");
  ASSERT_TRUE(wineFonts.Watching()) << "no Wine font folder (package fonts-wine)";
  // Tahoma is about 145 kB; building the plug-in reads far less.
  constexpr long long kFontBytes = 100000;
  long long before = BytesRead();
  ASSERT_GE(before, 0) << "no /proc/self/io";
  {
    cvmtest::PluginModule module;
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    cvmtest::PluginInstance plug(module);
    ASSERT_TRUE(plug.IsCreated());
    ASSERT_EQ(plug.Initialize(), Steinberg::kResultOk);
    EXPECT_LT(BytesRead() - before, kFontBytes) << "a font's worth read while creating";
    EXPECT_EQ(MappedFontFiles(), std::vector<std::string>());
  }

  // The same looks see the editor's font once an editor has drawn.
  RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH);
  before = BytesRead();
  auto editor = std::make_unique<Murrel>();
  EXPECT_LT(BytesRead() - before, kFontBytes) << "a font's worth read while building the editor";
  EXPECT_EQ(MappedFontFiles(), std::vector<std::string>());
  wineFonts.Names();
  IRECT all(0, 0, kMurrelEditorWidth, kMurrelEditorHeight);
  editor->GetGUI()->Draw(&all);
  EXPECT_TRUE(Contains(wineFonts.Names(), "tahoma")) << "no Tahoma read after drawing";
}

}  // namespace
