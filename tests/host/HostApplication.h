#pragma once
// The host object a test passes to IPluginBase::initialize: it answers
// IHostApplication (a configurable name, messages and attribute lists) and
// IPlugInterfaceSupport. Reference counted; made with a count of 1.

#include <string>
#include <vector>

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"

namespace cvmtest {

class TestHostApplication : public Steinberg::Vst::IHostApplication,
                            public Steinberg::Vst::IPlugInterfaceSupport {
 public:
  // The name that getName reports, as a host identifies itself (UTF-8).
  explicit TestHostApplication(const std::string& name = "CV Murrel Test Host");
  virtual ~TestHostApplication() = default;

  //--- IHostApplication
  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) SMTG_OVERRIDE;
  // Makes IMessage and IAttributeList objects.
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid,
                                               void** obj) SMTG_OVERRIDE;

  //--- IPlugInterfaceSupport
  Steinberg::tresult PLUGIN_API isPlugInterfaceSupported(const Steinberg::TUID iid) SMTG_OVERRIDE;

  DECLARE_FUNKNOWN_METHODS

 private:
  std::string mName;
  // What isPlugInterfaceSupported answers kResultTrue for: the component,
  // processor, controller and their usual companions.
  std::vector<Steinberg::FUID> mSupported;
};

}  // namespace cvmtest
