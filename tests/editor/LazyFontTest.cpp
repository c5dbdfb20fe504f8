// A host that creates the plug-in without opening its editor pays for no
// font: the font and fontconfig's caches are read when the editor first
// draws text. FreeType and fontconfig keep what they read mapped into the
// process, so the process's mappings show what has been read.

#include <gtest/gtest.h>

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
  {
    cvmtest::PluginModule module;
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    cvmtest::PluginInstance plug(module);
    ASSERT_TRUE(plug.IsCreated());
    ASSERT_EQ(plug.Initialize(), Steinberg::kResultOk);
    EXPECT_EQ(MappedFontFiles(), std::vector<std::string>());
  }

  // The same look sees the editor's font once an editor has drawn.
  RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH);
  auto editor = std::make_unique<Murrel>();
  EXPECT_EQ(MappedFontFiles(), std::vector<std::string>());
  IRECT all(0, 0, kMurrelEditorWidth, kMurrelEditorHeight);
  editor->GetGUI()->Draw(&all);
  EXPECT_TRUE(Contains(MappedFontFiles(), "tahoma")) << "no Tahoma mapped after drawing";
}

}  // namespace
