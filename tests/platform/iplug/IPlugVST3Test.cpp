// The VST3 adapter in process, where a host cannot look: the host's name
// turned into a host identifier, and the host-edit and context-menu calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/iplug/IPlugVST3.h"
#include "plugin/Murrel.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "tests/host/HostUnknown.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Objects on the test's stack, declared before the plug-in that holds them:
// reference counting does nothing.
class NamedHost : public cvmtest::Uncounted<IHostApplication> {
 public:
  explicit NamedHost(const char* name) : mName(name) {}
  tresult PLUGIN_API getName(String128 name) override {
    // fromAscii widens the plain name into the host's 16-bit string. The 128 passed to UString is
    // the capacity of String128, so a longer name is cut there instead of running past the buffer.
    UString(name, 128).fromAscii(mName.c_str());
    return kResultOk;
  }
  tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    return kNotImplemented;
  }

 private:
  std::string mName;
};

// Its addRef and release return a constant and free nothing, so an instance can live on the stack
// or inside Handler and still be handed out as an interface pointer. popup keeps each position in
// call order for the test to compare.
class Menu : public IContextMenu {
 public:
  int32 PLUGIN_API getItemCount() override { return 0; }
  tresult PLUGIN_API getItem(int32, Item&, IContextMenuTarget**) override { return kResultFalse; }
  tresult PLUGIN_API addItem(const Item&, IContextMenuTarget*) override { return kResultOk; }
  tresult PLUGIN_API removeItem(const Item&, IContextMenuTarget*) override { return kResultOk; }
  tresult PLUGIN_API popup(UCoord x, UCoord y) override {
    mPopups.push_back({x, y});
    return kResultOk;
  }
  // Refuses every interface, FUnknown included. That lets the same class also serve as a context
  // object that is not a host application.
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
  std::vector<std::pair<UCoord, UCoord>> mPopups;
};

// Both bases derive from FUnknown, so a plain cast to FUnknown would be ambiguous; queryInterface
// goes through IComponentHandler for it. All calls go into one event list, which shows the order
// between calls of different kinds.
class Handler : public IComponentHandler, public IComponentHandler3 {
 public:
  explicit Handler(bool offersMenus) : mOffersMenus(offersMenus) {}
  tresult PLUGIN_API beginEdit(ParamID id) override { return Log("begin", id); }
  tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override {
    mValues.push_back(value);
    return Log("perform", id);
  }
  tresult PLUGIN_API endEdit(ParamID id) override { return Log("end", id); }
  tresult PLUGIN_API restartComponent(int32 flags) override { return Log("restart", flags); }
  IContextMenu* PLUGIN_API createContextMenu(IPlugView*, const ParamID* id) override {
    // A null id is logged as 99, so a menu asked for without a parameter cannot be mistaken for
    // one on parameter 0.
    Log("menu", id ? *id : 99);
    // The menu is a member, so the pointer is valid only as long as the handler. A caller's
    // release() on it does nothing.
    return &mMenu;
  }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    // QUERY_INTERFACE returns from the function when the id matches, so the lines after it run
    // only for ids not matched so far. With mOffersMenus false, a request for IComponentHandler3
    // falls through to the null result and kNoInterface.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
    QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
    if (mOffersMenus) QUERY_INTERFACE(iid, obj, IComponentHandler3::iid, IComponentHandler3)
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }

  // Returns kResultOk so that the edit callbacks can log and answer in one statement. Entries read
  // like "begin 0": the call's word, a space, then the number.
  tresult Log(const char* what, uint32 id) {
    mEvents.push_back(std::string(what) + " " + std::to_string(id));
    return kResultOk;
  }
  bool mOffersMenus;
  Menu mMenu;
  std::vector<std::string> mEvents;
  std::vector<ParamValue> mValues;
};

// The object is reference counted; the test holds the creation reference.
struct PlugRef {
  PlugRef() : plug(new Murrel()) {}
  ~PlugRef() {
    // terminate() comes first because it needs a live object, and release() may destroy it. This
    // also runs in the tests that never called initialize().
    plug->terminate();
    plug->release();
  }
  Murrel* plug;
};

