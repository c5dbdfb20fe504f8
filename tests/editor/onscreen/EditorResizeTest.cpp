// The editor resized by the plug-in, with a host frame that answers inside
// resizeView and one that answers later.

#include "editor/IButtonControls.h"
#include "platform/iplug/IKitControls.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/editor/FrameStrip.h"
#include "tests/editor/onscreen/OnScreenFixture.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

using namespace Steinberg;

namespace {

class ResizeCountingMurrel : public Murrel {
 public:
  void OnWindowResize() override { ++mWindowResizes; }
  int mWindowResizes = 0;
};

}  // namespace

class EditorResizeTest : public OnScreenFixture {
 protected:
  Murrel* MakePlug() override { return mCounting = new ResizeCountingMurrel(); }
  ResizeCountingMurrel* mCounting = nullptr;
};

TEST_F(EditorResizeTest, HostAnsweringInsideResizeViewNotifiesOnce) {
  ASSERT_TRUE(OpenView());
  mHost->Frame().SetResizeAnswer(ResizeAnswer::kInsideResizeView);
  mPlug->ResizeGUI(600, 300);
  EXPECT_EQ(mHost->Frame().ResizeRequests(), 1);
  EXPECT_EQ(mHost->Frame().LastRequestedSize().getWidth(), 600);
  EXPECT_EQ(mCounting->mWindowResizes, 1);
  EXPECT_EQ(ViewSize().getWidth(), 600);
  EXPECT_EQ(mGraphics->NControls(), 0);
  Pump(100);
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 300);
}

TEST_F(EditorResizeTest, HostAnsweringLaterNotifiesWithItsSizeReportOnly) {
  ASSERT_TRUE(OpenView());
  mHost->Frame().SetResizeAnswer(ResizeAnswer::kLater);
  mPlug->ResizeGUI(600, 300);
  Pump(50);
  EXPECT_EQ(mCounting->mWindowResizes, 0);
  EXPECT_EQ(ViewSize().getWidth(), 454);
  mHost->Frame().DeliverPendingResize();
  EXPECT_EQ(mCounting->mWindowResizes, 1);
  EXPECT_EQ(ViewSize().getWidth(), 600);
  // A report the plug-in did not ask for only updates the size.
  ViewRect other(0, 0, 610, 310);
  EXPECT_EQ(mView->onSize(&other), kResultOk);
  EXPECT_EQ(mCounting->mWindowResizes, 1);
  EXPECT_EQ(ViewSize().getWidth(), 610);
}

TEST_F(EditorResizeTest, ResizeClosesAnOpenValuePromptBeforeTheControlsGo) {
  ASSERT_TRUE(OpenView());
  const IRECT caption = FindControl<ICaptionControl>()->GetRECT();
  mHost->Click(CentreX(caption), CentreY(caption));
  Pump(80);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  mPlug->ResizeGUI(600, 300);
  ASSERT_EQ(Cocoa()->GetTextEntry(), nullptr);
  // Keys that would have finished the prompt find no deleted control.
  mHost->FocusChild();
  mHost->KeyTap(XK_5);
  mHost->KeyTap(XK_Return);
  Pump(80);
  EXPECT_DOUBLE_EQ(GainDb(), 0.0);
}

TEST_F(EditorResizeTest, ResizeWithTheEditorClosedNotifiesAtOnce) {
  mPlug->ResizeGUI(600, 300);
  EXPECT_EQ(mHost->Frame().ResizeRequests(), 0);
  EXPECT_EQ(mCounting->mWindowResizes, 1);
  ASSERT_TRUE(OpenView());
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 600);
}

class EditorResizeInMixcraftTest : public EditorResizeTest {
 protected:
  const char* HostName() const override { return "Mixcraft"; }
};

TEST_F(EditorResizeInMixcraftTest, NotificationComesWithTheRequestAndNotWithTheReport) {
  ASSERT_TRUE(OpenView());
  mHost->Frame().SetResizeAnswer(ResizeAnswer::kLater);
  mPlug->ResizeGUI(600, 300);
  EXPECT_EQ(mCounting->mWindowResizes, 1);
  mHost->Frame().DeliverPendingResize();
  EXPECT_EQ(mCounting->mWindowResizes, 1);
  EXPECT_EQ(ViewSize().getWidth(), 600);
}

// A host may close the editor inside its resize request: a window it cannot
// resize, or the user's close taken from a loop the host runs in there.
TEST_F(EditorResizeTest, HostClosingTheEditorInsideTheResizeRequestEndsTheViewCleanly) {
  FrameStrip strip(2, 20, 20);
  IBitmap bitmap = strip.Bitmap();
  struct Case {
    const char* name;
    bool releaseView;  // the host lets go of the view too
    std::function<void()> resize;
  };
  const Case cases[] = {
      {"the plug-in's resize", false, [this] { mPlug->ResizeGUI(600, 300); }},
      {"the plug-in's resize, view released", true, [this] { mPlug->ResizeGUI(600, 300); }},
      {"a new content scale", true,
       [this] {
         IPlugViewContentScaleSupport* scale = nullptr;
         ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)),
                   kResultOk);
         EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultTrue);
         scale->release();
       }},
      {"the resize button", true,
       [&] {
         mGraphics->AttachControl(
             new IGUIResizeButtonControl(mPlug, 110, 110, -1, &bitmap, IChannelBlend::kBlendNone, 600, 300));
         Pump(100);
         mHost->Click(120, 120);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenView());
    bool closed = false;
    mHost->Frame().mOnResizeRequest = [&](const ViewRect&) {
      if (closed) return;
      closed = true;
      // The view it let go of gets no answer.
      mHost->Frame().SetResizeAnswer(ResizeAnswer::kRefuse);
      EXPECT_EQ(mView->removed(), kResultTrue);
      if (c.releaseView) {
        mView->release();
        mView = nullptr;
      }
    };
    c.resize();
    Pump(100);
    mHost->Frame().mOnResizeRequest = nullptr;
    mHost->Frame().SetResizeAnswer(ResizeAnswer::kInsideResizeView);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Cocoa(), nullptr);
    EXPECT_EQ(mHost->FirstChild(), 0u);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    CloseView();
    // The editor opens again, its window as large as the editor.
    ASSERT_TRUE(OpenView());
    int w = 0, h = 0;
    ChildWindowSize(&w, &h);
    EXPECT_EQ(w, mGraphics->Width());
    EXPECT_EQ(h, mGraphics->Height());
    CloseView();
    mPlug->ResizeGUI(454, 205);
  }
}
