#pragma once
// One plug-in object, created through the module's factory and driven only
// through its interfaces, in the order hosts use:
//
//   PluginModule module;                  // dlopen + ModuleEntry + factory
//   PluginInstance plug(module);          // createInstance(IComponent)
//   plug.Initialize();                    // initialize + component handler
//   plug.SetBusArrangements(2, 2);
//   plug.Start(44100, 512, kSample32);    // setup, buses, active, processing
//   plug.Process(block);
//   plug.Stop();                          // processing off, inactive
//   plug.Terminate();
//
// The destructor stops, terminates and releases what is still open, so a
// PluginInstance must end before its PluginModule. The object is a single
// component: the controller is the component's own IEditController.

#include <cstdint>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/host/ComponentHandler.h"
#include "tests/host/HostApplication.h"
#include "tests/host/PluginModule.h"
#include "tests/host/ProcessBlock.h"

namespace cvmtest {

class PluginInstance {
 public:
  using Bytes = std::vector<uint8_t>;

  // Creates the module's audio-effect class; the host application reports hostName.
  explicit PluginInstance(PluginModule& module, const std::string& hostName = "CV Murrel Test Host");
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  bool IsCreated() const { return mComponent && mProcessor && mController; }
  Steinberg::Vst::IComponent* Component() const { return mComponent; }
  Steinberg::Vst::IAudioProcessor* Processor() const { return mProcessor; }
  Steinberg::Vst::IEditController* Controller() const { return mController; }
  // Another interface of the object, with a reference for the caller (null when not served).
  template <class Interface>
  Interface* Query() const {
    void* obj = nullptr;
    if (!mComponent || mComponent->queryInterface(Interface::iid, &obj) != Steinberg::kResultOk)
      return nullptr;
    return static_cast<Interface*>(obj);
  }
  TestHostApplication& Host() const { return *mHost; }
  RecordingComponentHandler& Handler() const { return *mHandler; }

  //--- The host's calls, one each; every one answers the plug-in's result.
  // initialize with the host application, then the controller's component handler.
  Steinberg::tresult Initialize();
  // One main input and one main output of 1 (mono) or 2 (stereo) channels.
  Steinberg::tresult SetBusArrangements(int inputChannels, int outputChannels);
  Steinberg::tresult SetupProcessing(double sampleRate, Steinberg::int32 maxBlockSize,
                                     Steinberg::Vst::SymbolicSampleSizes sampleSize,
                                     Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
  Steinberg::tresult ActivateMainBuses(bool state);
  Steinberg::tresult SetActive(bool state);
  Steinberg::tresult SetProcessing(bool state);
  Steinberg::tresult Process(ProcessBlock& block);
  // Clears the component handler, then terminate.
  Steinberg::tresult Terminate();

  //--- Host sequences: true when every call succeeded (setProcessing may
  // answer kNotImplemented, as the interface allows).
  // Initialize when needed, setupProcessing, main buses on, setActive(true), setProcessing(true).
  bool Start(double sampleRate, Steinberg::int32 maxBlockSize,
             Steinberg::Vst::SymbolicSampleSizes sampleSize);
  // setProcessing(false), setActive(false).
  bool Stop();

  //--- State through memory streams.
  Bytes GetComponentState(Steinberg::tresult* result = nullptr);
  Steinberg::tresult SetComponentState(const Bytes& bytes);
  // IEditController::setComponentState, as a host syncs its controller.
  Steinberg::tresult SetControllerComponentState(const Bytes& bytes);
  Bytes GetControllerState(Steinberg::tresult* result = nullptr);
  Steinberg::tresult SetControllerState(const Bytes& bytes);

 private:
  Steinberg::Vst::IComponent* mComponent = nullptr;
  Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
  Steinberg::Vst::IEditController* mController = nullptr;
  TestHostApplication* mHost;
  RecordingComponentHandler* mHandler;
  bool mInitialized = false;
  bool mActive = false;
  bool mProcessing = false;
};

}  // namespace cvmtest
