#pragma once
// The plug-in built in this process, as a Linux host runs its editor: the
// host's window, frame and run loop from X11TestHost, the controller's
// component handler recording the edits, and the editor's view attached
// through IPlugView. Pixels and input go through the X server.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/iplug/IControl.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IGraphicsCocoa.h"
#include "platform/lice/lice.h"
#include "platform/os/BundleRegistry.h"
#include "editor/GUIHelper9.h"
#include "plugin/Murrel.h"
#include "tests/host/X11TestHost.h"
#include "tests/host/ComponentHandler.h"
#include "tests/host/HostApplication.h"

class OnScreenFixture : public ::testing::Test {
 protected:
  using Call = cvmtest::RecordingComponentHandler::Call;

  void SetUp() override {
    mHost.reset(new X11TestHost(kHostWidth, kHostHeight));
    ASSERT_TRUE(mHost->IsOpen()) << "no X display (run under xvfb-run)";
    RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH);
    mPlug = MakePlug();
    mGraphics = mPlug->GetGUI();
    ASSERT_NE(mGraphics, nullptr);
    mHostApp = new cvmtest::TestHostApplication(HostName());
    ASSERT_EQ(mPlug->initialize(static_cast<Steinberg::Vst::IHostApplication*>(mHostApp)),
              Steinberg::kResultOk);
    mHandler = new cvmtest::RecordingComponentHandler();
    mPlug->setComponentHandler(mHandler);
  }

  void TearDown() override {
    CloseView();
    if (mPlug) {
      mPlug->setComponentHandler(nullptr);
      mPlug->terminate();
      mPlug->release();
    }
    if (mHandler) mHandler->release();
    if (mHostApp) mHostApp->release();
    mHost.reset();
  }

  virtual Murrel* MakePlug() { return new Murrel(); }
  virtual const char* HostName() const { return "CV Murrel Test Host"; }

  // createView, setFrame and attached, as hosts do; then the first draws.
  bool OpenView() {
    mView = mPlug->createView(Steinberg::Vst::ViewType::kEditor);
    if (!mView) return false;
    mView->setFrame(&mHost->Frame());
    const bool attached = mView->attached(mHost->ParentHandle(), Steinberg::kPlatformTypeX11EmbedWindowID) ==
                          Steinberg::kResultTrue;
    Pump(150);
    return attached;
  }

  void CloseView() {
    if (!mView) return;
    mView->removed();
    mView->release();
    mView = nullptr;
  }

  // The open view; null once the test has let go of the plug-in.
  IGraphicsCocoa_vMurrel_vst3* Cocoa() const {
    return mPlug ? static_cast<IGraphicsCocoa_vMurrel_vst3*>(mGraphics->GetWindow()) : nullptr;
  }

  // Runs the host's loop; both connections are flushed through the server.
  void Pump(int milliseconds);

  // The editor's area of the host window, 0x00RRGGBB, at the given pixel factor.
  std::vector<unsigned> WindowPixels(int ps = 1) {
    return mHost->ReadPixels(0, 0, mGraphics->Width() * ps, mGraphics->Height() * ps);
  }

  // The editor's area of the host window as a PNG, for people to look at.
  bool WriteWindowPNG(const char* path) {
    return mHost->WritePNG(path, 0, 0, mGraphics->Width(), mGraphics->Height());
  }

  // The editor's draw bitmap as it was last put on screen, 0x00RRGGBB.
  std::vector<unsigned> DrawnPixels() {
    LICE_IBitmap* bitmap = mGraphics->GetDrawBitmap();
    std::vector<unsigned> pixels;
    for (int y = 0; y < bitmap->getHeight(); ++y) {
      for (int x = 0; x < bitmap->getWidth(); ++x) {
        pixels.push_back(bitmap->getBits()[y * bitmap->getRowSpan() + x] & 0xFFFFFFu);
      }
    }
    return pixels;
  }

  // The first attached control of class T.
  template <class T>
  T* FindControl() const {
    for (int i = 0; i < mGraphics->NControls(); ++i) {
      if (T* control = dynamic_cast<T*>(mGraphics->GetControl(i))) return control;
    }
    return nullptr;
  }

  static int CentreX(const IRECT& r) { return (r.L + r.R) / 2; }
  static int CentreY(const IRECT& r) { return (r.T + r.B) / 2; }

  // The whole picture that reference's editor draws offscreen for the gain:
  // what the editor on screen is to show for it.
  static IGraphics* DrawnAtGain(Murrel* reference, double db) {
    {
      WDL_MutexLock lock(&reference->mMutex);
      reference->GetParam(0)->Set(db);
      GUIHelper9::UpdateParamGUI(reference, 0);
    }
    IGraphics* graphics = reference->GetGUI();
    IRECT all(0, 0, graphics->Width(), graphics->Height());
    graphics->Draw(&all);
    return graphics;
  }

  double GainDb() const { return mPlug->GetParam(0)->Value(); }
  int CountOf(Call call) const { return static_cast<int>(mHandler->EventsOf(call).size()); }

  Steinberg::ViewRect ViewSize() const {
    Steinberg::ViewRect size;
    mView->getSize(&size);
    return size;
  }

  // What a host may do to its window and the editor's under an open editor,
  // each undone again; the editor is to come out of it drawn as before.
  struct WindowChange {
    const char* name;
    std::function<void()> act;
  };
  std::vector<WindowChange> WindowChanges();

  // The size of the plug-in's child window, as the server has it.
  void ChildWindowSize(int* pWidth, int* pHeight) { mHost->WindowSize(mHost->FirstChild(), pWidth, pHeight); }

  static constexpr int kHostWidth = 1000;
  static constexpr int kHostHeight = 500;

  std::unique_ptr<X11TestHost> mHost;
  Murrel* mPlug = nullptr;  // reference counted; the views hold references too
  IGraphics* mGraphics = nullptr;
  cvmtest::TestHostApplication* mHostApp = nullptr;
  cvmtest::RecordingComponentHandler* mHandler = nullptr;
  Steinberg::IPlugView* mView = nullptr;
};
