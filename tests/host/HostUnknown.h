#pragma once
// The FUnknown side of the host's objects.

#include "pluginterfaces/base/funknown.h"

namespace cvmtest {

// queryInterface of an object that answers FUnknown (through the first of
// Interfaces, so that every route to it gives the same pointer) and each of
// Interfaces; what it answers has a reference added.
template <class First, class... Rest, class Object>
Steinberg::tresult QueryInterfaces(Object* object, const Steinberg::TUID iid, void** obj) {
  using Steinberg::FUnknownPrivate::iidEqual;
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  if (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, First::iid)) {
    *obj = static_cast<First*>(object);
  } else {
    (void)((iidEqual(iid, Rest::iid) && (*obj = static_cast<Rest*>(object))) || ...);
  }
  if (!*obj) return Steinberg::kNoInterface;
  object->addRef();
  return Steinberg::kResultOk;
}

// An object the test owns (on its stack or in a member), handed to the plug-in
// for a while: its reference counting does nothing.
template <class Interface>
class Uncounted : public Interface {
 public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE {
    return QueryInterfaces<Interface>(this, iid, obj);
  }
  Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
  Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }
};

}  // namespace cvmtest
