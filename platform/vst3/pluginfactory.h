#pragma once
// The class factory that a module hands its host, with the public SDK's API:
// it keeps the vendor information and a list of registered classes, each with
// the function that creates its objects. Debian's SDK subset lacks it.

#include <atomic>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace Steinberg {

class CPluginFactory : public IPluginFactory3 {
 public:
  // Makes an object of a class; context is the pointer given at registration.
  using CreateFunction = FUnknown* (*)(void* context);

  // The reference count starts at 1, owned by whoever made the factory.
  explicit CPluginFactory(const PFactoryInfo& info);
  // Clears gPluginFactory when it points to this factory.
  virtual ~CPluginFactory();

  // Returns false for a null info or create function.
  bool registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context = nullptr);

  //--- FUnknown: FUnknown and IPluginFactory 1, 2 and 3.
  tresult PLUGIN_API queryInterface(const TUID queriedId, void** obj) SMTG_OVERRIDE;
  uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
  uint32 PLUGIN_API release() SMTG_OVERRIDE;

  //--- IPluginFactory
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
  int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
  // Finds the class by its 16 bytes, creates an object and asks it for the
  // interface; the creation reference is dropped, so that *obj holds the only
  // one. An unknown class or interface gives kNoInterface and *obj null.
  tresult PLUGIN_API createInstance(FIDString cid, FIDString interfaceId, void** obj) SMTG_OVERRIDE;

  //--- IPluginFactory2
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;

  //--- IPluginFactory3
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
  // The classes here need nothing of the host at creation.
  tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

 protected:
  struct PClassEntry {
    PClassInfo2 info8;
    PClassInfoW info16;
    CreateFunction createFunc = nullptr;
    void* context = nullptr;
  };

  const PClassEntry* entryAt(int32 index) const;

  std::atomic<int32> mRefCount{1};
  PFactoryInfo factoryInfo;
  std::vector<PClassEntry> classes;
};

// The module's one live factory, or null (set by the module's GetPluginFactory).
extern CPluginFactory* gPluginFactory;

}  // namespace Steinberg
