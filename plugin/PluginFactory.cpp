// How a host reaches the plug-in: the exported factory with the vendor and
// class information, the module hooks, and the creation of Murrel objects.

#include "platform/vst3/pluginfactory.h"

#include <cstdint>
#include <new>

#include "platform/vst3/moduleentry.h"
#include "platform/wdl/mutex.h"
#include "plugin/Murrel.h"
#include "plugin/MurrelIdentity.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

using namespace Steinberg;

namespace {

constexpr uint32_t kClassIdWords[4] = {0xF2AEE70D, 0x00DE4F4E, static_cast<uint32_t>(kMurrelMfrId),
                                       static_cast<uint32_t>(kMurrelUniqueId)};

// Most significant byte of each word first, whatever the processor's order.
void MakeClassId(TUID cid) {
  for (int word = 0; word < 4; ++word)
    for (int byte = 0; byte < 4; ++byte)
      cid[word * 4 + byte] = static_cast<char>((kClassIdWords[word] >> (24 - 8 * byte)) & 0xFF);
}

PClassInfo2 MakeClassInfo() {
  TUID cid;
  MakeClassId(cid);
  return PClassInfo2(cid, PClassInfo::kManyInstances, "Audio Module Class", kMurrelName,
                     2 /* simple mode supported */, "Fx|Dynamics", nullptr, kMurrelVersionString, "VST 3.6.5");
}

// Construction of every plug-in object in the process is serialised; the lock
// is recursive so that a constructor making a further object cannot block.
WDL_Mutex& CreationLock() {
  static WDL_Mutex lock;
  return lock;
}

Murrel* MakePlug() {
  WDL_MutexLock lock(&CreationLock());
  return new Murrel();
}

// An exception must not travel into the host through the factory's
// interface, so a failed allocation gives no object (here and below).
FUnknown* createInstance(void* /*context*/) {
  try {
    Murrel* plug = MakePlug();
    return plug ? static_cast<Vst::IAudioProcessor*>(plug) : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

bool InitModule() { return true; }

bool DeinitModule() { return true; }

// While a factory lives every call shares it; once the host has released it,
// the next call builds a new one (its destructor clears gPluginFactory).
IPluginFactory* PLUGIN_API GetPluginFactory() {
  if (gPluginFactory) {
    gPluginFactory->addRef();
    return gPluginFactory;
  }
  static const PFactoryInfo factoryInfo(kMurrelMaker, "https://www.corvane.com", "mailto:info@corvane.com",
                                        PFactoryInfo::kUnicode);
  static const PClassInfo2 classInfo = MakeClassInfo();
  CPluginFactory* factory = nullptr;
  try {
    factory = new CPluginFactory(factoryInfo);
    factory->registerClass(&classInfo, createInstance, nullptr);
  } catch (const std::bad_alloc&) {
    if (factory) factory->release();
    return nullptr;
  }
  gPluginFactory = factory;
  return factory;
}
