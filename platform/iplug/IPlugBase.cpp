#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/iplug/IGraphics.h"
#include "signal/TimeUtils.h"

namespace {

void CopyName(char* field, const char* name) {
  std::snprintf(field, kMaxEffectNameLen, "%s", name ? name : "");
}

// Room for nFrames samples; only a block above the set-up's maximum size
// allocates here. A 0-frame block still gets a pointer, so that it reaches
// the plug-in as a block with channels.
double* ScratchFor(WDL_TypedBuf<double>* scratch, int nFrames) {
  return scratch->ResizeOK(nFrames > 0 ? nFrames : 1, false);
}

}  // namespace

IPlugBase::IPlugBase(int nParams, const char* channelIOStr, int nPresets, const char* effectName,
                     const char* productName, const char* mfrName, int vendorVersion, int uniqueID, int mfrID,
                     int latency, bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst, EAPI plugAPI)
    : mUniqueID(uniqueID),
      mMfrID(mfrID),
      mVersion(vendorVersion),
      mLatency(latency),
      mStateChunks(plugDoesChunks),
      mDoesMIDI(plugDoesMidi),
      mIsInst(plugIsInst),
      mAPI(plugAPI),
      mLastTimeMs(TimeUtils::GetTimeMillis()) {
  CopyName(mEffectName, effectName);
  CopyName(mProductName, productName);
  CopyName(mMfrName, mfrName);
  // Short of memory, no object is made: a list one entry short would be taken
  // for a plug-in with fewer parameters or channels. What is made so far goes,
  // and the creator sees the std::bad_alloc that new throws.
  try {
    for (int i = 0; i < nParams; ++i) AddOwned(&mParams, new IParam());
    for (int i = 0; i < nPresets; ++i) AddOwned(&mPresets, new IPreset());
    MakeChannels(channelIOStr);
  } catch (...) {
    DeleteOwned();
    throw;
  }
}

IPlugBase::~IPlugBase() {
  delete mGraphics;
  DeleteOwned();
}

void IPlugBase::DeleteOwned() {
  mParams.Empty(true);
  mPresets.Empty(true);
  mChannelIO.Empty(true);
  mInChannels.Empty(true);
  mOutChannels.Empty(true);
}

void IPlugBase::OnParamChange(int) {}

void IPlugBase::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) {
  const int n = NInChannels() < NOutChannels() ? NInChannels() : NOutChannels();
  for (int c = 0; c < n; ++c) {
    if (inputs[c] && outputs[c] && nFrames > 0) {
      std::memmove(outputs[c], inputs[c], sizeof(double) * nFrames);
      MarkOutputWritten(c);
    }
  }
}

bool IPlugBase::ProcessSingleReplacing(float**, float**, int) { return false; }

void IPlugBase::FetchOutputContents(int chIdx, int nFrames) {
  OutChannel* channel = mOutChannels.Get(chIdx);
  if (!channel || !channel->mFPending) return;
  double* scratch = *channel->mDest;
  const float* host = *channel->mFDest;
  for (int s = 0; s < nFrames; ++s) scratch[s] = host[s];
  channel->mFPending = false;
}

void IPlugBase::MarkOutputWritten(int chIdx) {
  if (OutChannel* channel = mOutChannels.Get(chIdx)) channel->mWritten = true;
}

void IPlugBase::OnActivate(bool) {}

bool IPlugBase::PopupHostContextMenuForParam(int, int, int) { return false; }

void IPlugBase::SetParameterFromGUI(int idx, double normalizedValue) {
  double informed = 0.0;
  {
    WDL_MutexLock lock(&mMutex);
    IParam* param = GetParam(idx);
    if (!param) return;
    param->SetNormalized(normalizedValue);
    informed = param->GetNormalized();
  }
  // Outside the lock: the host's performEdit may wait for its audio thread,
  // which may be waiting for the lock. The handler then reads the value that
  // stands, should the host's automation have changed it meanwhile.
  InformHostOfParamChange(idx, informed);
  WDL_MutexLock lock(&mMutex);
  OnParamChange(idx);
}

