// The factory and module entry as a host sees them through the loaded bundle.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using cvmtest::PluginInstance;
using cvmtest::PluginModule;

namespace {

// Loads the built bundle and questions its factory directly: what it reports about itself and its
// one class, which interfaces it creates, and how its references are counted. The fixture keeps
// one loaded module per test, and that module holds a factory reference of its own, so the
// expected counts include it. The module tests load their own module instead and work on entry,
// exit, exported symbols and unloading. The identifier here is both the expected value in the
// class records and the key for creating objects.
const unsigned char kClassId[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                    'C',  'v',  'N',  'e',  'R',  'v',  'q',  '7'};

// True when every byte of the field from the end of the text on is zero.
template <size_t N>
bool IsText(const char8 (&field)[N], const char* text) {
  const size_t length = std::strlen(text);
  // A text of N or more characters leaves no room for the terminator and is refused. Testing the
  // length first also keeps memcmp inside the field.
  if (length >= N || std::memcmp(field, text, length) != 0) return false;
  for (size_t i = length; i < N; ++i)
    if (field[i] != 0) return false;
  return true;
}

template <size_t N>
std::string Narrow(const char16 (&field)[N]) {
  // The extra zeroed element ends the string even if all N characters of the field are in use.
  char text[N + 1] = {};
  UString(const_cast<char16*>(field), N).toAscii(text, N);
  return text;
}

class FactoryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so no test asks a module that
  // did not load for its factory.
  void SetUp() override { ASSERT_TRUE(mModule.IsLoaded()) << mModule.Error(); }

  IPluginFactory* Factory() { return mModule.Factory(); }

  // A successful queryInterface adds a reference, so the caller must release what this returns.
  // Null means that the factory lacks the interface.
  template <class Interface>
  Interface* FactoryAs() {
    void* obj = nullptr;
    if (Factory()->queryInterface(Interface::iid, &obj) != kResultOk) return nullptr;
    return static_cast<Interface*>(obj);
  }

  PluginModule mModule;
};

TEST_F(FactoryTest, FactoryInfoNamesTheVendorWithTheUnicodeFlag) {
  PFactoryInfo info;
  std::memset(static_cast<void*>(&info), 0x55, sizeof(info));  // so that unset bytes show
  ASSERT_EQ(Factory()->getFactoryInfo(&info), kResultOk);
  EXPECT_TRUE(IsText(info.vendor, "Corvane"));
  EXPECT_TRUE(IsText(info.url, "https://www.corvane.com"));
  EXPECT_TRUE(IsText(info.email, "mailto:info@corvane.com"));
  // Compared as a whole, not as a single bit, so an additional flag fails too.
  EXPECT_EQ(info.flags, 16);
}

TEST_F(FactoryTest, ListsOneClass) { EXPECT_EQ(Factory()->countClasses(), 1); }

TEST_F(FactoryTest, ClassIdentifierBytesAreTheFourWordsMostSignificantByteFirst) {
  PClassInfo info;
  ASSERT_EQ(Factory()->getClassInfo(0, &info), kResultOk);
  // The identifier is raw bytes, not text: its fifth byte is zero, where a string comparison would
  // stop.
  EXPECT_EQ(std::memcmp(info.cid, kClassId, 16), 0);
}

TEST_F(FactoryTest, ClassInfo2HoldsEveryFieldOfTheClassTable) {
  IPluginFactory2* factory2 = FactoryAs<IPluginFactory2>();
  ASSERT_NE(factory2, nullptr);
  PClassInfo2 info;
  std::memset(static_cast<void*>(&info), 0x55, sizeof(info));  // so that unset bytes show
  ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kClassId, 16), 0);
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_TRUE(IsText(info.category, "Audio Module Class"));
  EXPECT_TRUE(IsText(info.name, "CV Murrel"));
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_TRUE(IsText(info.subCategories, "Fx|Dynamics"));
  // With an empty text IsText requires the whole field to be zero, so a vendor field left at the
  // 0x55 fill would fail.
  EXPECT_TRUE(IsText(info.vendor, ""));
  EXPECT_TRUE(IsText(info.version, "5.0.4"));
  EXPECT_TRUE(IsText(info.sdkVersion, "VST 3.6.5"));
  factory2->release();
}

