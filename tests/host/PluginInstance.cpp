/*
 * Drives one plug-in object through its life: creation from the module's factory, initialization,
 * setup, activation, processing and the way back down. Three flags record how far the object has
 * come, and the destructor reads them to undo just the steps still open. Start and Stop chain the
 * single calls, which pass on the plug-in's own answers. State travels as byte vectors, wrapped in
 * a memory stream for the length of one call.
 */
#include "tests/host/PluginInstance.h"

#include <functional>

#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {

namespace {

// Only setProcessing is judged this leniently; the other steps of Start and Stop must answer
// kResultOk.
bool Succeeded(tresult result) { return result == kResultOk || result == kNotImplemented; }

SpeakerArrangement ArrangementFor(int channels) {
  // Counts other than 1 and 2 become the empty arrangement, so a request for 0 or 3 channels still
  // reaches the plug-in.
  return channels == 1 ? SpeakerArr::kMono : channels == 2 ? SpeakerArr::kStereo : SpeakerArr::kEmpty;
}

PluginInstance::Bytes ReadState(const std::function<tresult(IBStream*)>& get, tresult* result) {
  MemoryStream stream;
  const tresult answer = get(&stream);
  if (result) *result = answer;
  const char* data = stream.getData();
  // The bytes are copied out before the stream dies, and whatever was written is returned even
  // when the call failed; the answer tells the two cases apart.
  return data ? PluginInstance::Bytes(data, data + stream.getSize()) : PluginInstance::Bytes();
}

tresult WriteState(const std::function<tresult(IBStream*)>& set, const PluginInstance::Bytes& bytes) {
  MemoryStream stream;
  int32 written = 0;
  if (!bytes.empty())
    stream.write(const_cast<uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
  // Writing left the position at the end, so without this rewind the plug-in would read nothing.
  stream.seek(0, IBStream::kIBSeekSet, nullptr);
  return set(&stream);
}

}  // namespace

PluginInstance::PluginInstance(PluginModule& module, const std::string& hostName)
    : mHost(new TestHostApplication(hostName)), mHandler(new RecordingComponentHandler) {
  TUID cid;
  if (!module.FindAudioEffectClass(cid)) return;
  void* obj = nullptr;
  if (module.Factory()->createInstance(cid, IComponent::iid, &obj) != kResultOk || !obj) return;
  mComponent = static_cast<IComponent*>(obj);
  // Query hands over a reference, so processor and controller are released separately from the
  // component, even though one object serves them all.
  mProcessor = Query<IAudioProcessor>();
  mController = Query<IEditController>();
}

PluginInstance::~PluginInstance() {
  // The flags must be undone in this order: processing and active first, then terminate, and only
  // then the references. Host and handler go last, since the plug-in may still use them while it
  // shuts down.
  if (mProcessing || mActive) Stop();
  if (mInitialized) Terminate();
  if (mController) mController->release();
  if (mProcessor) mProcessor->release();
  if (mComponent) mComponent->release();
  mHandler->release();
  mHost->release();
}

tresult PluginInstance::Initialize() {
  if (!mComponent) return kResultFalse;
  const tresult result = mComponent->initialize(static_cast<IHostApplication*>(mHost));
  if (result != kResultOk) return result;
  // Set before the handler is passed on, so that a refused handler still leads to terminate in the
  // destructor.
  mInitialized = true;
  return mController ? mController->setComponentHandler(static_cast<IComponentHandler*>(mHandler))
                     : kResultOk;
}

tresult PluginInstance::SetBusArrangements(int inputChannels, int outputChannels) {
  SpeakerArrangement input = ArrangementFor(inputChannels);
  SpeakerArrangement output = ArrangementFor(outputChannels);
  return mProcessor->setBusArrangements(&input, 1, &output, 1);
}

tresult PluginInstance::SetupProcessing(double sampleRate, int32 maxBlockSize, SymbolicSampleSizes sampleSize,
                                        int32 processMode) {
  ProcessSetup setup{processMode, sampleSize, maxBlockSize, sampleRate};
  return mProcessor->setupProcessing(setup);
}

tresult PluginInstance::ActivateMainBuses(bool state) {
  tresult result = kResultOk;
  for (BusDirection direction : {kInput, kOutput})
    if (mComponent->getBusCount(kAudio, direction) > 0) {
      const tresult answer = mComponent->activateBus(kAudio, direction, 0, state);
      // A failure does not end the loop: the output bus is still switched when the input bus
      // refused, and the last failure is what the caller gets.
      if (answer != kResultOk) result = answer;
    }
  return result;
}

tresult PluginInstance::SetActive(bool state) {
  const tresult result = mComponent->setActive(state);
  // A refused change leaves the flag as it was, so a failed deactivation is tried again by the
  // destructor.
  if (result == kResultOk) mActive = state;
  return result;
}

tresult PluginInstance::SetProcessing(bool state) {
  const tresult result = mProcessor->setProcessing(state);
  // Turning off clears the flag whatever the plug-in answers, unlike the active flag.
  mProcessing = state && Succeeded(result);
  return result;
}

tresult PluginInstance::Process(ProcessBlock& block) { return mProcessor->process(block.Data()); }

tresult PluginInstance::Terminate() {
  if (mController) mController->setComponentHandler(nullptr);
  // Cleared before the call, so the destructor does not terminate a second time even when
  // terminate fails.
  mInitialized = false;
  return mComponent->terminate();
}

bool PluginInstance::Start(double sampleRate, int32 maxBlockSize, SymbolicSampleSizes sampleSize) {
  if (!IsCreated()) return false;
  if (!mInitialized && Initialize() != kResultOk) return false;
  // The chain ends at the first failure and rolls nothing back; steps already taken stay in force
  // until Stop or the destructor.
  return SetupProcessing(sampleRate, maxBlockSize, sampleSize) == kResultOk &&
         ActivateMainBuses(true) == kResultOk && SetActive(true) == kResultOk &&
         Succeeded(SetProcessing(true));
}

bool PluginInstance::Stop() {
  const bool stopped = Succeeded(SetProcessing(false));
  // SetActive stands on the left so that it runs even when setProcessing(false) failed.
  return SetActive(false) == kResultOk && stopped;
}

PluginInstance::Bytes PluginInstance::GetComponentState(tresult* result) {
  return ReadState([this](IBStream* s) { return mComponent->getState(s); }, result);
}

tresult PluginInstance::SetComponentState(const Bytes& bytes) {
  return WriteState([this](IBStream* s) { return mComponent->setState(s); }, bytes);
}

tresult PluginInstance::SetControllerComponentState(const Bytes& bytes) {
  return WriteState([this](IBStream* s) { return mController->setComponentState(s); }, bytes);
}

PluginInstance::Bytes PluginInstance::GetControllerState(tresult* result) {
  return ReadState([this](IBStream* s) { return mController->getState(s); }, result);
}

tresult PluginInstance::SetControllerState(const Bytes& bytes) {
  return WriteState([this](IBStream* s) { return mController->setState(s); }, bytes);
}

}  // namespace cvmtest
