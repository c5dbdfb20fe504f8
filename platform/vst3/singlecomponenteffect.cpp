/*
 * Answers a host's component, processor and edit-controller calls from one object. Bus calls pick
 * one of four lists by media type and direction, then an entry by index; parameter conversions
 * pass through the SDK controller with their values bounded on the way. The protected lists and
 * processSetup are the state shared with subclasses. terminate empties the bus lists and the
 * parameters, so a subclass has to add them again after each successful initialize.
 */
#include "platform/vst3/singlecomponenteffect.h"

#include <cmath>
#include <new>

#include "base/source/fstring.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace Steinberg {
namespace Vst {

SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput),
      audioOutputs(kAudio, kOutput),
      eventInputs(kEvent, kInput),
      eventOutputs(kEvent, kOutput) {
  // Starting values until setupProcessing replaces them, so that code reading processSetup earlier
  // finds a complete set-up.
  processSetup.processMode = kRealtime;
  processSetup.symbolicSampleSize = kSample32;
  processSetup.maxSamplesPerBlock = 1024;
  processSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context) {
  if (initialized) return kResultFalse;
  const tresult result = EditControllerEx1::initialize(context);
  // A failed base call leaves the flag false, so initialize can be tried again without a terminate
  // in between.
  initialized = result == kResultOk;
  return result;
}

tresult PLUGIN_API SingleComponentEffect::terminate() {
  initialized = false;
  // The object may be initialized again after this. Entries left here would then be doubled by a
  // subclass that adds its own each time: 1 input bus would become 2.
  parameters.removeAll();
  removeAudioBusses();
  removeEventBusses();
  return EditControllerEx1::terminate();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/) { return kNotImplemented; }

BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir) {
  // Any other direction would be taken for the outputs.
  if (dir != kInput && dir != kOutput) return nullptr;
  if (type == kAudio) return dir == kInput ? &audioInputs : &audioOutputs;
  if (type == kEvent) return dir == kInput ? &eventInputs : &eventOutputs;
  return nullptr;
}

Bus* SingleComponentEffect::getBus(MediaType type, BusDirection dir, int32 index) {
  BusList* list = getBusList(type, dir);
  if (!list || index < 0 || index >= static_cast<int32>(list->size())) return nullptr;
  // The pointer is borrowed: no reference is added, so it is good only while the list keeps the
  // bus.
  return list->at(index).get();
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir) {
  BusList* list = getBusList(type, dir);
  return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                                     BusInfo& info) {
  Bus* bus = getBus(type, dir, index);
  if (!bus) return kInvalidArgument;
  // A bus does not know which list holds it, so the type and direction come from the request;
  // getInfo fills in the rest.
  info.mediaType = type;
  info.direction = dir;
  return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index,
                                                      TBool state) {
  Bus* bus = getBus(type, dir, index);
  if (!bus) return kInvalidArgument;
  bus->setActive(state);
  return kResultTrue;
}

namespace {

ParamValue BoundNormalized(ParamValue value) { return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value; }

// True when every surrogate of the text is one half of a pair; a first half
// at the very end is a pair cut by the buffer, and the SDK takes it.
bool IsWellFormedUtf16(const TChar* text) {
  for (; *text; ++text) {
    // A second half met here has no first half before it, since the loop steps over the second
    // half of each valid pair. D83D DE00 passes, while DE00 alone or D83D 0041 fails.
    if (*text >= 0xDC00 && *text <= 0xDFFF) return false;
    if (*text >= 0xD800 && *text <= 0xDBFF) {
      if (!text[1]) break;
      if (text[1] < 0xDC00 || text[1] > 0xDFFF) return false;
      ++text;
    }
  }
  return true;
}

}  // namespace

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                                                String128 string) {
  if (std::isnan(valueNormalized)) return kInvalidArgument;
  return EditControllerEx1::getParamStringByValue(tag, BoundNormalized(valueNormalized), string);
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString(ParamID tag, TChar* string,
                                                                ParamValue& valueNormalized) {
  // The base class writes to a local, so the caller's variable keeps its old value when the text
  // cannot be converted or gives NaN.
  ParamValue value = 0.0;
  const tresult result = EditControllerEx1::getParamValueByString(tag, string, value);
  if (result != kResultTrue) return result;
  if (std::isnan(value)) return kResultFalse;
  valueNormalized = BoundNormalized(value);
  return kResultTrue;
}

ParamValue PLUGIN_API SingleComponentEffect::normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) {
  if (std::isnan(valueNormalized)) return valueNormalized;
  return EditControllerEx1::normalizedParamToPlain(tag, BoundNormalized(valueNormalized));
}

