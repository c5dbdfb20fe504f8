#pragma once
// The kit's plug-in base: identity, channels, parameters, presets, state, the
// plug-in lock and the editor object. A format adapter (IPlugVST3) derives
// from it and a plug-in from the adapter.

#include <cstdint>
#include <new>

#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugStructs.h"
#include "platform/wdl/heapbuf.h"
#include "platform/wdl/mutex.h"
#include "platform/wdl/ptrlist.h"
#include "platform/wdl/wdlstring.h"

class IGraphics;

enum EAPI { kAPIVST2 = 0, kAPIVST3 = 1, kAPIAU = 2, kAPIAAX = 3, kAPISA = 4 };

// Host identifiers: -1 until the host is identified, 0 when it is not known.
enum EHost {
  kHostUninit = -1,
  kHostUnknown = 0,
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostNuendo = 4,
  kHostSonar = 5,
  kHostVegas = 6,
  kHostFL = 7,
  kHostSamplitude = 8,
  kHostAbletonLive = 9,
  kHostTracktion = 10,
  kHostNTracks = 11,
  kHostMelodyneStudio = 12,
  kHostVSTScanner = 13,
  kHostAULab = 14,
  kHostForte = 15,
  kHostChainer = 16,
  kHostAudition = 17,
  kHostOrion = 18,
  kHostBias = 19,
  kHostSAWStudio = 20,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostDigitalPerformer = 23,
  kHostStandalone = 24,
  kHostAudioMulch = 25,
  kHostStudioOne = 26,
  kHostVST3TestHost = 27,
  kHostArdour = 28,
  kHostRenoise = 29,
  kHostOpenMPT = 30,
  kHostMixcraft = 31
};

// A four-character code, first character in the most significant byte.
constexpr int FourCharCode(const char (&code)[5]) {
  return static_cast<int>((static_cast<unsigned>(static_cast<unsigned char>(code[0])) << 24) |
                          (static_cast<unsigned>(static_cast<unsigned char>(code[1])) << 16) |
                          (static_cast<unsigned>(static_cast<unsigned char>(code[2])) << 8) |
                          static_cast<unsigned>(static_cast<unsigned char>(code[3])));
}

// Names are kept in fields of this many characters, terminator included.
constexpr int kMaxEffectNameLen = 128;
constexpr int kMaxBusLabels = 2;

