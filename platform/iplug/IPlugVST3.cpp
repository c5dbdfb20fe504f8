#include "platform/iplug/IPlugVST3.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/iplug/IPlugVST3Parameter.h"
#include "platform/iplug/IPlugVST3View.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Longest host name handed to the host table, terminator included.
constexpr int kMaxHostNameLen = 128;

SpeakerArrangement ArrangementOf(int channels) {
  switch (channels) {
    case 0:
      return SpeakerArr::kEmpty;
    case 1:
      return SpeakerArr::kMono;
    case 2:
      return SpeakerArr::kStereo;
    default:
      return channels >= 64 ? ~SpeakerArrangement(0) : (SpeakerArrangement(1) << channels) - 1;
  }
}

bool IsMonoOrStereo(SpeakerArrangement arrangement) {
  return arrangement == SpeakerArr::kMono || arrangement == SpeakerArr::kStereo;
}

template <class T>
T** ChannelBuffers(const AudioBusBuffers& bus);
template <>
float** ChannelBuffers<float>(const AudioBusBuffers& bus) {
  return bus.channelBuffers32;
}
template <>
double** ChannelBuffers<double>(const AudioBusBuffers& bus) {
  return bus.channelBuffers64;
}

}  // namespace

IPlugVST3::IPlugVST3(int nParams, const char* channelIOStr, int nPresets, const char* effectName,
                     const char* productName, const char* mfrName, int vendorVersion, int uniqueID, int mfrID,
                     int latency, bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst)
    : IPlugBase(nParams, channelIOStr, nPresets, effectName, productName, mfrName, vendorVersion, uniqueID,
                mfrID, latency, plugDoesMidi, plugDoesChunks, plugIsInst, kAPIVST3) {
  std::memset(&mProcessContext, 0, sizeof(mProcessContext));
  SetInputBusLabel(0, "Main Input");
  if (mMaxScChans > 0) SetInputBusLabel(1, "Aux Input");
  SetOutputBusLabel(0, "Output");
}

IPlugVST3::~IPlugVST3() = default;

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context) {
  const tresult result = SingleComponentEffect::initialize(context);
  if (result != kResultOk) return result;

  if (mMaxScChans > 2) mMaxScChans = 2;
  FUnknownPtr<IHostApplication> app(context);
  if (app) {
    String128 name = {0};
    app->getName(name);
    char name8[kMaxHostNameLen];
    ToText8(name, 128, name8, kMaxHostNameLen);
    SetHost(name8, 0);
  }

  // The SDK's lists throw when they cannot grow; the host then gets the
  // plug-in back as it was before the call, to try again or release.
  try {
    AddRootUnit();
    const int mainChannels = NInChannels() - mMaxScChans;
    MakeBuses(ArrangementOf(mainChannels), ArrangementOf(mMaxScChans), ArrangementOf(NOutChannels()),
              GetInputBusLabel(0), GetInputBusLabel(1), GetOutputBusLabel(0));
    AddParameters();
  } catch (const std::bad_alloc&) {
    terminate();
    return kOutOfMemory;
  }
  RestorePreset(0);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::terminate() {
  WDL_MutexLock lock(&mMutex);
  // The buses go.
  mLastAttach.valid = false;
  return SingleComponentEffect::terminate();
}

void IPlugVST3::AddRootUnit() {
  Unit* root = new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId);
  // The SDK's list takes the unit only once it has grown.
  try {
    addUnit(root);
  } catch (const std::bad_alloc&) {
    root->release();
    throw;
  }
}

void IPlugVST3::AddParameter(Parameter* param) {
  // The SDK's container throws when it cannot grow, having released the
  // parameter or not, depending on where; a reference of our own held across
  // the call tells which.
  param->addRef();
  try {
    parameters.addParameter(param);
  } catch (const std::bad_alloc&) {
    if (param->release() > 0) param->release();
    throw;
  }
  param->release();
}

void IPlugVST3::AddParameters() {
  AddParameter(new IPlugVST3PresetParameter(this));
  AddParameter(new IPlugVST3BypassParameter());
  for (int i = 0; i < NParams(); ++i) AddParameter(new IPlugVST3Parameter(GetParam(i), i));
}