ParamValue PLUGIN_API SingleComponentEffect::plainParamToNormalized(ParamID tag, ParamValue plainValue) {
  if (std::isnan(plainValue)) return plainValue;
  // The plain value goes in unbounded, because its range is known only to the parameter; the
  // result is bounded afterwards, so 1.5 comes back as 1.0. A NaN result is passed on as it is.
  const ParamValue normalized = EditControllerEx1::plainParamToNormalized(tag, plainValue);
  return std::isnan(normalized) ? normalized : BoundNormalized(normalized);
}

tresult PLUGIN_API SingleComponentEffect::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  if (!FIDStringsEqual(message->getMessageID(), "TextMessage")) return kResultFalse;
  IAttributeList* attributes = message->getAttributes();
  // getString takes its size in bytes: 256 characters of 2 bytes make 512, of which 510 are
  // offered, so text[255] keeps the zero set here.
  TChar text[256] = {};
  // The last character is never handed out: it stays the terminator.
  if (!attributes || attributes->getString("Text", text, sizeof(text) - sizeof(TChar)) != kResultOk)
    return kResultFalse;
  // The SDK's conversion throws at a lone surrogate, into the host.
  if (!IsWellFormedUtf16(text)) return kResultFalse;
  String utf8(text);
  utf8.toMultiByte(kCP_Utf8);
  // The text belongs to the local string and is gone when notify returns, so a receiver that wants
  // to keep it must copy it.
  return receiveText(utf8.text8());
}

namespace {

// Hands a new bus to its list, which owns it from then on; a list that
// cannot grow throws std::bad_alloc and takes nothing.
template <class NewBus>
NewBus* AddBus(BusList& list, NewBus* bus) {
  try {
    // The false makes the list's smart pointer take over the creation reference instead of adding
    // one. With an added reference the count would be 2, and clearing the list would leave the bus
    // alive.
    list.emplace_back(bus, false);
  } catch (const std::bad_alloc&) {
    // No list entry owns the bus at this point, so its creation reference is dropped here before
    // the exception goes on.
    bus->release();
    throw;
  }
  return bus;
}

}  // namespace

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                               int32 flags) {
  // The host's index for a bus is its place in the list, so the order of these calls sets the
  // numbering, from 0. The returned pointer is borrowed from the list.
  return AddBus(audioInputs, new AudioBus(name, busType, flags, arr));
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                                int32 flags) {
  return AddBus(audioOutputs, new AudioBus(name, busType, flags, arr));
}

// Dropping the list's references ends the life of buses nobody else holds, so pointers from
// addAudioInput and addAudioOutput must not be used after this.
tresult SingleComponentEffect::removeAudioBusses() {
  audioInputs.clear();
  audioOutputs.clear();
  return kResultOk;
}

tresult SingleComponentEffect::removeEventBusses() {
  eventInputs.clear();
  eventOutputs.clear();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arr) {
  // FCast answers null for a null pointer as well as for another class, so a bad index and a wrong
  // bus type both end in kResultFalse with arr untouched.
  AudioBus* bus = FCast<AudioBus>(getBus(kAudio, dir, index));
  if (!bus) return kResultFalse;
  arr = bus->getArrangement();
  return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup) {
  // The call is virtual, so a subclass that narrows the accepted sample sizes narrows them here
  // too. A refused set-up leaves the earlier one in place.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
  processSetup = setup;
  return kResultOk;
}

// Tells the host that no sound follows once the input ends; a subclass whose output rings on has
// to override this.
uint32 PLUGIN_API SingleComponentEffect::getTailSamples() { return kNoTail; }

// The controller's own lookup does not know the two bases added beside it, so they are matched
// here first; without these lines the host could not reach the component or the processor.
tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj) {
  // IPluginBase and FUnknown are reached through the controller's side, so
  // that every route to them gives the same pointer.
  QUERY_INTERFACE(iid, obj, IComponent::iid, IComponent)
  QUERY_INTERFACE(iid, obj, IAudioProcessor::iid, IAudioProcessor)
  return EditControllerEx1::queryInterface(iid, obj);
}

}  // namespace Vst
}  // namespace Steinberg
