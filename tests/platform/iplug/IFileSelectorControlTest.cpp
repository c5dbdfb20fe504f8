/*
 * Clicks a file selector through the editor's mouse routers, with a test editor that records each
 * file prompt and returns a preset answer. The selector prompts, keeps the path that comes back
 * and flips its bound parameter between 0 and 1, while the plug logs the edit around it. The
 * answer has to be in mPromptAnswer before the click, and an empty one stands for a cancelled
 * prompt.
 */
#include <gtest/gtest.h>

#include "platform/iplug/IKitControls.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

class IFileSelectorControlTest : public ::testing::Test {
 protected:
  IFileSelectorControlTest() : mGraphics(new TestGraphics(&mPlug)) {
    mPlug.AttachGraphics(mGraphics);
    mSelector = new IFileSelectorControl(&mPlug, &mRect, 0, &mBitmap, kFileSave, "/tmp/start", "wav aif");
    mGraphics->AttachControl(mSelector);
  }

  void Click(IMouseMod mod = IMouseMod(true)) {
    mGraphics->OnMouseDown(5, 5, &mod);
    mGraphics->OnMouseUp(5, 5, &mod);
  }

  RecordingPlug mPlug;
  TestGraphics* mGraphics;  // owned by mPlug
  IRECT mRect{0, 0, 20, 10};
  // Two frames share the height of 20, so one frame is 20 by 10, the size of mRect.
  IBitmap mBitmap{nullptr, 20, 20, 2};
  IFileSelectorControl* mSelector;
};

TEST_F(IFileSelectorControlTest, AClickPromptsInItsModeFolderAndExtensions) {
  mGraphics->mPromptAnswer = "/tmp/start/take.wav";
  Click();
  EXPECT_EQ(mGraphics->mFilePrompts, 1);
  EXPECT_EQ(mGraphics->mPromptAction, kFileSave);
  EXPECT_EQ(mGraphics->mPromptDir, "/tmp/start");
  EXPECT_EQ(mGraphics->mPromptExtensions, "wav aif");
  WDL_String file;
  mSelector->GetLastSelectedFileForPlug(&file);
  EXPECT_STREQ(file.Get(), "/tmp/start/take.wav");
}

TEST_F(IFileSelectorControlTest, EveryChosenFileFlipsTheBoundParameter) {
  mGraphics->mPromptAnswer = "/a.wav";
  Click();
  EXPECT_DOUBLE_EQ(mSelector->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(mPlug.GetParam(0)->Value(), 60.0);
  Click();
  EXPECT_DOUBLE_EQ(mSelector->GetValue(), 0.0);
  EXPECT_EQ(mPlug.mEvents,
            (std::vector<std::string>{"begin 0", "inform 0", "end 0", "begin 0", "inform 0", "end 0"}));
}

TEST_F(IFileSelectorControlTest, ACancelledPromptKeepsTheLastFileAndTheValue) {
  mSelector->SetLastSelectedFileFromPlug("/kept.wav");
  mGraphics->mPromptAnswer = "";
  Click();
  EXPECT_EQ(mGraphics->mFilePrompts, 1);
  WDL_String file;
  mSelector->GetLastSelectedFileForPlug(&file);
  EXPECT_STREQ(file.Get(), "/kept.wav");
  EXPECT_DOUBLE_EQ(mSelector->GetValue(), 0.0);
  // The edit is opened and closed even on a cancel, but no inform comes between, so the parameter
  // is untouched.
  EXPECT_EQ(mPlug.mEvents, (std::vector<std::string>{"begin 0", "end 0"}));
}

// The fifth flag is the only difference from the default click, so it alone suppresses the prompt.
TEST_F(IFileSelectorControlTest, OptionClicksDoNotPrompt) {
  Click(IMouseMod(true, false, false, false, true));
  EXPECT_EQ(mGraphics->mFilePrompts, 0);
}

}  // namespace