void IPlugVST3::MakeBuses(SpeakerArrangement in, SpeakerArrangement sc, SpeakerArrangement out,
                          const char* inLabel, const char* scLabel, const char* outLabel) {
  // What a block's buses mean to an attach changes with them.
  mLastAttach.valid = false;
  removeAudioBusses();
  String128 name;
  if (in != SpeakerArr::kEmpty) {
    UString(name, 128).fromAscii(inLabel);
    addAudioInput(name, in);
  }
  if (mMaxScChans > 0) {
    UString(name, 128).fromAscii(scLabel);
    addAudioInput(name, sc, kAux);
  }
  if (out != SpeakerArr::kEmpty) {
    UString(name, 128).fromAscii(outLabel);
    addAudioOutput(name, out);
  }
}

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
  const int32 expectedIns = mMaxScChans > 0 ? 2 : 1;
  if (numIns != expectedIns || numOuts != 1 || !inputs || !outputs) return kResultFalse;
  for (int32 i = 0; i < numIns; ++i) {
    if (!IsMonoOrStereo(inputs[i])) return kResultFalse;
  }
  if (!IsMonoOrStereo(outputs[0])) return kResultFalse;
  const int scChannels = mMaxScChans > 0 ? SpeakerArr::getChannelCount(inputs[1]) : 0;
  const int inChannels = SpeakerArr::getChannelCount(inputs[0]) + scChannels;
  if (scChannels > mMaxScChans || !LegalIO(inChannels, SpeakerArr::getChannelCount(outputs[0]))) {
    return kResultFalse;
  }

  bool unchanged = true;
  for (int32 i = 0; i < numIns; ++i) {
    SpeakerArrangement current = 0;
    unchanged = unchanged && getBusArrangement(kInput, i, current) == kResultTrue && current == inputs[i];
  }
  SpeakerArrangement currentOut = 0;
  unchanged =
      unchanged && getBusArrangement(kOutput, 0, currentOut) == kResultTrue && currentOut == outputs[0];
  if (!unchanged) {
    WDL_MutexLock lock(&mMutex);
    MakeBuses(inputs[0], mMaxScChans > 0 ? inputs[1] : SpeakerArr::kEmpty, outputs[0], "Input",
              "Sidechain Input", "Output");
  }
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup) {
  const tresult result = SingleComponentEffect::setupProcessing(setup);
  if (result != kResultOk) return result;
  WDL_MutexLock lock(&mMutex);
  SetSampleRate(setup.sampleRate);
  SetBypassed(false);
  bool prepared = SetBlockSize(setup.maxSamplesPerBlock);
  // The plug-in's reset sizes its buffers for the block too.
  try {
    Reset();
  } catch (const std::bad_alloc&) {
    prepared = false;
  }
  // Blocks of the size asked for could not be processed without allocating.
  return prepared ? kResultOk : kOutOfMemory;
}

