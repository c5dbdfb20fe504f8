#pragma once
// A kit editor of our own making on the X server: a recording plug-in with
// the parameters a test sets up, its desktop graphics object (finding the
// bundle's images) and the X11 view opened in the test host's window on
// the host's run loop. For editors other than the plug-in's (see
// OnScreenFixture for that one).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/iplug/IGraphicsCocoa.h"
#include "platform/iplug/IGraphicsMac.h"
#include "platform/os/BundleRegistry.h"
#include "tests/host/X11TestHost.h"
#include "tests/platform/iplug/KitTestDoubles.h"

class KitViewFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    mPlug.reset();  // the editor, its view and its controls with it
    mHost.reset();
  }

  // The plug-in with nParams parameters and an editor of w x h, not yet on screen.
  void MakeEditor(int nParams, int w, int h) {
    mHost.reset(new X11TestHost(w + 100, h + 100));
    ASSERT_TRUE(mHost->IsOpen()) << "no X display (run under xvfb-run)";
    RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH);
    mPlug.reset(new RecordingPlug(kAPIVST3, nParams));
    mGraphics = new IGraphicsMac(mPlug.get(), w, h);
    mGraphics->SetBundleID(CVM_BUNDLE_IDENTIFIER);
    mPlug->AttachGraphics(mGraphics);
  }

  // The controls take their parameters' values, and the view opens.
  bool OpenView() {
    mPlug->RedrawParamControls();
    IX11Parent parent;
    parent.mWindow = mHost->GetParent();
    parent.mRunLoop = &mHost->RunLoop();
    if (!mGraphics->OpenWindow(&parent)) return false;
    Pump(150);
    return true;
  }

  IGraphicsCocoa_vMurrel_vst3* Cocoa() const {
    return static_cast<IGraphicsCocoa_vMurrel_vst3*>(mGraphics->GetWindow());
  }

  // Runs the host's loop; both connections are flushed through the server.
  void Pump(int milliseconds);

  // The editor's area of the host window, 0x00RRGGBB, row by row.
  std::vector<unsigned> WindowPixels() {
    return mHost->ReadPixels(0, 0, mGraphics->Width(), mGraphics->Height());
  }
  bool WriteWindowPNG(const char* path) {
    return mHost->WritePNG(path, 0, 0, mGraphics->Width(), mGraphics->Height());
  }
  unsigned PixelAt(const std::vector<unsigned>& pixels, int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(mGraphics->Width()) + static_cast<size_t>(x)];
  }

  static int CentreX(const IRECT& r) { return (r.L + r.R) / 2; }
  static int CentreY(const IRECT& r) { return (r.T + r.B) / 2; }

  std::unique_ptr<X11TestHost> mHost;
  std::unique_ptr<RecordingPlug> mPlug;
  IGraphicsMac* mGraphics = nullptr;  // owned by mPlug
};
