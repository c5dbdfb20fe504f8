#include "platform/iplug/IControl.h"

#include <new>

#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugBase.h"
#include "signal/TimeUtils.h"

namespace {

// How far a greyed control's blend weight drops.
constexpr float kGrayedWeight = 0.25f;
// A second click counts as a double click up to this many milliseconds after the last mouse-down.
constexpr uint64_t kDoubleClickMs = 250;

// Auxiliary values live in a growable buffer of plain records, so they are
// read and written atomically in place, like mValue.
double LoadAuxValue(const AuxParam& aux) {
  double value;
  __atomic_load(&aux.mValue, &value, __ATOMIC_RELAXED);
  return value;
}

void StoreAuxValue(AuxParam& aux, double value) { __atomic_store(&aux.mValue, &value, __ATOMIC_RELAXED); }

}  // namespace

IControl::IControl(IPlugBase* plug, const IRECT* rect, int paramIdx, IChannelBlend::EBlendMethod blendMethod)
    : mPlug(plug),
      mRECT(rect ? *rect : IRECT()),
      mTargetRECT(mRECT),
      mParamIdx(paramIdx),
      mBlend(blendMethod, 1.0f) {}

void IControl::SettlePlace() const {
  if (!mPendingPlace) return;
  // Controls are never const objects; only the accessors that settle the place are.
  IControl* self = const_cast<IControl*>(this);
  std::function<IRECT()> place = std::move(self->mPendingPlace);
  self->mPendingPlace = nullptr;
  try {
    self->mRECT = self->mTargetRECT = place();
  } catch (const std::bad_alloc&) {
    // Without memory to measure with, the place settles when it is asked for again.
    self->mPendingPlace = std::move(place);
    throw;
  }
}

IParam* IControl::GetParam() const { return mPlug && mParamIdx >= 0 ? mPlug->GetParam(mParamIdx) : nullptr; }

double IControl::Bounded(double value) const {
  if (value < mClampLo) return mClampLo;
  if (value > mClampHi) return mClampHi;
  return value;
}

void IControl::OnMouseDown(int, int, IMouseMod* pMod) {
  mLastMouseDownTime = TimeUtils::GetTimeMillis();
  if (pMod->A && mDefaultValue.load() >= 0.0) {
    mValue.store(mDefaultValue.load());
    SetDirty(true);
  }
  if (pMod->R) PromptUserInput();
}

bool IControl::OnMouseDblClick(int x, int y, IMouseMod* pMod) {
  const uint64_t now = TimeUtils::GetTimeMillis();
  // Unsigned on purpose: a clock that went backwards reads as a long pause.
  const uint64_t elapsed = now - mLastMouseDownTime;
  mLastMouseDownTime = now;
  if (elapsed > kDoubleClickMs) {
    OnMouseDown(x, y, pMod);
    return false;
  }
  if (mDefaultValue.load() >= 0.0) {
    mValue.store(mDefaultValue.load());
    SetDirty(true);
  }
  return true;
}

void IControl::SetValueFromPlug(double value) {
  // The editor takes a mark and then reads the value: release stores are all
  // that needs, and they cost the audio thread no locked instruction.
  if (mDefaultValue.load(std::memory_order_relaxed) < 0.0) mDefaultValue.store(value, std::memory_order_release);
  if (mClamped) value = Bounded(value);
  if (mValue.load(std::memory_order_relaxed) != value) {
    mValue.store(value, std::memory_order_release);
    // Only the marks: the dirty flag and the displays are the editor thread's.
    mValueFromPlug.store(true, std::memory_order_release);
    mDisplaysFromPlug.store(true, std::memory_order_release);
  }
}

void IControl::SetAuxParamValueFromPlug(int auxParamIdx, double value) {
  if (auxParamIdx < 0 || auxParamIdx >= mAuxParams.GetSize()) return;
  AuxParam& aux = mAuxParams.Get()[auxParamIdx];
  if (LoadAuxValue(aux) != value) {
    StoreAuxValue(aux, value);
    mValueFromPlug.store(true, std::memory_order_release);
  }
}

