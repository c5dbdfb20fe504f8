// The editor's file prompt with the real zenity on the X server, answered
// with synthetic keys as a user would.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "editor/GUIHelper9.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "tests/editor/onscreen/ZenityFixture.h"
#include "tests/support/TempFolder.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

namespace {

class ZenityFilePromptTest : public ZenityFixture {
 protected:
  void SetUp() override {
    ZenityFixture::SetUp();
    if (HasFatalFailure()) return;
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

  // The answer, or "(no answer)" after pressing Escape if zenity hangs.
  std::string AnswerOf(std::future<std::string>& answer) {
    if (answer.wait_for(std::chrono::seconds(15)) == std::future_status::ready) return answer.get();
    mHost->KeyTap(XK_Escape);
    answer.wait();
    return "(no answer)";
  }

  std::unique_ptr<Murrel> mPlug;
  TempFolder mFolder{"cvm zenity"};
};

TEST_F(ZenityFilePromptTest, TheTypedNameInTheStartFolderIsTheAnswer) {
  std::future<std::string> answer = PromptToSave();
  ASSERT_NE(WaitForZenity(), 0u);
  mHost->TypeText("it's a \"take\".txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  mHost->KeyTap(XK_Return);
  EXPECT_EQ(AnswerOf(answer), mFolder.Path("it's a \"take\".txt"));
}

TEST_F(ZenityFilePromptTest, EscapeIsNoFile) {
  std::future<std::string> answer = PromptToSave();
  ASSERT_NE(WaitForZenity(), 0u);
  mHost->KeyTap(XK_Escape);
  EXPECT_EQ(AnswerOf(answer), "");
}

}  // namespace