void IPlugBase::AttachGraphics(IGraphics* graphics) {
  if (!graphics) return;
  // Ours from the call on: one whose surfaces cannot be made goes, outside the lock.
  std::unique_ptr<IGraphics> owned(graphics);
  WDL_MutexLock lock(&mMutex);
  for (int i = 0; i < NParams(); ++i) graphics->SetParameterFromPlug(i, GetParam(i)->GetNormalized(), true);
  graphics->PrepDraw();
  mGraphics = owned.release();
}

void IPlugBase::SetLatency(int samples) { mLatency = samples; }

int IPlugBase::GetEffectVersion(bool decimal) const {
  if (!decimal) return mVersion;
  const int major = (mVersion >> 16) & 0xFFFF;
  const int minor = (mVersion >> 8) & 0xFF;
  const int bugfix = mVersion & 0xFF;
  return major * 10000 + minor * 100 + bugfix;
}

void IPlugBase::GetEffectVersionStr(char* str) const {
  std::snprintf(str, 32, "%d.%d.%d", (mVersion >> 16) & 0xFFFF, (mVersion >> 8) & 0xFF, mVersion & 0xFF);
}

void IPlugBase::RedrawParamControls() {
  if (!mGraphics) return;
  for (int i = 0; i < NParams(); ++i) mGraphics->SetParameterFromPlug(i, GetParam(i)->GetNormalized(), true);
}

void IPlugBase::ResizeGUI(int w, int h) {
  if (!mGraphics || (mGraphics->Width() == w && mGraphics->Height() == h)) return;
  PreResizeGUI();
  // The hook may have replaced the editor.
  if (mGraphics) mGraphics->Resize(w, h);
}

bool IPlugBase::LegalIO(int nIn, int nOut) const {
  for (int i = 0; i < mChannelIO.GetSize(); ++i) {
    const ChannelIO* io = mChannelIO.Get(i);
    if ((nIn < 0 || nIn == io->mIn) && (nOut < 0 || nOut == io->mOut)) return true;
  }
  return false;
}

void IPlugBase::SetInputLabel(int idx, const char* label) {
  if (InChannel* channel = mInChannels.Get(idx)) channel->mLabel.Set(label);
}

void IPlugBase::SetOutputLabel(int idx, const char* label) {
  if (OutChannel* channel = mOutChannels.Get(idx)) channel->mLabel.Set(label);
}

const char* IPlugBase::GetInputLabel(int idx) const {
  const InChannel* channel = mInChannels.Get(idx);
  return channel ? channel->mLabel.Get() : "";
}

const char* IPlugBase::GetOutputLabel(int idx) const {
  const OutChannel* channel = mOutChannels.Get(idx);
  return channel ? channel->mLabel.Get() : "";
}

void IPlugBase::SetInputBusLabel(int idx, const char* label) {
  if (idx >= 0 && idx < kMaxBusLabels) mInputBusLabels[idx].Set(label);
}

void IPlugBase::SetOutputBusLabel(int idx, const char* label) {
  if (idx >= 0 && idx < kMaxBusLabels) mOutputBusLabels[idx].Set(label);
}

const char* IPlugBase::GetInputBusLabel(int idx) const {
  return idx >= 0 && idx < kMaxBusLabels ? mInputBusLabels[idx].Get() : "";
}

const char* IPlugBase::GetOutputBusLabel(int idx) const {
  return idx >= 0 && idx < kMaxBusLabels ? mOutputBusLabels[idx].Get() : "";
}

bool IPlugBase::SetBlockSize(int blockSize) {
  mBlockSize = blockSize;
  // The scratch buffers may move.
  mAttachKept = false;
  return PrepareScratch(blockSize);
}

void IPlugBase::KeepAttachedBuffers(bool floatBlock) {
  ++mAttachGeneration;
  mAttachKept = !(floatBlock && !mOutputsOnDemand) && mKeptInData.GetSize() == mInData.GetSize() &&
                mKeptOutData.GetSize() == mOutData.GetSize();
  mAttachIntact = mAttachKept;
  if (!mAttachKept) return;
  std::copy(mInData.Get(), mInData.Get() + mInData.GetSize(), mKeptInData.Get());
  std::copy(mOutData.Get(), mOutData.Get() + mOutData.GetSize(), mKeptOutData.Get());
}

