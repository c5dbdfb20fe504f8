// The editor's file prompt with the real zenity on the X server, answered
// with synthetic keys as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "editor/GUIHelper9.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "tests/editor/onscreen/X11TestHost.h"
#include "tests/support/TempFolder.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

namespace {

class ZenityFilePromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mHost.reset(new X11TestHost(100, 100));
    ASSERT_TRUE(mHost->IsOpen()) << "no X display (run under xvfb-run)";
    ASSERT_EQ(access("/usr/bin/zenity", X_OK), 0)
        << "zenity is not installed (tools/install-deps.sh --tests)";
    unsetenv("XDG_CURRENT_DESKTOP");
    // No accessibility bus on a bare X server: GTK would wait for it.
    setenv("NO_AT_BRIDGE", "1", 1);
    RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH);
    mPlug = std::make_unique<Murrel>();
  }

  // Opens the save prompt in the temporary folder; the answer arrives when zenity ends.
  std::future<std::string> PromptToSave() {
    return std::async(std::launch::async, [this] {
      WDL_String file;
      GUIHelper9::PromptForFile(mPlug.get(), kFileSave, &file, mFolder.Path().c_str(), "txt");
      return std::string(file.Get());
    });
  }

  // The chooser's window once it is up and has the keyboard, or 0.
  unsigned long WaitForChooser() {
    for (int tries = 0; tries < 300; ++tries) {
      if (unsigned long window = mHost->FindTopLevel("Zenity")) {
        // Let GTK finish laying out and focusing its name field.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return mHost->Focus(window) ? window : 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  // The answer, or "(no answer)" after pressing Escape if zenity hangs.
  std::string AnswerOf(std::future<std::string>& answer) {
    if (answer.wait_for(std::chrono::seconds(15)) == std::future_status::ready) return answer.get();
    mHost->KeyTap(XK_Escape);
    answer.wait();
    return "(no answer)";
  }

  std::unique_ptr<X11TestHost> mHost;
  std::unique_ptr<Murrel> mPlug;
  TempFolder mFolder{"cvm zenity"};
};

TEST_F(ZenityFilePromptTest, TheTypedNameInTheStartFolderIsTheAnswer) {
  std::future<std::string> answer = PromptToSave();
  ASSERT_NE(WaitForChooser(), 0u);
  mHost->TypeText("it's a \"take\".txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  mHost->KeyTap(XK_Return);
  EXPECT_EQ(AnswerOf(answer), mFolder.Path("it's a \"take\".txt"));
}

TEST_F(ZenityFilePromptTest, EscapeIsNoFile) {
  std::future<std::string> answer = PromptToSave();
  ASSERT_NE(WaitForChooser(), 0u);
  mHost->KeyTap(XK_Escape);
  EXPECT_EQ(AnswerOf(answer), "");
}

}  // namespace
