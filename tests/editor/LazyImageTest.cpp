// A host that creates the plug-in without opening its editor pays for no
// image: the editor's PNG files are decoded when first drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/iplug/IBitmapCache.h"
#include "platform/iplug/IGraphics.h"
#include "platform/lice/lice_bitmap.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "plugin/MurrelEditor.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr EMurrelResource kDrawnImages[] = {kBackgroundId, kPlugNameId, kLogoAnimId,
                                            kTextFieldId,  kKnobId,     kHelpButtonId};

// The plug-in built from a copy of the bundle, whose images the test can take away.
class LazyImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (EMurrelResource id : kDrawnImages) {
      // The cache lives as long as the process: images read by an earlier test stay.
      if (IBitmapCache::Find(id)) GTEST_SKIP() << "images already cached in this process";
    }
    ASSERT_FALSE(mFolder.Path().empty());
    std::filesystem::copy(CVM_BUNDLE_PATH, mBundle, std::filesystem::copy_options::recursive);
    RegisterBundle(CVM_BUNDLE_IDENTIFIER, mBundle.c_str());
  }
  void TearDown() override { RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH); }

  void RemoveImages() {
    for (const auto& entry : std::filesystem::directory_iterator(mBundle + "/Contents/Resources")) {
      if (entry.path().extension() == ".png") std::filesystem::remove(entry.path());
    }
  }

  TempFolder mFolder;
  const std::string mBundle = mFolder.Path("CV-Murrel.vst3");
};

TEST_F(LazyImageTest, ConstructionReadsEachImageSizeButDecodesNone) {
  auto plug = std::make_unique<Murrel>();
  // Sizes are known at once: the layout is built from them.
  LICE_IBitmap* knob = IBitmapCache::Find(kKnobId);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->getWidth(), 72);
  EXPECT_EQ(knob->getHeight(), 72 * 180);
  // Pixels decoded at construction would outlive their files.
  RemoveImages();
  for (EMurrelResource id : kDrawnImages) {
    ASSERT_NE(IBitmapCache::Find(id), nullptr) << id;
    EXPECT_EQ(IBitmapCache::Find(id)->getBits(), nullptr) << id;
  }
}

TEST_F(LazyImageTest, FirstDrawDecodesTheImagesOnceForEveryEditor) {
  auto first = std::make_unique<Murrel>();
  IRECT all(0, 0, kMurrelEditorWidth, kMurrelEditorHeight);
  first->GetGUI()->Draw(&all);
  RemoveImages();
  auto second = std::make_unique<Murrel>();
  second->GetGUI()->Draw(&all);
  for (EMurrelResource id : kDrawnImages) {
    ASSERT_NE(IBitmapCache::Find(id), nullptr) << id;
    EXPECT_NE(IBitmapCache::Find(id)->getBits(), nullptr) << id;
  }
  // The second editor drew from the one decoded copy, though the file is gone.
  LICE_IBitmap* background = IBitmapCache::Find(kBackgroundId);
  LICE_IBitmap* drawn = second->GetGUI()->GetDrawBitmap();
  EXPECT_EQ(drawn->getBits()[drawn->getRowSpan() + 1], background->getBits()[background->getRowSpan() + 1]);
}

}  // namespace
