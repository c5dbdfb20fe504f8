// The plug-in made while memory runs out, with each allocation of its
// construction failing in turn (or failing from there on): a construction
// either fails or gives the whole editor, never one a control or a text short,
// and each control the factory made has one owner throughout.

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/GUIHelper9.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IKitControls.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "tests/host/allocation/CountingAllocator.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace cvmtest {
namespace {

// The editor's controls in drawing order: each one's class and, for texts, its text.
std::vector<std::string> EditorOf(Murrel& plug) {
  std::vector<std::string> controls;
  IGraphics* graphics = plug.GetGUI();
  for (int i = 0; graphics && i < graphics->NControls(); ++i) {
    IControl* control = graphics->GetControl(i);
    std::string entry = typeid(*control).name();
    if (const auto* text = dynamic_cast<const ITextControl*>(control))
      entry += std::string(" \"") + text->GetTextString() + "\"";
    controls.push_back(entry);
  }
  return controls;
}

// Persistent: every allocation after the failed one fails too.
class HostileMemoryCreationTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { RegisterBundle(CVM_BUNDLE_IDENTIFIER, CVM_BUNDLE_PATH); }
};

TEST_P(HostileMemoryCreationTest, AConstructionThatSucceedsGivesTheWholeEditor) {
  // The first construction fills what the process keeps for good (the image cache).
  std::make_unique<Murrel>();
  long attempts = 0;
  std::vector<std::string> whole;
  {
    std::unique_ptr<Murrel> plug;
    {
      AllocationFailure none(0);
      plug = std::make_unique<Murrel>();
      attempts = none.Attempts();
    }
    whole = EditorOf(*plug);
  }
  ASSERT_EQ(whole.size(), 9u);
  for (long n = 1; n <= attempts; ++n) {
    std::unique_ptr<Murrel> plug;
    {
      AllocationFailure fail(n, GetParam());
      try {
        plug = std::make_unique<Murrel>();
      } catch (const std::bad_alloc&) {
      }
    }
    if (plug) {
      EXPECT_EQ(EditorOf(*plug), whole) << "failing at " << n;
    }
  }
}

// An editor whose control list and parameter index run short while the
// factory hands over: each control ends with the editor or, once
// DeleteUnattached has run, deleted; none is lost and none deleted twice.
TEST_P(HostileMemoryCreationTest, AttachingHandsEachControlToOneOwner) {
  const IRECT rect(0, 0, 1, 1);
  {
    // The process's first editor makes the image store, which lives on.
    RecordingPlug plug;
    TestGraphics first(&plug);
  }
  long attempts = 0;
  for (long n = 0; n == 0 || n <= attempts; ++n) {
    RecordingPlug plug;
    const long live = LiveBlocks();
    {
      TestGraphics target(&plug);
      GUIHelper9 helper;
      helper.AddControl(new RecordingControl(&plug, rect, 0));
      helper.AddControl(new RecordingControl(&plug, rect));
      helper.AddExtraControl(new RecordingControl(&plug, rect, 0));
      bool threw = false;
      {
        AllocationFailure fail(n, GetParam());
        try {
          helper.AttachControls(&target);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
        if (n == 0) attempts = fail.Attempts();
      }
      if (threw) {
        helper.DeleteUnattached();
      } else {
        EXPECT_EQ(target.NControls(), 3) << "attaching failing at " << n;
      }
    }
    EXPECT_EQ(LiveBlocks(), live) << "attaching failing at " << n << " leaks";
  }
  EXPECT_GT(attempts, 0);
}

INSTANTIATE_TEST_SUITE_P(Creation, HostileMemoryCreationTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FromThereOn" : "Once");
                         });

}  // namespace
}  // namespace cvmtest