bool IControl::AddAuxParam(int paramIdx) {
  // It starts where its parameter stands.
  const IParam* param = mPlug && paramIdx >= 0 ? mPlug->GetParam(paramIdx) : nullptr;
  if (!mAuxParams.Add(AuxParam{paramIdx, param ? param->GetNormalized() : 0.0})) return false;
  // An attached control gets the new parameter's values from now on.
  if (IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr) graphics->IndexControlsByParam();
  return true;
}

int IControl::AuxParamIdx(int paramIdx) const {
  for (int i = 0; i < mAuxParams.GetSize(); ++i) {
    if (mAuxParams.Get()[i].mParamIdx == paramIdx) return i;
  }
  return -1;
}

int IControl::GetAuxParamIdx(int auxParamIdx) const {
  if (auxParamIdx < 0 || auxParamIdx >= mAuxParams.GetSize()) return -1;
  return mAuxParams.Get()[auxParamIdx].mParamIdx;
}

double IControl::GetAuxParamValue(int auxParamIdx) const {
  if (auxParamIdx < 0 || auxParamIdx >= mAuxParams.GetSize()) return 0.0;
  return LoadAuxValue(mAuxParams.Get()[auxParamIdx]);
}

void IControl::SetAuxParamValue(int auxParamIdx, double value) {
  if (auxParamIdx < 0 || auxParamIdx >= mAuxParams.GetSize()) return;
  StoreAuxValue(mAuxParams.Get()[auxParamIdx], value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value);
}

void IControl::SetValDisplayControl(ITextControl* pControl) {
  mValDisplayControl = pControl;
  UpdateDisplays();
}

void IControl::SetNameDisplayControl(ITextControl* pControl) {
  mNameDisplayControl = pControl;
  UpdateDisplays();
}

void IControl::UpdateDisplaysFromPlug() {
  if (mDisplaysFromPlug.exchange(false)) UpdateDisplays();
}

void IControl::UpdateDisplays() {
  const IParam* param = GetParam();
  if (!param) return;
  // The setters take text controls only, so the casts back are exact.
  if (mValDisplayControl) {
    char display[kMaxParamLen];
    param->GetDisplayForHost(mValue.load(), true, display);
    WDL_String text(display);
    if (*param->GetLabelForHost()) {
      text.Append(" ");
      text.Append(param->GetLabelForHost());
    }
    static_cast<ITextControl*>(mValDisplayControl)->SetTextFromPlug(text.Get());
  }
  if (mNameDisplayControl) {
    static_cast<ITextControl*>(mNameDisplayControl)->SetTextFromPlug(param->GetNameForHost());
  }
}

void IControl::SetValueFromUserInput(double value) {
  if (mValue.load() != value) {
    mValue.store(value);
    SetDirty(true);
  }
}

void IControl::SetValueFromPrompt(double value) {
  // The press that opened the prompt may still be held: its edit ends first,
  // so that the host never sees one edit of the parameter inside another.
  if (IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr) graphics->CancelMouseInteraction();
  if (mPlug) mPlug->BeginInformHostOfParamChange(mParamIdx);
  SetValueFromUserInput(value);
  if (mPlug) mPlug->EndInformHostOfParamChange(mParamIdx);
}

void IControl::Hide(bool hide) {
  mHide = hide;
  SetDirty(false);
}

void IControl::GrayOut(bool gray) {
  mGrayed = gray;
  mBlend.mWeight = gray ? kGrayedWeight : 1.0f;
  SetDirty(false);
}

void IControl::SetDirty(bool pushParamToPlug) {
  mValue.store(Bounded(mValue.load()));
  mDirty = true;
  UpdateDisplays();
  if (!pushParamToPlug || !mPlug) return;
  if (mParamIdx >= 0) mPlug->SetParameterFromGUI(mParamIdx, mValue.load());
  for (int i = 0; i < mAuxParams.GetSize(); ++i) {
    const AuxParam& aux = mAuxParams.Get()[i];
    if (aux.mParamIdx >= 0) mPlug->SetParameterFromGUI(aux.mParamIdx, LoadAuxValue(aux));
  }
}

void IControl::PromptUserInput() {
  if (mParamIdx < 0 || mDisablePrompt || !mPlug) return;
  IGraphics* graphics = mPlug->GetGUI();
  IParam* param = GetParam();
  if (graphics && param) graphics->PromptUserInput(this, param, &mRECT);
}