TEST_F(FactoryTest, ClassInfoAndUnicodeClassInfoAgreeWithTheTable) {
  PClassInfo info;
  ASSERT_EQ(Factory()->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_TRUE(IsText(info.category, "Audio Module Class"));
  EXPECT_TRUE(IsText(info.name, "CV Murrel"));

  IPluginFactory3* factory3 = FactoryAs<IPluginFactory3>();
  ASSERT_NE(factory3, nullptr);
  // In this record the names, vendor and versions are 16-bit text and go through Narrow, while
  // category and subcategories are still 8-bit and are checked with IsText.
  PClassInfoW wide;
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(std::memcmp(wide.cid, kClassId, 16), 0);
  EXPECT_EQ(wide.cardinality, 0x7FFFFFFF);
  EXPECT_TRUE(IsText(wide.category, "Audio Module Class"));
  EXPECT_EQ(Narrow(wide.name), "CV Murrel");
  EXPECT_EQ(wide.classFlags, 2u);
  EXPECT_TRUE(IsText(wide.subCategories, "Fx|Dynamics"));
  EXPECT_EQ(Narrow(wide.vendor), "");
  EXPECT_EQ(Narrow(wide.version), "5.0.4");
  EXPECT_EQ(Narrow(wide.sdkVersion), "VST 3.6.5");
  factory3->release();
}

TEST_F(FactoryTest, ClassInfoBeyondTheOneClassIsRefused) {
  PClassInfo info;
  // Index 0 is the only valid one, so 1 is the first past the end and -1 tests the lower bound.
  EXPECT_EQ(Factory()->getClassInfo(1, &info), kInvalidArgument);
  EXPECT_EQ(Factory()->getClassInfo(-1, &info), kInvalidArgument);
}

TEST_F(FactoryTest, CreatesThePlugInUnderEachOfItsInterfaces) {
  const TUID* iids[] = {&IComponent::iid.toTUID(), &IAudioProcessor::iid.toTUID(),
                        &IEditController::iid.toTUID(), &IUnitInfo::iid.toTUID(),
                        &IConnectionPoint::iid.toTUID()};
  for (const TUID* iid : iids) {
    void* obj = nullptr;
    ASSERT_EQ(Factory()->createInstance(reinterpret_cast<FIDString>(kClassId), *iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    // The host's reference is the only one: releasing it destroys the object.
    EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u);
  }
}

TEST_F(FactoryTest, UnknownClassOrInterfaceGivesNoObject) {
  unsigned char otherClass[16];
  std::memcpy(otherClass, kClassId, 16);
  // Changes one bit of the last byte, so a comparison of fewer than all 16 bytes would still find
  // the class.
  otherClass[15] ^= 1;
  // Starts as a non-null pointer, so that the null check below proves that the refused call
  // cleared it.
  void* obj = &obj;
  EXPECT_EQ(Factory()->createInstance(reinterpret_cast<FIDString>(otherClass), IComponent::iid, &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = &obj;
  EXPECT_EQ(Factory()->createInstance(reinterpret_cast<FIDString>(kClassId), IMessage::iid, &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(FactoryTest, LaterCallsShareTheLiveFactory) {
  IPluginFactory* second = mModule.GetFactory()();
  EXPECT_EQ(second, Factory());
  EXPECT_EQ(second->addRef(), 3u);  // the module's, the second call's and this one
  EXPECT_EQ(second->release(), 2u);
  // Gives back the second call's reference and leaves the module's own.
  second->release();
}

TEST_F(FactoryTest, AReleasedFactoryIsBuiltAnewWithTheSameClass) {
  mModule.DropFactory();  // the last reference: the factory is destroyed
  IPluginFactory* fresh = mModule.GetFactory()();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->addRef(), 2u);  // a new factory holding only this call's reference
  fresh->release();
  EXPECT_EQ(fresh->countClasses(), 1);
  PClassInfo info;
  ASSERT_EQ(fresh->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kClassId, 16), 0);
  // The probing addRef was given back above, so this is the last reference and the count must
  // reach 0.
  EXPECT_EQ(fresh->release(), 0u);
}

TEST_F(FactoryTest, TwoPlugInsCreatedOneAfterTheOtherAreIndependent) {
  PluginInstance first(mModule);
  PluginInstance second(mModule);
  ASSERT_TRUE(first.IsCreated());
  ASSERT_TRUE(second.IsCreated());
  ASSERT_EQ(first.Initialize(), kResultOk);
  ASSERT_EQ(second.Initialize(), kResultOk);
  const double gain = 12.5;
  PluginInstance::Bytes bytes(sizeof(gain));
  std::memcpy(bytes.data(), &gain, sizeof(gain));
  ASSERT_EQ(first.SetComponentState(bytes), kResultOk);
  EXPECT_EQ(first.GetComponentState(), bytes);
  // Eight zero bytes are the double 0.0, the gain a new plug-in holds. If the two shared their
  // state, the 12.5 set in the first would appear here.
  EXPECT_EQ(second.GetComponentState(), PluginInstance::Bytes(8, 0));
}

TEST(ModuleTest, ExportsOnlyTheThreeEntryPoints) {
  // The option -D lists the dynamic symbols, and --defined-only leaves out those the library
  // merely imports. The quotes keep a path with spaces in one piece.
  const std::string command = "nm -D --defined-only '" + PluginModule::LibraryPath(CVM_BUNDLE_PATH) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[1024];
  while (std::fgets(line, sizeof(line), pipe)) {
    char address[64], type[8], name[900];
    // Each width is one less than its array, which leaves room for the terminator. Lines without
    // address, type and name are passed over.
    if (std::sscanf(line, "%63s %7s %899s", address, type, name) == 3) names.insert(name);
  }
  // pclose returns the command's exit status, so a missing nm or library fails here and not as an
  // empty set of names.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(names, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}));
}

TEST(ModuleTest, NestedEntryAndExitAreBalanced) {
  PluginModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  // Loading has already entered the module once, so this nests a second entry and the exit below
  // takes only that one back.
  EXPECT_TRUE(module.Entry()(module.Handle()));
  EXPECT_TRUE(module.Exit()());
  // Still entered once: the plug-in can be made.
  PluginInstance plug(module);
  EXPECT_TRUE(plug.IsCreated());
  EXPECT_EQ(plug.Initialize(), kResultOk);
}

TEST(ModuleTest, ExitWithoutEntryIsRefused) {
  PluginModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  ASSERT_TRUE(module.Exit()());  // the module's own entry, balanced here
  EXPECT_FALSE(module.Exit()());
  EXPECT_TRUE(module.Entry()(module.Handle()));  // for the module's own exit
}

TEST(ModuleTest, UnloadsAndLoadsAgainCleanly) {
  // The second round loads the library after a complete unload, so anything the first round left
  // behind would show.
  for (int round = 0; round < 2; ++round) {
    PluginModule module;
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    {
      // The inner scope destroys the plug-in before Unload, because its release runs code that
      // lives in the library.
      PluginInstance plug(module);
      ASSERT_TRUE(plug.IsCreated());
      ASSERT_TRUE(plug.Start(44100.0, 64, kSample32));
      cvmtest::ProcessBlock block(kSample32, 2, 2, 64);
      block.FillInput(0, 0.25);
      EXPECT_EQ(plug.Process(block), kResultOk);
    }
    EXPECT_TRUE(module.Unload());
  }
}

}  // namespace
