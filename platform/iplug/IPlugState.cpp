// The plug-in base's state record and presets: one 64-bit plain value per
// parameter, in parameter order, in the machine's byte order, no header.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/iplug/IPlugBase.h"

// Parameter values go into a chunk and come back in index order. Presets keep such chunks, filled
// and reloaded through the virtual SerializeState and UnserializeState, so a plug-in's override
// shapes presets too.
bool IPlugBase::SerializeParams(ByteChunk* chunk) {
  WDL_MutexLock lock(&mMutex);
  for (int i = 0; i < NParams(); ++i) {
    const double value = GetParam(i)->Value();
    if (chunk->Put(&value) <= 0) return false;
  }
  return true;
}

int IPlugBase::UnserializeParams(ByteChunk* chunk, int startPos) {
  WDL_MutexLock lock(&mMutex);
  int pos = startPos;
  for (int i = 0; i < NParams() && pos >= 0; ++i) {
    IParam* param = GetParam(i);
    double value = 0.0;
    pos = chunk->Get(&value, pos);
    // With three parameters and a 20-byte chunk the reads answer 8, 16 and -1: the third parameter
    // is set from 0.0 and the loop ends.
    if (pos < 0) value = 0.0;
    // A NaN would pass the bounds and leave the plug-in's smoothing NaN for good.
    if (std::isnan(value)) value = param->GetDefault();
    param->Set(value);
  }
  // Waits until the values are stored, so OnParamChange never sees a half-loaded set; it runs
  // after a short chunk too.
  for (int i = 0; i < NParams(); ++i) OnParamChange(i);
  return pos;
}

void IPlugBase::MakeDefaultPreset(const char* name, int nPresets) {
  WDL_MutexLock lock(&mMutex);
  for (int made = 0; made < nPresets; ++made) {
    IPreset* preset = nullptr;
    for (int i = 0; i < NPresets() && !preset; ++i) {
      if (!mPresets.Get(i)->mInitialized) preset = mPresets.Get(i);
    }
    if (!preset) return;
    // Marking the slot makes the next round's search pass over it.
    preset->mInitialized = true;
    std::snprintf(preset->mName, kMaxPresetNameLen, "%s", name ? name : "Empty");
    preset->mChunk.Clear();
    SerializeState(&preset->mChunk);
  }
}

bool IPlugBase::RestorePreset(int idx) {
  WDL_MutexLock lock(&mMutex);
  IPreset* preset = mPresets.Get(idx);
  if (!preset) return false;
  if (!preset->mInitialized) {
    // An unfilled slot has nothing to load, so it captures the current state; with two names
    // containing "user preset" it becomes "user preset 3".
    int userPresets = 0;
    for (int i = 0; i < NPresets(); ++i) {
      if (std::strstr(mPresets.Get(i)->mName, "user preset")) ++userPresets;
    }
    preset->mInitialized = true;
    std::snprintf(preset->mName, kMaxPresetNameLen, "user preset %d", userPresets + 1);
    preset->mChunk.Clear();
    SerializeState(&preset->mChunk);
  } else if (UnserializeState(&preset->mChunk, 0) < 1) {
    return false;
  }
  mCurrentPresetIdx = idx;
  InformHostOfProgramChange();
  RedrawParamControls();
  return true;
}

const char* IPlugBase::GetPresetName(int idx) const {
  const IPreset* preset = mPresets.Get(idx);
  return preset ? preset->mName : nullptr;
}
