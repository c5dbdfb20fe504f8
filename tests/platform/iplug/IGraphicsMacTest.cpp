#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/iplug/IGraphicsMac.h"
#include "platform/iplug/IKitControls.h"
#include "platform/lice/lice.h"
#include "platform/os/BundleRegistry.h"
#include "tests/platform/iplug/KitTestDoubles.h"
#include "tests/platform/os/StandInOpener.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kTestBundleID = "com.corvane.test.resources";

// A bundle in a temporary folder with a few resources, registered under kTestBundleID.
class IGraphicsMacTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(mBundle.Path().empty());
    mResources = mBundle.Path("Contents/Resources");
    ASSERT_TRUE(std::filesystem::create_directories(mResources));
    // These files are only looked up by name, so one byte will do; knob.png is written separately
    // because it has to decode.
    for (const char* name : {"dummy.txt", "CV-Murrel_manual-EN.pdf", "noext.noext"}) {
      mBundle.Write(std::string("Contents/Resources/") + name, "x");
    }
    LICE_MemBitmap image(3, 2);
    ASSERT_TRUE(LICE_WritePNG((mResources + "/knob.png").c_str(), &image));
    RegisterBundle(kTestBundleID, mBundle.Path().c_str());
    mGraphics.SetBundleID(kTestBundleID);
  }
  // The registration is not held by a member, so it has to be undone by hand, or the identifier
  // would outlast this test's folder.
  void TearDown() override { UnregisterBundle(kTestBundleID); }

  std::string ResourcePath(const char* name) {
    // The preset text shows whether a failed lookup leaves the caller's string alone.
    WDL_String path("unchanged");
    mGraphics.GetResourcePath(&path, name);
    return path.Get();
  }

  RecordingPlug mPlug;
  // Held by value and not attached to the plug, which would otherwise own it. It is declared after
  // mPlug so that it is destroyed first, while the plug it points to still exists.
  IGraphicsMac mGraphics{&mPlug, 454, 205};
  TempFolder mBundle{"cvm-bundle"};
  std::string mResources;
};

TEST_F(IGraphicsMacTest, ResourcesAreFoundByTheirLastPathComponentAndTypeOnly) {
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"manual/CV-Murrel_manual-EN.pdf", mResources + "/CV-Murrel_manual-EN.pdf"},
      {"dummy.txt", mResources + "/dummy.txt"},
      {"resources/img/knob.png", mResources + "/knob.png"},
      {"noext", mResources + "/noext.noext"},  // no dot: the type is the whole name
      {"missing.txt", "unchanged"},
      {"a.b/noext", "unchanged"},  // a dot in a folder counts: type "b/noext"
      {nullptr, "unchanged"},
  };
  // A null name is replaced in the message, since streaming a null char pointer is undefined.
  for (const auto& c : cases) EXPECT_EQ(ResourcePath(c.name), c.expected) << (c.name ? c.name : "null");
}

TEST_F(IGraphicsMacTest, AnUnknownBundleFindsNothing) {
  mGraphics.SetBundleID("com.corvane.nothing");
  EXPECT_EQ(ResourcePath("dummy.txt"), "unchanged");
  mGraphics.SetBundleID("");
  EXPECT_EQ(ResourcePath("dummy.txt"), "unchanged");
}

TEST_F(IGraphicsMacTest, ResourceDirIsTheFolderOfTheProbeFile) {
  WDL_String folder("old");
  mGraphics.GetResourceDir(&folder);
  EXPECT_EQ(std::string(folder.Get()), mResources);
  // The folder still exists, but it is found by looking for dummy.txt, so removing that file is
  // enough to lose it. A failure here empties the string, whereas GetResourcePath leaves it as it
  // was.
  unlink((mResources + "/dummy.txt").c_str());
  mGraphics.GetResourceDir(&folder);
  EXPECT_EQ(std::string(folder.Get()), "");
}

TEST_F(IGraphicsMacTest, OnlyPngResourcesLoadAsBitmaps) {
  // knob.PNG loads although the file is named knob.png, so the case of the type does not matter. A
  // name without a type is refused even though a matching PNG is there.
  const struct {
    const char* name;
    bool loads;
  } cases[] = {{"resources/img/knob.png", true},
               {"knob.PNG", true},
               {"knob.jpg", false},
               {"knob", false},
               {"missing.png", false}};
  for (const auto& c : cases) {
    std::unique_ptr<LICE_IBitmap> bitmap(mGraphics.OSLoadBitmap(1, c.name));
    EXPECT_EQ(bitmap != nullptr, c.loads) << c.name;
    if (bitmap) {
      EXPECT_EQ(bitmap->getWidth(), 3);
    }
  }
}

TEST_F(IGraphicsMacTest, WithoutAViewTheScreenBlitAnswersFalseButTheDrawBitmapIsDrawn) {
  mGraphics.PrepDraw();
  const IColor red(255, 255, 0, 0);
  const IRECT rect(0, 0, 10, 10);
  mGraphics.AttachControl(new IPanelControl(&mPlug, &rect, &red));
  IRECT area(0, 0, 454, 205);
  EXPECT_FALSE(mGraphics.Draw(&area));
  EXPECT_EQ(mGraphics.GetDrawBitmap()->getBits()[0], LICE_RGBA(255, 0, 0, 255));
}