tresult PLUGIN_API IPlugVST3::setActive(TBool state) {
  WDL_MutexLock lock(&mMutex);
  OnActivate(state != 0);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setProcessing(TBool) { return kResultOk; }

uint32 PLUGIN_API IPlugVST3::getLatencySamples() { return static_cast<uint32>(GetLatency()); }

// One block, on the audio thread: (1) take the plug-in lock (see
// IPlugBase::mMutex), (2) apply the last value of each parameter queue,
// (3) attach the host's buffers (AttachBuffers), (4) pass through when
// bypassed, else run the plug-in (Murrel::ProcessDoubleReplacing, or
// ProcessSingleReplacing for a 32-bit block it takes in one pass). That
// nothing on this road allocates is proven by tests/plugin/allocation.
tresult PLUGIN_API IPlugVST3::process(ProcessData& data) {
  WDL_MutexLock lock(&mMutex);
  if (data.processContext) mProcessContext = *data.processContext;
  ApplyParameterChanges(data.inputParameterChanges);
  if (data.numSamples < 0) return kInvalidArgument;
  if (data.symbolicSampleSize == kSample64) {
    ProcessBlock<double>(data);
  } else if (data.symbolicSampleSize == kSample32) {
    ProcessBlock<float>(data);
  } else {
    return kInvalidArgument;
  }
  return kResultOk;
}

template <class T>
void IPlugVST3::ProcessBlock(ProcessData& data) {
  const int nFrames = data.numSamples;
  if (!IsLastAttach<T>(data) || !RestoreAttachedBuffers()) {
    BlockBus<T> buses[kBlockBuses];
    ReadBuses(data, buses);
    AttachBuffers(buses, nFrames);
    KeepAttach(data, buses);
  }
  if (GetIsBypassed()) {
    PassThroughBuffers(T(0), nFrames);
  } else {
    ProcessBuffers(T(0), nFrames);
  }
}

AudioBusBuffers* IPlugVST3::HostBus(const ProcessData& data, int bus) {
  AudioBusBuffers* list = bus == kOutputBus ? data.outputs : data.inputs;
  const int32 numBuses = bus == kOutputBus ? data.numOutputs : data.numInputs;
  const int32 index = HostBusIndex(bus);
  return list && index < numBuses ? &list[index] : nullptr;
}

template <class T>
void IPlugVST3::ReadBuses(const ProcessData& data, BlockBus<T> (&buses)[kBlockBuses]) const {
  const auto given = [&](int bus, size_t known, int maxChannels) {
    AudioBusBuffers* host = HostBus(data, bus);
    if (!host || static_cast<size_t>(HostBusIndex(bus)) >= known) return BlockBus<T>{0, nullptr};
    const int n = host->numChannels;
    const int clipped = n < 0 ? 0 : (n < maxChannels ? n : maxChannels);
    return BlockBus<T>{clipped, clipped > 0 ? ChannelBuffers<T>(*host) : nullptr};
  };
  buses[kMainBus] = given(kMainBus, audioInputs.size(), NInChannels() - mMaxScChans);
  buses[kSideChainBus] = given(kSideChainBus, audioInputs.size(), mMaxScChans);
  buses[kOutputBus] = given(kOutputBus, audioOutputs.size(), NOutChannels());
}

template <class T>
bool IPlugVST3::IsLastAttach(const ProcessData& data) const {
  const AttachedBlock& last = mLastAttach;
  if (!last.valid || last.sampleBytes != sizeof(T) || last.frames != data.numSamples) return false;
  // Bus by bus, so that where each comes from is known at compile time.
  return IsLastBus<T>(HostBus(data, kMainBus), last.buses[kMainBus]) &&
         IsLastBus<T>(HostBus(data, kSideChainBus), last.buses[kSideChainBus]) &&
         IsLastBus<T>(HostBus(data, kOutputBus), last.buses[kOutputBus]);
}

template <class T>
bool IPlugVST3::IsLastBus(const AudioBusBuffers* host, const AttachedBlock::Bus& kept) {
  // A bus that had no channel attached may bring some now.
  if ((host ? host->numChannels : AttachedBlock::kNotGiven) != kept.numChannels) return false;
  if (kept.n == 0) return true;
  T** channels = ChannelBuffers<T>(*host);
  for (int c = 0; c < kept.n; ++c) {
    if ((channels ? channels[c] : nullptr) != kept.channels[c]) return false;
  }
  return true;
}

template <class T>
void IPlugVST3::AttachBuffers(const BlockBus<T> (&buses)[kBlockBuses], int nFrames) {
  const int mainChannels = NInChannels() - mMaxScChans;
  // Each channel is set once per block; those the block does not bring are
  // disconnected.
  const auto attachInputs = [&](const BlockBus<T>& bus, int firstChannel, int maxChannels) {
    SetInputChannelConnections(firstChannel, bus.n, true);
    if (bus.n > 0) AttachInputBuffers(firstChannel, bus.n, bus.buffers, nFrames);
    SetInputChannelConnections(firstChannel + bus.n, maxChannels - bus.n, false);
    AttachInputBuffers(firstChannel + bus.n, maxChannels - bus.n, static_cast<T**>(nullptr), nFrames);
  };
  attachInputs(buses[kMainBus], 0, mainChannels);
  attachInputs(buses[kSideChainBus], mainChannels, mMaxScChans);
  const BlockBus<T>& out = buses[kOutputBus];
  SetOutputChannelConnections(0, out.n, true);
  if (out.n > 0) AttachOutputBuffers(0, out.n, out.buffers, nFrames);
  SetOutputChannelConnections(out.n, NOutChannels() - out.n, false);
  AttachOutputBuffers(out.n, NOutChannels() - out.n, static_cast<T**>(nullptr), nFrames);
  KeepAttachedBuffers(sizeof(T) == sizeof(float));
}

template <class T>
void IPlugVST3::KeepAttach(const ProcessData& data, const BlockBus<T> (&buses)[kBlockBuses]) {
  AttachedBlock& last = mLastAttach;
  last.valid = true;
  last.sampleBytes = sizeof(T);
  last.frames = data.numSamples;
  for (int b = 0; b < kBlockBuses; ++b) {
    AttachedBlock::Bus& kept = last.buses[b];
    const AudioBusBuffers* host = HostBus(data, b);
    kept.numChannels = host ? host->numChannels : AttachedBlock::kNotGiven;
    kept.n = buses[b].n;
    last.valid = last.valid && kept.n <= AttachedBlock::kMaxChannels;
    for (int c = 0; c < kept.n && c < AttachedBlock::kMaxChannels; ++c) {
      kept.channels[c] = buses[b].buffers ? buses[b].buffers[c] : nullptr;
    }
  }
}

void IPlugVST3::ApplyParameterChanges(IParameterChanges* changes) {
  if (!changes) return;
  const int32 nQueues = changes->getParameterCount();
  for (int32 i = 0; i < nQueues; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue) continue;
    const int32 nPoints = queue->getPointCount();
    int32 offset = 0;
    ParamValue value = 0.0;
    if (nPoints <= 0 || queue->getPoint(nPoints - 1, offset, value) != kResultOk || std::isnan(value))
      continue;
    value = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    const ParamID tag = queue->getParameterId();
    if (tag == kPresetParam) {
      RestorePreset(PresetIndex(value, NPresets()));
    } else {
      SetHostParameter(tag, value);
    }
  }
}

