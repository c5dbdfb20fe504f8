#pragma once
// One object that is at once the VST3 component, the audio processor and the
// edit controller (with unit information and the connection point), as the
// public SDK's single-component effect. Debian's SDK subset lacks this class.
//
// IComponent::getState/setState and IEditController::getState/setState have
// the same signature, so one override in a subclass would answer both. Each
// interface therefore goes through a small base of its own that forwards the
// host's call to a differently named virtual; subclasses override those:
//
//   host call                      virtual to override
//   IComponent::getState       ->  getProcessorState(IBStream*)
//   IComponent::setState       ->  setProcessorState(IBStream*)
//   IEditController::getState  ->  getControllerState(IBStream*)
//   IEditController::setState  ->  setControllerState(IBStream*)
//
// The forwarding getState/setState are final, so that a subclass cannot
// override both interfaces' calls by accident. All four stay pure here;
// IEditController::setComponentState keeps its own name.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {

// The component's state calls under the processor's names.
class ProcessorStateForwarder : public IComponent {
 public:
  tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE final { return getProcessorState(state); }
  tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE final { return setProcessorState(state); }

  // The component state, as the host stores it with the project.
  virtual tresult getProcessorState(IBStream* state) = 0;
  virtual tresult setProcessorState(IBStream* state) = 0;
};

// The edit controller's state calls under the controller's names.
class ControllerStateForwarder : public EditControllerEx1 {
 public:
  tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE final { return getControllerState(state); }
  tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE final { return setControllerState(state); }

  // The controller's own state (beside the component state).
  virtual tresult getControllerState(IBStream* state) = 0;
  virtual tresult setControllerState(IBStream* state) = 0;

  OBJ_METHODS(ControllerStateForwarder, EditControllerEx1)
};

class SingleComponentEffect : public ControllerStateForwarder,
                              public ProcessorStateForwarder,
                              public IAudioProcessor {
 public:
  SingleComponentEffect();
  ~SingleComponentEffect() override;

  //--- IPluginBase (shared by the component and the controller)
  // A second call before terminate is refused, with a null context too.
  tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
  // Removes the buses and the parameters, then releases the host objects.
  tresult PLUGIN_API terminate() SMTG_OVERRIDE;

  //--- IComponent
  // There is no separate controller class.
  tresult PLUGIN_API getControllerClassId(TUID classId) SMTG_OVERRIDE;
  tresult PLUGIN_API setIoMode(IoMode mode) SMTG_OVERRIDE;
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) SMTG_OVERRIDE;
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) SMTG_OVERRIDE;
  tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) SMTG_OVERRIDE;
  tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) SMTG_OVERRIDE;

  //--- IEditController: the SDK's parameters index lists with a normalised
  // value and cast it to an integer, so values reach them bounded to [0, 1]
  // and NaN reaches none of them. Results are bounded the same way.
  tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                           String128 string) SMTG_OVERRIDE;
  tresult PLUGIN_API getParamValueByString(ParamID tag, TChar* string,
                                           ParamValue& valueNormalized) SMTG_OVERRIDE;
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) SMTG_OVERRIDE;
  ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) SMTG_OVERRIDE;

  //--- IConnectionPoint: a text message as the SDK reads it, but inside its
  // buffer (a longer text arrives cut and without its terminator) and only
  // when the message carries attributes.
  tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;

  //--- Buses; the lists own them. The name is copied.
  AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                          int32 flags = BusInfo::kDefaultActive);
  AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                           int32 flags = BusInfo::kDefaultActive);
  tresult removeAudioBusses();
  tresult removeEventBusses();

  //--- IAudioProcessor
  tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) SMTG_OVERRIDE;
  // 32 and 64 bits.
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
  // Stores the set-up in processSetup; a sample size that canProcessSampleSize
  // refuses is refused.
  tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
  uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

  //--- FUnknown: the component, the processor, and every interface of the controller.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
  REFCOUNT_METHODS(EditControllerEx1)
  OBJ_METHODS(SingleComponentEffect, ControllerStateForwarder)

 protected:
  // The list for a media type and direction, or null for an unknown one.
  BusList* getBusList(MediaType type, BusDirection dir);
  // The bus at index in that list, or null when there is none.
  Bus* getBus(MediaType type, BusDirection dir, int32 index);

  ProcessSetup processSetup;
  // Between initialize and terminate; the SDK's own test misses a null context.
  bool initialized = false;
  BusList audioInputs;
  BusList audioOutputs;
  BusList eventInputs;
  BusList eventOutputs;
};

}  // namespace Vst
}  // namespace Steinberg
