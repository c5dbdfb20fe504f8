#pragma once
// The plug-in built in this process with its editor, as a host would create
// it, with the bundle of the build tree registered as the module would.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/iplug/IGraphics.h"
#include "platform/lice/lice.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "plugin/MurrelEditor.h"

// An image of the built bundle, read as the editor reads it.
inline std::unique_ptr<LICE_IBitmap> LoadBundleImage(const char* name) {
  const std::string path = std::string(CVM_BUNDLE_PATH) + "/Contents/Resources/" + name;
  return std::unique_ptr<LICE_IBitmap>(LICE_LoadPNG(path.c_str()));
}

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH);
    mPlug = std::make_unique<Murrel>();
    mGraphics = mPlug->GetGUI();
    ASSERT_NE(mGraphics, nullptr);
  }

  // Draws the whole editor into its draw bitmap.
  void DrawAll() {
    IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
    mGraphics->Draw(&all);
  }

  std::unique_ptr<Murrel> mPlug;
  IGraphics* mGraphics = nullptr;  // owned by mPlug
};