TEST_F(IGraphicsMacTest, PathsComeFromTheBundleAndTheDesktopsBaseFolders) {
  ScopedEnv data("XDG_DATA_HOME", "/srv/data");
  ScopedEnv config("XDG_CONFIG_HOME", "/srv/config");
  // Two folders are listed to show that the system path takes just the first one.
  ScopedEnv dirs("XDG_DATA_DIRS", "/srv/share:/usr/share");
  const struct {
    const char* name;
    std::function<void(WDL_String*)> query;
    std::string expected;
  } cases[] = {
      {"plug-in", [this](WDL_String* p) { mGraphics.PluginPath(p); },
       mBundle.Path().substr(0, mBundle.Path().rfind('/'))},
      {"app support", [this](WDL_String* p) { mGraphics.AppSupportPath(p); }, "/srv/data"},
      {"system app support", [this](WDL_String* p) { mGraphics.AppSupportPath(p, true); }, "/srv/share"},
      {"sandbox-safe app support", [this](WDL_String* p) { mGraphics.SandboxSafeAppSupportPath(p); },
       "/srv/config"},
  };
  for (const auto& c : cases) {
    WDL_String path("unchanged");
    c.query(&path);
    EXPECT_EQ(std::string(path.Get()), c.expected) << c.name;
  }
  WDL_String host;
  mGraphics.HostPath(&host);
  // Only the last path component is compared, because the folder of the test program depends on
  // the build.
  EXPECT_EQ(std::string(host.Get()).substr(std::string(host.Get()).rfind('/') + 1), "platform_tests");
  mGraphics.SetBundleID("com.corvane.nothing");
  // For an unknown bundle the plug-in path is emptied, not left at its old text.
  WDL_String plugin("unchanged");
  mGraphics.PluginPath(&plugin);
  EXPECT_STREQ(plugin.Get(), "");
}

TEST_F(IGraphicsMacTest, MessageBoxAnswersTheKitsNumberOfTheButtonPressed) {
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
  StandInPrograms programs;
  programs.HideOthers();
  // Status 1 comes with Yes, No, Cancel and Retry alike, so it cannot tell the buttons apart; the
  // label printed by the program decides. The last row prints no label and still has to answer OK.
  const struct {
    int type;
    int status;
    const char* output;
    int expected;
  } cases[] = {{IGraphics::kMB_OK, 0, "", IGraphics::kIDOK},
               {IGraphics::kMB_OKCANCEL, 1, "Cancel\n", IGraphics::kIDCANCEL},
               {IGraphics::kMB_YESNO, 1, "Yes\n", IGraphics::kIDYES},
               {IGraphics::kMB_YESNOCANCEL, 1, "No\n", IGraphics::kIDNO},
               {IGraphics::kMB_YESNOCANCEL, 1, "Cancel\n", IGraphics::kIDCANCEL},
               {IGraphics::kMB_RETRYCANCEL, 1, "Retry\n", IGraphics::kIDRETRY},
               {99, 1, "", IGraphics::kIDOK}};  // an unknown type shows OK alone
  for (const auto& c : cases) {
    programs.AddRecording("zenity", c.output, c.status);
    EXPECT_EQ(mGraphics.ShowMessageBox("Reset the gain?", "CV Murrel", c.type), c.expected)
        << "type " << c.type;
  }
  EXPECT_EQ(programs.ArgsOf("zenity")[1], "--info");
}

TEST_F(IGraphicsMacTest, DesktopPathComesFromXdgUserDir) {
  ScopedEnv home("HOME", "/home/tester");
  StandInPrograms programs;
  programs.HideOthers();
  WDL_String path;
  // No xdg-user-dir can be found yet, so the answer falls back to Desktop under HOME.
  mGraphics.DesktopPath(&path);
  EXPECT_STREQ(path.Get(), "/home/tester/Desktop");
  // The program ends its answer with a newline, which must not become part of the path.
  programs.AddRecording("xdg-user-dir", "/home/tester/Bureau\n");
  mGraphics.DesktopPath(&path);
  EXPECT_STREQ(path.Get(), "/home/tester/Bureau");
}

TEST_F(IGraphicsMacTest, OpenURLHandsOnlyOpenSchemesToTheDesktop) {
  StandInOpener opener;
  EXPECT_FALSE(mGraphics.OpenURL("javascript:void(0)"));
  EXPECT_TRUE(mGraphics.OpenURL("https://corvane.example/cv murrel"));
  // The list holds a single call, so the refused javascript address never got as far as the
  // opener. The space in the accepted address is passed on unchanged.
  EXPECT_EQ(opener.WaitForCalls(1), (std::vector<std::string>{"1 https://corvane.example/cv murrel"}));
}

}  // namespace
