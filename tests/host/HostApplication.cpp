/*
 * Plays the host application for a plug-in: gives its name, makes message and attribute list
 * objects on request, and says which interfaces it supports. Support is looked up in a list filled
 * once by the constructor, separate from what queryInterface answers for this object itself.
 */
#include "tests/host/HostApplication.h"

#include <cstring>

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "tests/host/HostUnknown.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {

TestHostApplication::TestHostApplication(const std::string& name)
    : mName(name), mSupported{IComponent::iid,       IAudioProcessor::iid, IEditController::iid,
                              IConnectionPoint::iid, IUnitInfo::iid,       IEditController2::iid,
                              IProgramListData::iid, IMidiMapping::iid} {
  FUNKNOWN_CTOR;
}

tresult PLUGIN_API TestHostApplication::getName(String128 name) {
  if (!name) return kInvalidArgument;
  // The 128 is the capacity of a String128 in characters, not bytes, and bounds the copy.
  UString(name, 128).fromAscii(mName.c_str());
  return kResultOk;
}

tresult PLUGIN_API TestHostApplication::createInstance(TUID cid, TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  const FUID classId = FUID::fromTUID(cid);
  const FUID interfaceId = FUID::fromTUID(iid);
  // Class and interface must both name the same type; a mixed pair falls through to kResultFalse
  // with the result left null. The new object belongs to the caller, as nothing here keeps it.
  if (classId == IMessage::iid && interfaceId == IMessage::iid) {
    *obj = static_cast<IMessage*>(new HostMessage);
    return kResultOk;
  }
  if (classId == IAttributeList::iid && interfaceId == IAttributeList::iid) {
    *obj = static_cast<IAttributeList*>(new HostAttributeList);
    return kResultOk;
  }
  return kResultFalse;
}

tresult PLUGIN_API TestHostApplication::isPlugInterfaceSupported(const TUID iid) {
  const FUID queried = FUID::fromTUID(iid);
  for (const FUID& supported : mSupported)
    if (supported == queried) return kResultTrue;
  return kResultFalse;
}

tresult PLUGIN_API TestHostApplication::queryInterface(const TUID queriedId, void** obj) {
  // Both bases carry an FUnknown; IHostApplication comes first in the list, so it is the one that
  // answers for FUnknown.
  return QueryInterfaces<IHostApplication, IPlugInterfaceSupport>(this, queriedId, obj);
}

IMPLEMENT_REFCOUNT(TestHostApplication)

}  // namespace cvmtest
