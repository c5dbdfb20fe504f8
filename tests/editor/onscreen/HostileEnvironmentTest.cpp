// The built bundle installed as users and package managers install it, then
// loaded and shown as a Linux host does: the editor finds its pictures
// wherever and however the bundle lies.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/IBitmapControlAnim.h"
#include "tests/editor/EditorFixture.h"
#include "tests/host/X11TestHost.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"
#include "tests/support/TempFolder.h"

using namespace Steinberg;
namespace fs = std::filesystem;

namespace {

// Where the bundle is put, relative to a fresh folder, and how.
struct Installation {
  const char* name;
  // Makes the bundle in the folder and answers the path the host loads.
  std::string (*install)(const TempFolder& folder);
};

const fs::path kBuilt = CVM_BUNDLE_PATH;

// A copy, so that the loader sees a library of its own and not the build's.
std::string CopyTo(const std::string& bundle) {
  fs::create_directories(fs::path(bundle).parent_path());
  fs::copy(kBuilt, bundle, fs::copy_options::recursive);
  return bundle;
}

const Installation kInstallations[] = {
    {"FolderWithSpaces", [](const TempFolder& f) { return CopyTo(f.Path("my plug-ins/CV-Murrel.vst3")); }},
    {"FolderNotUtf8", [](const TempFolder& f) { return CopyTo(f.Path("pl\xFF\xFEg/CV-Murrel.vst3")); }},
    // ~/.vst3/<name>.vst3 as a link to the bundle where it was unpacked.
    {"BundleLinked",
     [](const TempFolder& f) {
       const std::string real = CopyTo(f.Path("opt/CV-Murrel.vst3"));
       fs::create_directories(f.Path("vst3"));
       fs::create_directory_symlink(real, f.Path("vst3/CV-Murrel.vst3"));
       return f.Path("vst3/CV-Murrel.vst3");
     }},
    // The bundle's library as a link to the one file a package keeps in its library folder.
    {"LibraryLinked",
     [](const TempFolder& f) {
       const std::string bundle = CopyTo(f.Path("vst3/CV-Murrel.vst3"));
       const std::string library = cvmtest::PluginModule::LibraryPath(bundle);
       fs::create_directories(f.Path("lib"));
       fs::rename(library, f.Path("lib/CV-Murrel.so"));
       fs::create_symlink(f.Path("lib/CV-Murrel.so"), library);
       return bundle;
     }},
};

class HostileEnvironmentTest : public EditorFixture, public ::testing::WithParamInterface<Installation> {};

// Everything but the animated logo looks as the editor drawn from the build's bundle.
TEST_P(HostileEnvironmentTest, EditorOfAnInstalledBundleShowsItsPictures) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string bundle = GetParam().install(folder);
  X11TestHost host(600, 300);
  ASSERT_TRUE(host.IsOpen()) << "no X display (run under xvfb-run)";
  std::vector<unsigned> window;
  {
    cvmtest::PluginModule module(bundle);
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    cvmtest::PluginInstance plug(module);
    ASSERT_TRUE(plug.IsCreated());
    ASSERT_EQ(plug.Initialize(), kResultOk);
    IPlugView* view = host.AttachEditor(plug.Controller());
    ASSERT_NE(view, nullptr);
    host.Pump(200);
    window = host.ReadPixels(0, 0, 454, 205);
    EXPECT_EQ(view->removed(), kResultOk);
    view->release();
    host.Pump(20);
  }

  DrawAll();
  IRECT logo;
  for (int i = 0; i < mGraphics->NControls(); ++i)
    if (dynamic_cast<IBitmapControlAnim2*>(mGraphics->GetControl(i)))
      logo = mGraphics->GetControl(i)->GetRECT();
  LICE_IBitmap* drawn = mGraphics->GetDrawBitmap();
  int mismatches = 0;
  for (int y = 0; y < 205; ++y)
    for (int x = 0; x < 454; ++x)
      if (!logo.Contains(x, y))
        mismatches += window[y * 454 + x] != (drawn->getBits()[y * drawn->getRowSpan() + x] & 0xFFFFFFu);
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Installations, HostileEnvironmentTest, ::testing::ValuesIn(kInstallations),
                         [](const ::testing::TestParamInfo<Installation>& info) { return info.param.name; });

}  // namespace
