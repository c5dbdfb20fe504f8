#pragma once
// The kit's VST3 adapter: one object that is the component, the audio
// processor, the edit controller (with unit information and the connection
// point) and the plug-in base. The host sees the plug-in's parameters under
// their indices, plus "Bypass" and "Preset".

#include "platform/iplug/IPlugBase.h"
#include "platform/vst3/singlecomponenteffect.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

// Host parameter identifiers beside the plug-in's own (0 .. NParams() - 1).
constexpr Steinberg::Vst::ParamID kBypassParam = FourCharCode("bpas");
constexpr Steinberg::Vst::ParamID kPresetParam = FourCharCode("prst");

class IPlugVST3 : public IPlugBase, public Steinberg::Vst::SingleComponentEffect {
 public:
  using tresult = Steinberg::tresult;
  using ParamID = Steinberg::Vst::ParamID;
  using ParamValue = Steinberg::Vst::ParamValue;
  using TChar = Steinberg::Vst::TChar;
  using String128 = Steinberg::Vst::String128;
  using IBStream = Steinberg::IBStream;

  IPlugVST3(int nParams, const char* channelIOStr, int nPresets, const char* effectName,
            const char* productName, const char* mfrName, int vendorVersion, int uniqueID, int mfrID,
            int latency, bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst);
  ~IPlugVST3() override;

  //--- IPluginBase
  // Identifies the host, publishes the buses and parameters, restores preset 0.
  tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
  tresult PLUGIN_API terminate() SMTG_OVERRIDE;

  //--- IComponent
  tresult PLUGIN_API setActive(Steinberg::TBool state) SMTG_OVERRIDE;
  tresult getProcessorState(IBStream* state) SMTG_OVERRIDE;
  tresult setProcessorState(IBStream* state) SMTG_OVERRIDE;

  //--- IAudioProcessor
  // Mono or stereo buses matching a channel-I/O entry; anything else is refused.
  tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                        Steinberg::Vst::SpeakerArrangement* outputs,
                                        Steinberg::int32 numOuts) SMTG_OVERRIDE;
  tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) SMTG_OVERRIDE;
  tresult PLUGIN_API setProcessing(Steinberg::TBool state) SMTG_OVERRIDE;
  // Holds the plug-in lock for the whole call.
  tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;

  //--- IEditController
  tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
  tresult getControllerState(IBStream* state) SMTG_OVERRIDE;
  tresult setControllerState(IBStream* state) SMTG_OVERRIDE;
  // The SDK's lists throw on an index past their end; hosts get kResultFalse.
  tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                      Steinberg::Vst::ParameterInfo& info) SMTG_OVERRIDE;
  ParamValue PLUGIN_API getParamNormalized(ParamID tag) SMTG_OVERRIDE;
  // Bounded to [0, 1]; NaN is ignored.
  tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) SMTG_OVERRIDE;
  //--- IUnitInfo
  tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) SMTG_OVERRIDE;

  // The editor's view, when the plug-in has an editor.
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) SMTG_OVERRIDE;

  //--- IPlugBase
  bool GetTime(ITimeInfo* timeInfo) override;
  bool IsTransportRunning() override;
  void BeginInformHostOfParamChange(int idx) override;
  void InformHostOfParamChange(int idx, double normalizedValue) override;
  void EndInformHostOfParamChange(int idx) override;
  void InformHostOfProgramChange() override;
  bool PopupHostContextMenuForParam(int paramIdx, int x, int y) override;
  void HoldForEditorCall() override { addRef(); }
  void EndEditorCall() override { release(); }
  void ResizeGraphics(int w, int h) override;
  void SetLatency(int samples) override;

  // The host's process context as of the last process call that carried one.
  Steinberg::Vst::ProcessContext mProcessContext;

  OBJ_METHODS(IPlugVST3, Steinberg::Vst::SingleComponentEffect)

 private:
  // The root unit; throws std::bad_alloc, leaving none, when it cannot be added.
  void AddRootUnit();
  // Hands param to the container; throws std::bad_alloc, leaving none, when it cannot be added.
  void AddParameter(Steinberg::Vst::Parameter* param);
  void AddParameters();
  // Rebuilds the buses when the host asks for new channel counts.
  void MakeBuses(Steinberg::Vst::SpeakerArrangement in, Steinberg::Vst::SpeakerArrangement sc,
                 Steinberg::Vst::SpeakerArrangement out, const char* inLabel, const char* scLabel,
                 const char* outLabel);
  // The last value of each queue reaches its parameter.
  void ApplyParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  // Stores a host value (already bounded); false for an unknown id.
  bool SetHostParameter(ParamID tag, ParamValue value);
  // A block's main input, side-chain and output bus as an attach reads them:
  // its own buffers tell what is connected, and channels beyond those
  // declared are left out.
  enum { kMainBus, kSideChainBus, kOutputBus, kBlockBuses };
  template <class T>
  struct BlockBus {
    int n;
    T** buffers;
  };
  // The place of a block bus in the host's list of its direction.
  static constexpr int HostBusIndex(int bus) { return bus == kSideChainBus ? 1 : 0; }
  // The host's buffers of that bus, or null when the block brings none.
  static Steinberg::Vst::AudioBusBuffers* HostBus(const Steinberg::Vst::ProcessData& data, int bus);
  template <class T>
  void ReadBuses(const Steinberg::Vst::ProcessData& data, BlockBus<T> (&buses)[kBlockBuses]) const;
  // Attaches the buses as the base's channels.
  template <class T>
  void AttachBuffers(const BlockBus<T> (&buses)[kBlockBuses], int nFrames);

  // What an attach read of a block, as the host gave it: sample size, frame
  // count, and per bus its channel count (or that it did not come) and the
  // host pointers of the channels attached. A block that brings the same,
  // while the buses stay as they were, is attached by restoring what the
  // last attach made.
  struct AttachedBlock {
    // Per bus; a wider one is attached anew in every block.
    static constexpr int kMaxChannels = 8;
    // The channel count of a bus the block did not bring. A host that gives
    // this count gets no channel attached either, so the two may compare equal.
    static constexpr Steinberg::int32 kNotGiven = -1;
    struct Bus {
      Steinberg::int32 numChannels = kNotGiven;
      int n = 0;
      const void* channels[kMaxChannels] = {};
    };
    bool valid = false;
    size_t sampleBytes = 0;
    int frames = 0;
    Bus buses[kBlockBuses];
  };
  template <class T>
  void KeepAttach(const Steinberg::Vst::ProcessData& data, const BlockBus<T> (&buses)[kBlockBuses]);
  // The block brings what the last attach read.
  template <class T>
  bool IsLastAttach(const Steinberg::Vst::ProcessData& data) const;
  template <class T>
  static bool IsLastBus(const Steinberg::Vst::AudioBusBuffers* host, const AttachedBlock::Bus& kept);
  AttachedBlock mLastAttach;
  template <class T>
  void ProcessBlock(Steinberg::Vst::ProcessData& data);
  // Reads exactly the size of the current state from the stream into chunk,
  // for UnserializeState; false when the plug-in has no state to read or the
  // stream delivers fewer bytes. Takes the plug-in lock only to learn the size.
  bool ReadParamState(IBStream* state, ByteChunk* chunk);
  // Writes the state record (and the 32-bit bypass flag when asked), made
  // under the plug-in lock and written after it; false when the record could
  // not be made or the stream did not take all of it.
  bool WriteParamState(IBStream* state, bool withBypass);
};