class IPlugBase {
 public:
  IPlugBase(int nParams, const char* channelIOStr, int nPresets, const char* effectName,
            const char* productName, const char* mfrName, int vendorVersion, int uniqueID, int mfrID,
            int latency, bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst, EAPI plugAPI);
  virtual ~IPlugBase();
  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  //--- Called by the adapter; plug-ins override them.
  // After a set-up of processing and when the host's transport starts.
  virtual void Reset() {}
  // After parameter paramIdx got a new value.
  virtual void OnParamChange(int paramIdx);
  // 64-bit buffers, one pointer per channel of the base (mInData, mOutData);
  // the default passes the inputs through.
  virtual void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames);
  // A 32-bit block, offered before anything is converted: the plug-in may
  // compute it in one pass straight from the host's buffers (mInFloatData,
  // mOutFloatData) and answer true, having changed neither the channel
  // pointers nor the outputs' marks. Answering false, it has written nothing;
  // the kit then converts the block and calls ProcessDoubleReplacing.
  virtual bool ProcessSingleReplacing(float** inputs, float** outputs, int nFrames);
  virtual void OnActivate(bool active);
  virtual void OnGUIOpen() {}
  virtual void OnGUIClose() {}
  // The state record of the plug-in; the defaults write and read the parameter values.
  virtual bool SerializeState(ByteChunk* chunk) { return SerializeParams(chunk); }
  virtual int UnserializeState(ByteChunk* chunk, int startPos) { return UnserializeParams(chunk, startPos); }
  // Fills *timeInfo from the host; true when it was filled.
  virtual bool GetTime(ITimeInfo* timeInfo) = 0;

  //--- Host notifications, implemented by the adapter.
  virtual void BeginInformHostOfParamChange(int idx) = 0;
  virtual void InformHostOfParamChange(int idx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChange(int idx) = 0;
  virtual void InformHostOfProgramChange() = 0;
  // Opens the host's context menu for a parameter; false when the host offers none.
  virtual bool PopupHostContextMenuForParam(int paramIdx, int x, int y);
  // Held around every call of the host into the editor: the host may let go
  // of the plug-in inside it (answering an edit by closing the plug-in),
  // and the editor's code still runs on it. Adapters whose hosts count
  // references keep one meanwhile.
  virtual void HoldForEditorCall() {}
  virtual void EndEditorCall() {}
  // Called before the editor is resized; it may be called twice for one resize.
  virtual void PreResizeGUI() = 0;
  // An edit made in the editor: stores the value, tells the host, then the
  // plug-in; the lock is not held while the host is told.
  virtual void SetParameterFromGUI(int idx, double normalizedValue);
  // The base owns the editor object from then on; when its draw surfaces
  // cannot be made, it is deleted and std::bad_alloc thrown.
  virtual void AttachGraphics(IGraphics* graphics);
  // Asks the host to resize the editor's view.
  virtual void ResizeGraphics(int w, int h) = 0;
  virtual void OnWindowResize() {}
  // Records the latency and asks the host to read it again.
  virtual void SetLatency(int samples);

  //--- Identity.
  const char* GetEffectName() const { return mEffectName; }
  const char* GetMfrName() const { return mMfrName; }
  // decimal false: the vendor version word (0x50004); true: 5 * 10000 + 0 * 100 + 4.
  int GetEffectVersion(bool decimal) const;
  // "5.0.4"; str holds at least 32 characters.
  void GetEffectVersionStr(char* str) const;
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }
  int GetHost() const { return mHost; }
  int GetAPI() const { return mAPI; }
  // Identifies the host by its name through the host table.
  void SetHost(const char* host, int version);

  //--- Parameters and editor.
  IParam* GetParam(int idx) { return mParams.Get(idx); }
  const IParam* GetParam(int idx) const { return mParams.Get(idx); }
  int NParams() const { return mParams.GetSize(); }
  IGraphics* GetGUI() { return mGraphics; }
  // Pushes every parameter's value to the editor's controls.
  void RedrawParamControls();
  // Resizes the editor (which must exist) after the pre-resize hook.
  void ResizeGUI(int w, int h);
  void SetResizeFlag(bool flag) { mResizeFlag = flag; }
  bool GetResizeFlag() const { return mResizeFlag; }

  //--- Processing set-up.
  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int GetLatency() const { return mLatency; }
  bool GetIsBypassed() const { return mIsBypassed; }

  //--- Channels.
  int NInChannels() const { return mInChannels.GetSize(); }
  int NOutChannels() const { return mOutChannels.GetSize(); }
  int NChannelIO() const { return mChannelIO.GetSize(); }
  const ChannelIO* GetChannelIO(int idx) const { return mChannelIO.Get(idx); }
  // A side-chain input that copies its main input in this block counts as not connected.
  // Inline: every block asks for every channel.
  bool IsInChannelConnected(int chIdx) const {
    const InChannel* channel = mInChannels.Get(chIdx);
    return channel && channel->mConnected && !channel->mIsMainInputCopy;
  }
  bool IsOutChannelConnected(int chIdx) const {
    const OutChannel* channel = mOutChannels.Get(chIdx);
    return channel && channel->mConnected;
  }
  // True when some entry has exactly nIn inputs and nOut outputs (-1 matches any count).
  bool LegalIO(int nIn, int nOut) const;
  void SetInputLabel(int idx, const char* label);
  void SetOutputLabel(int idx, const char* label);
  const char* GetInputLabel(int idx) const;
  const char* GetOutputLabel(int idx) const;
  void SetInputBusLabel(int idx, const char* label);
  void SetOutputBusLabel(int idx, const char* label);
  const char* GetInputBusLabel(int idx) const;
  const char* GetOutputBusLabel(int idx) const;
  // Flags side-chain inputs that carry exactly their main input (Logic only).
  void DetectSideChainCopies(int nFrames);
  void SetDefaultIOLabels();

  //--- Transport.
  // Asked once per block: the adapter answers from the host's context; the
  // default reads GetTime.
  virtual bool IsTransportRunning();
  // Resets the plug-in on the first block of a playback.
  void ResetIfTransportStarted();
  bool HasTransportJumpedBack();
  // -1.0 when unknown or beyond 1e10 samples.
  double GetTransportSamplePos();
  // True when more than ms milliseconds passed since the previous call.
  bool HasElapsedMs(uint64_t ms);

  //--- Presets and state.
  // Fills the first nPresets unfilled presets with the current values.
  void MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
  bool RestorePreset(int idx);
  int NPresets() const { return mPresets.GetSize(); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  // Null for an index outside the presets.
  const char* GetPresetName(int idx) const;
  // One 64-bit plain value per parameter, in index order, native byte order.
  bool SerializeParams(ByteChunk* chunk);
  // Answers the position after the last value read, or -1 when the chunk was short.
  int UnserializeParams(ByteChunk* chunk, int startPos);

  // The plug-in lock, recursive. Who holds it:
  // - the audio thread, for the whole of IPlugVST3::process: parameter queues,
  //   transport check, the plug-in's processing and the pushes of new values
  //   into the editor's controls;
  // - the main thread, for set-up and activation (setupProcessing, setActive,
  //   a change of bus arrangement, terminate), the state calls (get/set state,
  //   component and controller, presets), getParamNormalized and
  //   setParamNormalized, edits from the editor (SetParameterFromGUI) and
  //   OnParamChange, and the editor's attaching and detaching of controls;
  //   never while it calls the host (a state stream, performEdit), whose
  //   code may wait for the audio thread.
  // What crosses threads without it: parameter values (IParam::mValue) and a
  // control's value, default and pushed marks (see IControl.h) are atomic;
  // the level meter's flags likewise (see editor/VuMeterControl.h).
  // The editor lock (IGraphics::GetMutex) guards drawing, resizing and the
  // view's frame. The two are held together only by a resize, which takes
  // the editor lock and then this one to delete the controls. A resize from a
  // parameter change (GUIHelper9::SelectGUISize) would take them the other
  // way round; this plug-in places no resize button, so none happens.
  // The audio thread waits for nothing else and allocates nothing once
  // processing is set up: tests/plugin/allocation counts it through the bundle.
  WDL_Mutex mMutex;

  //--- Outputs of a 32-bit host, for a plug-in that takes them on demand.
  // Puts the host's samples of output chIdx into its 64-bit buffer, once per
  // block, before the plug-in reads them.
  void FetchOutputContents(int chIdx, int nFrames);
  // The plug-in wrote output chIdx in this block: it goes back to the host.
  void MarkOutputWritten(int chIdx);
  // Changes whenever a block's buffers are attached anew; while it stays,
  // every block brings the same channel pointers, sample size and size.
  unsigned GetAttachGeneration() const { return mAttachGeneration; }

 protected:
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  // Also sizes the 64-bit scratch buffers of 32-bit processing, so that blocks
  // up to this size allocate nothing; false when they could not be sized.
  bool SetBlockSize(int blockSize);
  void SetInputChannelConnections(int idx, int n, bool connected);
  void SetOutputChannelConnections(int idx, int n, bool connected);
  // Attaches n host buffers from channel idx on; a null array or entry leaves
  // the channel pointer null.
  void AttachInputBuffers(int idx, int n, double** data, int nFrames);
  // 32-bit: converted into the channels' scratch buffers when a block needs
  // them in 64 bit.
  void AttachInputBuffers(int idx, int n, float** data, int nFrames);
  void AttachOutputBuffers(int idx, int n, double** data, int nFrames);
  // 32-bit: the plug-in writes into scratch buffers, copied back after processing.
  void AttachOutputBuffers(int idx, int n, float** data, int nFrames);
  // Runs the plug-in on the attached buffers; the float form converts, unless
  // the plug-in takes the block in one pass.
  void ProcessBuffers(double sampleType, int nFrames);
  void ProcessBuffers(float sampleType, int nFrames);
  // Copies each attached input to the output of the same index; outputs without one get silence.
  void PassThroughBuffers(double sampleType, int nFrames);
  void PassThroughBuffers(float sampleType, int nFrames);
  // Keeps the channel pointers that this block's attach made, for
  // RestoreAttachedBuffers; floatBlock: a 32-bit block.
  void KeepAttachedBuffers(bool floatBlock);
  // Attaches a block whose host buffers and size are those of the kept
  // attach: puts back the kept pointers (a plug-in may null some in a block)
  // and starts the outputs' block state afresh, unless a block taken in one
  // pass left both as they were. False when nothing is kept
  // (set-up remakes the scratch buffers) or the block must copy the host's
  // outputs in, which only a full attach does.
  bool RestoreAttachedBuffers() {
    if (mAttachKept && !mAttachIntact) PutBackAttachedBuffers();
    return mAttachKept;
  }
  void SetBypassed(bool bypassed) { mIsBypassed = bypassed; }
  // For a plug-in that reads its outputs only after FetchOutputContents (the
  // output copies of PlugIO::GetPlugIOBuffers do) and marks every output it
  // writes otherwise: a 32-bit host's output samples are then converted only
  // when they are read, and an output neither read nor written is left as
  // the host gave it. Without it every output is copied in before the block.
  void SetOutputsOnDemand(bool onDemand) { mOutputsOnDemand = onDemand; }

  int mUniqueID;
  int mMfrID;
  int mVersion;
  int mLatency;
  bool mStateChunks;
  bool mDoesMIDI;
  bool mIsInst;
  EAPI mAPI;
  int mHost = kHostUninit;
  int mHostVersion = 0;
  char mEffectName[kMaxEffectNameLen];
  char mProductName[kMaxEffectNameLen];
  char mMfrName[kMaxEffectNameLen];
  double mSampleRate = 44100.0;
  int mBlockSize = 0;
  bool mIsBypassed = false;
  int mCurrentPresetIdx = 0;
  WDL_String mInputBusLabels[kMaxBusLabels];
  WDL_String mOutputBusLabels[kMaxBusLabels];

 public:
  // Read by the signal helpers of every block.
  int mMaxScChans = 0;
  IGraphics* mGraphics = nullptr;
  WDL_PtrList<IParam> mParams;
  WDL_TypedBuf<double*> mInData;
  WDL_TypedBuf<double*> mOutData;

 protected:
  // A 32-bit host's buffers, one per channel, null where a channel has none.
  WDL_TypedBuf<float*> mInFloatData;
  WDL_TypedBuf<float*> mOutFloatData;
  WDL_PtrList<IPreset> mPresets;
  WDL_PtrList<ChannelIO> mChannelIO;
  WDL_PtrList<InChannel> mInChannels;
  WDL_PtrList<OutChannel> mOutChannels;
  bool mTransportWasRunning = false;
  double mLastSamplePos = 0.0;
  uint64_t mLastTimeMs;
  bool mResizeFlag = true;
  bool mOutputsOnDemand = false;
  // What KeepAttachedBuffers kept; sized with the channels.
  WDL_TypedBuf<double*> mKeptInData;
  WDL_TypedBuf<double*> mKeptOutData;
  bool mAttachKept = false;
  // The channel pointers and the outputs' block state are as the last attach
  // or restore left them: only a block taken in one pass leaves them so.
  bool mAttachIntact = false;
  unsigned mAttachGeneration = 0;
  // One sample per output channel, for PassThroughFrames; sized with the channels.
  WDL_TypedBuf<double> mPassThroughFrame;

 private:
  // Reads the channel-I/O string into mChannelIO and makes the channel
  // records; throws std::bad_alloc when a list or buffer cannot grow.
  void MakeChannels(const char* channelIOStr);
  // Hands item to list, which owns it from then on; when the list cannot
  // grow, the item is deleted and std::bad_alloc thrown.
  template <class T>
  static void AddOwned(WDL_PtrList<T>* list, T* item) {
    if (list->Add(item)) return;
    delete item;
    throw std::bad_alloc();
  }
  // Deletes the parameters, presets and channel records.
  void DeleteOwned();
  // Makes sure every channel's scratch holds nFrames; false when it could not grow.
  bool PrepareScratch(int nFrames);
  void ConvertFloatInputs(int nFrames);
  void CopyScratchToFloatOutputs(int nFrames);
  void PutBackAttachedBuffers();
  // PassThroughBuffers for outputs on other channels' inputs: every input's
  // sample of a frame is read before any output's is written.
  void PassThroughFrames(int nFrames);
  // The 64-bit copy of the input attached from this 32-bit host buffer, or null.
  double* InputScratchOf(const float* hostBuffer) const;
};
