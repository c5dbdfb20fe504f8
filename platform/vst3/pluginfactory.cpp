/*
 * Keeps a list of class records and serves it to a plug-in host. registerClass appends a record,
 * the info methods read one by index, and createInstance searches by class id and calls the stored
 * function. Indexes follow the order of registration and no method removes a record, so an index
 * stays valid once handed out. Only the reference count is atomic: the list has no lock, so
 * registration must be over before other threads read it.
 */
#include "platform/vst3/pluginfactory.h"

#include <cstring>

namespace Steinberg {

CPluginFactory* gPluginFactory = nullptr;

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory() {
  // A newer factory may hold the global pointer by now, and its address must survive this
  // destructor.
  if (gPluginFactory == this) gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context) {
  if (!info || !createFunc) return false;
  PClassEntry entry;
  entry.info8 = *info;
  // createInstance compares ids against info16, so it relies on this conversion carrying the id
  // over along with the widened text.
  entry.info16.fromAscii(*info);
  entry.createFunc = createFunc;
  entry.context = context;
  classes.push_back(entry);
  return true;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID queriedId, void** obj) {
  if (!obj) return kInvalidArgument;
  // Each macro line returns on a match, after adding a reference that the caller must release; the
  // code below them runs only for an unknown id.
  QUERY_INTERFACE(queriedId, obj, FUnknown::iid, IPluginFactory)
  QUERY_INTERFACE(queriedId, obj, IPluginFactory::iid, IPluginFactory)
  QUERY_INTERFACE(queriedId, obj, IPluginFactory2::iid, IPluginFactory2)
  QUERY_INTERFACE(queriedId, obj, IPluginFactory3::iid, IPluginFactory3)
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef() { return static_cast<uint32>(++mRefCount); }

uint32 PLUGIN_API CPluginFactory::release() {
  // The new count is kept in a local because the object, and mRefCount with it, may be gone by the
  // return.
  const int32 left = --mRefCount;
  if (left == 0) delete this;
  return static_cast<uint32>(left);
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  *info = factoryInfo;
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

// The pointer leads into the vector's storage, so a later registerClass can invalidate it; the
// callers copy from it at once. With 2 classes, indexes 0 and 1 give an entry, -1 and 2 give null.
const CPluginFactory::PClassEntry* CPluginFactory::entryAt(int32 index) const {
  if (index < 0 || index >= static_cast<int32>(classes.size())) return nullptr;
  return &classes[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  const PClassEntry* entry = entryAt(index);
  if (!info || !entry) return kInvalidArgument;
  *info = PClassInfo();
  std::memcpy(info->cid, entry->info8.cid, sizeof(TUID));
  info->cardinality = entry->info8.cardinality;
  std::memcpy(info->category, entry->info8.category, sizeof(info->category));
  std::memcpy(info->name, entry->info8.name, sizeof(info->name));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  const PClassEntry* entry = entryAt(index);
  if (!info || !entry) return kInvalidArgument;
  *info = entry->info8;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  const PClassEntry* entry = entryAt(index);
  if (!info || !entry) return kInvalidArgument;
  *info = entry->info16;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !interfaceId) return kInvalidArgument;
  for (const PClassEntry& entry : classes) {
    // cid is 16 raw bytes that may include zeros, so a string comparison could stop too early. The
    // first match decides: a later entry with the same id is not tried.
    if (std::memcmp(entry.info16.cid, cid, sizeof(TUID)) != 0) continue;
    FUnknown* instance = entry.createFunc(entry.context);
    if (!instance) break;
    const tresult result = instance->queryInterface(interfaceId, obj);
    // A successful query takes the count from 1 to 2, and this brings it back to 1 for the caller.
    // After a failed query it falls from 1 to 0 and the object goes away.
    instance->release();
    if (result == kResultOk && *obj) return kResultOk;
    *obj = nullptr;
    break;
  }
  return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/) { return kNotImplemented; }

}  // namespace Steinberg