void IPlugBase::PutBackAttachedBuffers() {
  mAttachIntact = true;
  std::copy(mKeptInData.Get(), mKeptInData.Get() + mKeptInData.GetSize(), mInData.Get());
  std::copy(mKeptOutData.Get(), mKeptOutData.Get() + mKeptOutData.GetSize(), mOutData.Get());
  OutChannel* const* outChannels = mOutChannels.GetList();
  for (int i = 0; i < mOutChannels.GetSize(); ++i) {
    OutChannel* channel = outChannels[i];
    // As the attach set it: a 32-bit output on its own scratch waits for its
    // host samples; one on an input's copy (in place) has them already.
    channel->mFPending =
        mOutputsOnDemand && *channel->mFDest && *channel->mDest == channel->mScratchBuf.Get();
    channel->mWritten = false;
  }
}

bool IPlugBase::PrepareScratch(int nFrames) {
  bool ok = true;
  for (int i = 0; i < mInChannels.GetSize(); ++i)
    ok = mInChannels.Get(i)->mScratchBuf.ResizeOK(nFrames, false) && ok;
  for (int i = 0; i < mOutChannels.GetSize(); ++i) {
    ok = mOutChannels.Get(i)->mScratchBuf.ResizeOK(nFrames, false) && ok;
  }
  return ok;
}

void IPlugBase::SetInputChannelConnections(int idx, int n, bool connected) {
  for (int i = idx; i < idx + n; ++i) {
    if (InChannel* channel = mInChannels.Get(i)) channel->mConnected = connected;
  }
}

void IPlugBase::SetOutputChannelConnections(int idx, int n, bool connected) {
  for (int i = idx; i < idx + n; ++i) {
    if (OutChannel* channel = mOutChannels.Get(i)) channel->mConnected = connected;
  }
}

void IPlugBase::AttachInputBuffers(int idx, int n, double** data, int) {
  for (int i = 0; i < n; ++i) {
    if (InChannel* channel = mInChannels.Get(idx + i)) {
      *channel->mSrc = data ? data[i] : nullptr;
      *channel->mFSrc = nullptr;
    }
  }
}

double* IPlugBase::InputScratchOf(const float* hostBuffer) const {
  if (!hostBuffer) return nullptr;
  for (int i = 0; i < mInChannels.GetSize(); ++i) {
    const InChannel* channel = mInChannels.Get(i);
    if (*channel->mFSrc == hostBuffer) return *channel->mSrc;
  }
  return nullptr;
}

void IPlugBase::AttachInputBuffers(int idx, int n, float** data, int nFrames) {
  for (int i = 0; i < n; ++i) {
    InChannel* channel = mInChannels.Get(idx + i);
    if (!channel) continue;
    float* source = data ? data[i] : nullptr;
    double* scratch = source ? ScratchFor(&channel->mScratchBuf, nFrames) : nullptr;
    *channel->mSrc = scratch;
    *channel->mFSrc = scratch ? source : nullptr;
  }
}

void IPlugBase::ConvertFloatInputs(int nFrames) {
  for (int i = 0; i < mInChannels.GetSize(); ++i) {
    const InChannel* channel = mInChannels.Get(i);
    const float* source = *channel->mFSrc;
    double* scratch = *channel->mSrc;
    if (!source || !scratch) continue;
    for (int s = 0; s < nFrames; ++s) scratch[s] = source[s];
  }
}

void IPlugBase::AttachOutputBuffers(int idx, int n, double** data, int) {
  for (int i = 0; i < n; ++i) {
    if (OutChannel* channel = mOutChannels.Get(idx + i)) {
      *channel->mDest = data ? data[i] : nullptr;
      *channel->mFDest = nullptr;
      channel->mFPending = false;
      channel->mWritten = false;
    }
  }
}

