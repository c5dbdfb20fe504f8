// The editor of the built bundle, loaded and shown as a Linux host does it:
// the module's factory makes the plug-in, its controller makes the view, and
// the view lives in the host's window on the host's run loop.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/IBitmapControlAnim.h"
#include "platform/iplug/IKitControls.h"
#include "tests/editor/EditorFixture.h"
#include "tests/host/X11TestHost.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"

using namespace Steinberg;
using Call = cvmtest::RecordingComponentHandler::Call;

// The in-process editor is the reference drawing and tells where things are.
class EditorBundleTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    if (HasFatalFailure()) return;
    mHost.reset(new X11TestHost(600, 300));
    ASSERT_TRUE(mHost->IsOpen()) << "no X display (run under xvfb-run)";
    ASSERT_TRUE(mModule.IsLoaded()) << mModule.Error();
    mInstance.reset(new cvmtest::PluginInstance(mModule));
    ASSERT_TRUE(mInstance->IsCreated());
    ASSERT_EQ(mInstance->Initialize(), kResultOk);
  }

  void TearDown() override {
    mInstance.reset();
    mHost.reset();
  }

  template <class T>
  IRECT RectOf() const {
    for (int i = 0; i < mGraphics->NControls(); ++i) {
      if (T* control = dynamic_cast<T*>(mGraphics->GetControl(i))) return control->GetRECT();
    }
    return IRECT();
  }

  cvmtest::PluginModule mModule;
  std::unique_ptr<cvmtest::PluginInstance> mInstance;
  std::unique_ptr<X11TestHost> mHost;
};

TEST_F(EditorBundleTest, EditorOpensDrawsTakesAnEditAndClosesCleanly) {
  IPlugView* view = mInstance->Controller()->createView(Vst::ViewType::kEditor);
  ASSERT_NE(view, nullptr);
  view->setFrame(&mHost->Frame());
  ASSERT_EQ(view->attached(mHost->ParentHandle(), kPlatformTypeX11EmbedWindowID), kResultTrue);
  mHost->Pump(200);

  // Everything but the animated logo looks as the offscreen drawing does.
  DrawAll();
  const IRECT logo = RectOf<IBitmapControlAnim2>();
  const std::vector<unsigned> window = mHost->ReadPixels(0, 0, 454, 205);
  LICE_IBitmap* drawn = mGraphics->GetDrawBitmap();
  int mismatches = 0;
  for (int y = 0; y < 205; ++y) {
    for (int x = 0; x < 454; ++x) {
      if (logo.Contains(x, y)) continue;
      mismatches += window[y * 454 + x] != (drawn->getBits()[y * drawn->getRowSpan() + x] & 0xFFFFFFu);
    }
  }
  EXPECT_EQ(mismatches, 0);

  // A drag on the knob reaches the host as one edit.
  const IRECT knob = RectOf<IKnobMultiControl>();
  const int x = (knob.L + knob.R) / 2, y = (knob.T + knob.B) / 2;
  mHost->MoveMouse(x, y);
  mHost->Press(1);
  mHost->Pump(30);
  mHost->MoveMouse(x, y - 30);
  mHost->Pump(30);
  mHost->Release(1);
  mHost->Pump(50);
  EXPECT_EQ(mInstance->Handler().EventsOf(Call::kBeginEdit).size(), 1u);
  EXPECT_EQ(mInstance->Handler().EventsOf(Call::kEndEdit).size(), 1u);
  EXPECT_GT(mInstance->Controller()->getParamNormalized(0), 0.5);

  EXPECT_EQ(view->removed(), kResultOk);
  view->release();
  mHost->Pump(20);
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
  EXPECT_EQ(mHost->FirstChild(), 0u);
}