TEST(IPlugVST3Test, HostIsIdentifiedFromItsApplicationName) {
  struct Case {
    const char* name;
    int host;
  };
  // "Cubase Pro" and "Mixcraft 9" carry more than the bare product name, so the lookup has to
  // accept them as they are. "Some Host" gives kHostUnknown: a name was read but not recognised,
  // which differs from kHostUninit, where no name was read.
  const Case cases[] = {{"Cubase Pro", kHostCubase},
                        {"REAPER", kHostReaper},
                        {"Mixcraft 9", kHostMixcraft},
                        {"Some Host", kHostUnknown}};
  for (const Case& c : cases) {
    NamedHost host(c.name);
    PlugRef ref;
    // The identifier is set during initialize(), not by the constructor. Each case takes a new
    // plug-in so that this starting state holds again.
    EXPECT_EQ(ref.plug->GetHost(), kHostUninit);
    ASSERT_EQ(ref.plug->initialize(&host), kResultOk);
    EXPECT_EQ(ref.plug->GetHost(), c.host) << c.name;
  }
}

TEST(IPlugVST3Test, WithoutAHostApplicationTheHostStaysUnidentified) {
  // This context answers kNoInterface to a query for IHostApplication. initialize() must still
  // succeed, and the host stays kHostUninit, not kHostUnknown.
  Menu notAHost;
  PlugRef ref;
  ASSERT_EQ(ref.plug->initialize(&notAHost), kResultOk);
  EXPECT_EQ(ref.plug->GetHost(), kHostUninit);
}

TEST(IPlugVST3Test, EditorEditsReachTheHostAsOneEdit) {
  NamedHost host("test");
  Handler handler(true);
  PlugRef ref;
  ASSERT_EQ(ref.plug->initialize(&host), kResultOk);
  ref.plug->setComponentHandler(&handler);
  // The begin and end calls bracket the change, and the host must see exactly one of each around a
  // single perform. A repeated or missing notification would change the event list compared below.
  ref.plug->BeginInformHostOfParamChange(0);
  ref.plug->SetParameterFromGUI(0, 0.75);
  ref.plug->EndInformHostOfParamChange(0);
  EXPECT_EQ(handler.mEvents, (std::vector<std::string>{"begin 0", "perform 0", "end 0"}));
  // The handler receives the normalized 0.75, while the parameter itself holds the plain value
  // 30.0 for the same edit.
  EXPECT_EQ(handler.mValues, (std::vector<ParamValue>{0.75}));
  EXPECT_EQ(ref.plug->GetParam(0)->Value(), 30.0);
}

TEST(IPlugVST3Test, ContextMenuOpensThroughTheHostWhenItOffersOne) {
  NamedHost host("test");
  Handler plain(false);
  Handler withMenus(true);
  PlugRef ref;
  ASSERT_EQ(ref.plug->initialize(&host), kResultOk);
  // Three states in turn: no handler yet, a handler without IComponentHandler3, and one that has
  // it. The first two must report false, so the caller can tell that no menu was opened.
  EXPECT_FALSE(ref.plug->PopupHostContextMenuForParam(0, 10, 20));
  ref.plug->setComponentHandler(&plain);
  EXPECT_FALSE(ref.plug->PopupHostContextMenuForParam(0, 10, 20));
  ref.plug->setComponentHandler(&withMenus);
  EXPECT_TRUE(ref.plug->PopupHostContextMenuForParam(0, 10, 20));
  // "menu 0" rather than "menu 99" shows that the parameter's id was passed by pointer, and the
  // single entry shows that asking for a menu starts no edit.
  EXPECT_EQ(withMenus.mEvents, (std::vector<std::string>{"menu 0"}));
  EXPECT_EQ(withMenus.mMenu.mPopups, (std::vector<std::pair<UCoord, UCoord>>{{10, 20}}));
}

TEST(IPlugVST3Test, IdentityAndTheEmptyResizeHook) {
  // No initialize() here: the names, ids and version are available before a host is connected.
  PlugRef ref;
  EXPECT_STREQ(ref.plug->GetEffectName(), "CV Murrel");
  EXPECT_STREQ(ref.plug->GetMfrName(), "Corvane");
  EXPECT_EQ(ref.plug->GetUniqueID(), FourCharCode("Rvq7"));
  EXPECT_EQ(ref.plug->GetMfrID(), FourCharCode("CvNe"));
  char version[32];
  ref.plug->GetEffectVersionStr(version);
  EXPECT_STREQ(version, "5.0.4");
  EXPECT_EQ(ref.plug->GetAPI(), kAPIVST3);
  EXPECT_STREQ(ref.plug->GetPresetName(0), "-");
  // Called without a host or handler set; the parameter must still read 0.0 afterwards.
  ref.plug->PreResizeGUI();
  EXPECT_EQ(ref.plug->GetParam(0)->Value(), 0.0);
}

}  // namespace