bool IPlugVST3::SetHostParameter(ParamID tag, ParamValue value) {
  if (tag == kBypassParam) {
    SetBypassed(value >= 0.5);
    return true;
  }
  IParam* param = tag < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(tag)) : nullptr;
  if (!param) return false;
  param->SetNormalized(value);
  OnParamChange(static_cast<int>(tag));
  return true;
}

tresult PLUGIN_API IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  if (paramIndex < 0 || paramIndex >= parameters.getParameterCount()) return kResultFalse;
  return SingleComponentEffect::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex < 0 || unitIndex >= getUnitCount()) return kResultFalse;
  return SingleComponentEffect::getUnitInfo(unitIndex, info);
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID tag) {
  WDL_MutexLock lock(&mMutex);
  if (tag == kBypassParam) return GetIsBypassed() ? 1.0 : 0.0;
  if (tag == kPresetParam)
    return NPresets() > 0 ? static_cast<double>(GetCurrentPresetIdx()) / NPresets() : 0.0;
  IParam* param = tag < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(tag)) : nullptr;
  if (param) return param->GetNormalized();
  return SingleComponentEffect::getParamNormalized(tag);
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID tag, ParamValue value) {
  if (std::isnan(value)) return kInvalidArgument;
  value = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
  WDL_MutexLock lock(&mMutex);
  // Hosts echo "Preset" here to keep their display in step; restoring the
  // preset would undo a state that was just loaded. The process call applies it.
  if (tag == kPresetParam) return kResultOk;
  return SetHostParameter(tag, value) ? kResultOk : kInvalidArgument;
}

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name) {
  if (!mGraphics || !name || std::strcmp(name, ViewType::kEditor) != 0) return nullptr;
  try {
    return new IPlugVST3View(this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void IPlugVST3::BeginInformHostOfParamChange(int idx) { beginEdit(static_cast<ParamID>(idx)); }

void IPlugVST3::InformHostOfParamChange(int idx, double normalizedValue) {
  performEdit(static_cast<ParamID>(idx), normalizedValue);
}

void IPlugVST3::EndInformHostOfParamChange(int idx) { endEdit(static_cast<ParamID>(idx)); }

// The host's own "Preset" parameter started the change, and the component
// handler must not be called from the audio thread that applies it.
void IPlugVST3::InformHostOfProgramChange() {}

bool IPlugVST3::PopupHostContextMenuForParam(int paramIdx, int x, int y) {
  FUnknownPtr<IComponentHandler3> handler(componentHandler);
  if (!handler) return false;
  ParamID tag = static_cast<ParamID>(paramIdx);
  IPlugVST3View* view = IPlugVST3View::FirstOpenView(this);
  // The host places the menu in the view's device pixels.
  const int ps = view ? view->PixelScale() : 1;
  IContextMenu* menu = handler->createContextMenu(view, &tag);
  if (!menu) return false;
  // A host may close the editor while it makes the menu; then it has no view to pop up in.
  if (!view || IPlugVST3View::FirstOpenView(this) == view) {
    menu->popup(static_cast<UCoord>(x * ps), static_cast<UCoord>(y * ps));
  }
  menu->release();
  return true;
}

void IPlugVST3::ResizeGraphics(int w, int h) {
  if (!mGraphics) return;
  IPlugVST3View* view = IPlugVST3View::FirstOpenView(this);
  if (!view) {
    OnWindowResize();
    return;
  }
  view->resize(w, h);
  // In Mixcraft the notice comes now; elsewhere with the host's size report.
  if (GetHost() == kHostMixcraft) OnWindowResize();
}

void IPlugVST3::SetLatency(int samples) {
  IPlugBase::SetLatency(samples);
  if (componentHandler) componentHandler->restartComponent(kLatencyChanged);
}