void IPlugBase::AttachOutputBuffers(int idx, int n, float** data, int nFrames) {
  for (int i = 0; i < n; ++i) {
    OutChannel* channel = mOutChannels.Get(idx + i);
    if (!channel) continue;
    float* dest = data ? data[i] : nullptr;
    // A host that processes in place hands one buffer as input and output:
    // the input's 64-bit copy then serves as both, as the host's buffer does.
    double* scratch = InputScratchOf(dest);
    channel->mFPending = false;
    channel->mWritten = false;
    if (!scratch && dest) {
      scratch = ScratchFor(&channel->mScratchBuf, nFrames);
      if (scratch && mOutputsOnDemand) {
        channel->mFPending = true;
      } else if (scratch) {
        // The plug-in may leave an output as it found it; the round trip through double is exact.
        for (int s = 0; s < nFrames; ++s) scratch[s] = dest[s];
      }
    }
    if (!scratch && dest && nFrames > 0) {
      // No room for a copy: the host gets silence rather than stale samples.
      std::memset(dest, 0, sizeof(float) * nFrames);
    }
    *channel->mDest = scratch;
    *channel->mFDest = scratch ? dest : nullptr;
  }
}

void IPlugBase::ProcessBuffers(double, int nFrames) {
  mAttachIntact = false;
  ProcessDoubleReplacing(mInData.Get(), mOutData.Get(), nFrames);
}

void IPlugBase::ProcessBuffers(float, int nFrames) {
  if (ProcessSingleReplacing(mInFloatData.Get(), mOutFloatData.Get(), nFrames)) return;
  mAttachIntact = false;
  ConvertFloatInputs(nFrames);
  ProcessDoubleReplacing(mInData.Get(), mOutData.Get(), nFrames);
  CopyScratchToFloatOutputs(nFrames);
}

void IPlugBase::PassThroughBuffers(double, int nFrames) {
  mAttachIntact = false;
  double** inputs = mInData.Get();
  double** outputs = mOutData.Get();
  // A host that crosses its in-place buffers hands an input as another
  // channel's output: copied channel by channel, that input would be
  // overwritten before it is read. Such a block goes frame by frame.
  bool crossed = false;
  for (int c = 0; c < NOutChannels() && !crossed; ++c) {
    for (int k = 0; k < NInChannels(); ++k) {
      if (k != c && outputs[c] && outputs[c] == inputs[k]) crossed = true;
    }
  }
  if (crossed) {
    PassThroughFrames(nFrames);
    return;
  }
  for (int c = 0; c < NOutChannels(); ++c) {
    if (!outputs[c] || nFrames <= 0) continue;
    const double* input = c < NInChannels() ? inputs[c] : nullptr;
    if (input) {
      std::memmove(outputs[c], input, sizeof(double) * nFrames);
    } else {
      std::memset(outputs[c], 0, sizeof(double) * nFrames);
    }
    MarkOutputWritten(c);
  }
}

void IPlugBase::PassThroughFrames(int nFrames) {
  double** inputs = mInData.Get();
  double** outputs = mOutData.Get();
  double* frame = mPassThroughFrame.Get();
  for (int s = 0; s < nFrames; ++s) {
    for (int c = 0; c < NOutChannels(); ++c) {
      const double* input = c < NInChannels() ? inputs[c] : nullptr;
      frame[c] = input ? input[s] : 0.0;
    }
    for (int c = 0; c < NOutChannels(); ++c) {
      if (outputs[c]) outputs[c][s] = frame[c];
    }
  }
  for (int c = 0; c < NOutChannels(); ++c) {
    if (outputs[c] && nFrames > 0) MarkOutputWritten(c);
  }
}

void IPlugBase::PassThroughBuffers(float, int nFrames) {
  ConvertFloatInputs(nFrames);
  PassThroughBuffers(0.0, nFrames);
  CopyScratchToFloatOutputs(nFrames);
}

void IPlugBase::CopyScratchToFloatOutputs(int nFrames) {
  for (int i = 0; i < mOutChannels.GetSize(); ++i) {
    OutChannel* channel = mOutChannels.Get(i);
    float* host = *channel->mFDest;
    // A channel whose host samples were never fetched, nor written, is as the host gave it.
    if (!host || (channel->mFPending && !channel->mWritten)) continue;
    // Its own scratch, or the copy of the input that shares its host buffer;
    // null when the plug-in took the channel out of the block, as it may.
    const double* scratch = *channel->mDest;
    if (!scratch) continue;
    for (int s = 0; s < nFrames; ++s) host[s] = static_cast<float>(scratch[s]);
  }
}
