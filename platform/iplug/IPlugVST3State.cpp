// The host's state calls: the component state is the parameter record, the
// controller state that record followed by the 32-bit bypass flag. The
// host's streams are read and written outside the plug-in lock: a stream is
// host code, which may wait for the host's audio thread, and that thread may
// be waiting for the lock.

#include "platform/iplug/IPlugVST3.h"
#include "pluginterfaces/base/ibstream.h"

using namespace Steinberg;

bool IPlugVST3::WriteParamState(IBStream* state, bool withBypass) {
  ByteChunk chunk;
  {
    WDL_MutexLock lock(&mMutex);
    if (!SerializeState(&chunk)) return false;
    if (withBypass) {
      const int32 bypassed = GetIsBypassed() ? 1 : 0;
      if (chunk.Put(&bypassed) <= 0) return false;
    }
  }
  if (chunk.Size() == 0) return true;
  // A stream that leaves the count unwritten is believed when it answers ok.
  int32 written = chunk.Size();
  return state->write(chunk.GetBytes(), chunk.Size(), &written) == kResultOk && written == chunk.Size();
}

bool IPlugVST3::ReadParamState(IBStream* state, ByteChunk* chunk) {
  // A record of the current values gives the size to read. A stream that ends
  // early changes nothing: a value made of new and old bytes can be anything,
  // the loudest gain included.
  {
    WDL_MutexLock lock(&mMutex);
    SerializeState(chunk);
  }
  if (chunk->Size() == 0) return false;
  int32 bytesRead = 0;
  state->read(chunk->GetBytes(), chunk->Size(), &bytesRead);
  return bytesRead == chunk->Size();
}

tresult IPlugVST3::getProcessorState(IBStream* state) {
  if (!state) return kInvalidArgument;
  return WriteParamState(state, false) ? kResultOk : kResultFalse;
}

tresult IPlugVST3::setProcessorState(IBStream* state) {
  if (!state) return kInvalidArgument;
  ByteChunk chunk;
  if (!ReadParamState(state, &chunk)) return kResultFalse;
  WDL_MutexLock lock(&mMutex);
  UnserializeState(&chunk, 0);
  RedrawParamControls();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* state) { return setProcessorState(state); }

tresult IPlugVST3::getControllerState(IBStream* state) {
  if (!state) return kInvalidArgument;
  return WriteParamState(state, true) ? kResultOk : kResultFalse;
}

tresult IPlugVST3::setControllerState(IBStream* state) {
  if (!state) return kInvalidArgument;
  ByteChunk chunk;
  if (!ReadParamState(state, &chunk)) return kResultFalse;
  int32 bypassed = 0;
  int32 bytesRead = 0;
  const bool bypassRead =
      state->read(&bypassed, sizeof(bypassed), &bytesRead) == kResultOk && bytesRead == sizeof(bypassed);
  // The values count even when the flag is missing, as they always have.
  WDL_MutexLock lock(&mMutex);
  UnserializeState(&chunk, 0);
  if (!bypassRead) return kResultFalse;
  SetBypassed(bypassed != 0);
  RedrawParamControls();
  return kResultOk;
}
