// Where the host's transport stands: the adapter's time query and the plug-in
// base's transport helpers built on it.

#include "platform/iplug/IPlugVST3.h"
#include "signal/TimeUtils.h"

using Steinberg::Vst::ProcessContext;

// Fills timeInfo from the stored mProcessContext, so each field reflects the last context put
// there, not a fresh query to the host.
bool IPlugVST3::GetTime(ITimeInfo* timeInfo) {
  const ProcessContext& context = mProcessContext;
  timeInfo->mTempo = context.tempo;
  timeInfo->mSamplePos = static_cast<double>(context.projectTimeSamples);
  timeInfo->mPPQPos = context.projectTimeMusic;
  timeInfo->mLastBar = context.barPositionMusic;
  timeInfo->mCycleStart = context.cycleStartMusic;
  timeInfo->mCycleEnd = context.cycleEndMusic;
  timeInfo->mNumerator = context.timeSigNumerator;
  timeInfo->mDenominator = context.timeSigDenominator;
  // The qualified name picks this class's flag test; the base version calls GetTime and would come
  // straight back here.
  timeInfo->mTransportIsRunning = IPlugVST3::IsTransportRunning();
  timeInfo->mTransportLoopEnabled = (context.state & ProcessContext::kCycleActive) != 0;
  return true;
}

bool IPlugVST3::IsTransportRunning() { return (mProcessContext.state & ProcessContext::kPlaying) != 0; }

bool IPlugBase::IsTransportRunning() {
  ITimeInfo timeInfo;
  GetTime(&timeInfo);
  return timeInfo.mTransportIsRunning;
}

// Resets on the change from stopped to running, so repeated calls during playback reset once.
void IPlugBase::ResetIfTransportStarted() {
  const bool running = IsTransportRunning();
  if (running && !mTransportWasRunning) Reset();
  mTransportWasRunning = running;
}

// Each call replaces the remembered position: after 48000, a position of 0 answers true, and a
// second call at 0 answers false.
bool IPlugBase::HasTransportJumpedBack() {
  ITimeInfo timeInfo;
  GetTime(&timeInfo);
  const bool jumpedBack = mLastSamplePos > timeInfo.mSamplePos;
  mLastSamplePos = timeInfo.mSamplePos;
  return jumpedBack;
}

double IPlugBase::GetTransportSamplePos() {
  ITimeInfo timeInfo;
  const bool filled = GetTime(&timeInfo);
  return filled && !(timeInfo.mSamplePos > 1e10) ? timeInfo.mSamplePos : -1.0;
}

// The timer restarts on each call whatever the answer, so calls 30 ms apart never report 100 ms.
bool IPlugBase::HasElapsedMs(uint64_t ms) {
  const uint64_t now = TimeUtils::GetTimeMillis();
  const uint64_t elapsed = now - mLastTimeMs;
  mLastTimeMs = now;
  return elapsed > ms;
}
