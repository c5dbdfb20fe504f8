#include "platform/iplug/IControl.h"

#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IPlugBase.h"
#include "signal/TimeUtils.h"

namespace {

// How far a greyed control's blend weight drops.
constexpr float kGrayedWeight = 0.25f;
// A second click counts as a double click up to this many milliseconds after the last mouse-down.
constexpr uint64_t kDoubleClickMs = 250;

}  // namespace

IControl::IControl(IPlugBase* plug, const IRECT* rect, int paramIdx, IChannelBlend::EBlendMethod blendMethod)
    : mPlug(plug),
      mRECT(rect ? *rect : IRECT()),
      mTargetRECT(mRECT),
      mParamIdx(paramIdx),
      mBlend(blendMethod, 1.0f) {}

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
  if (mDefaultValue.load() < 0.0) mDefaultValue.store(value);
  value = Bounded(value);
  if (mValue.load() != value) {
    mValue.store(value);
    // Only the mark: the dirty flag itself is the editor thread's.
    mValueFromPlug.store(true);
  }
}

void IControl::SetValueFromUserInput(double value) {
  if (mValue.load() != value) {
    mValue.store(value);
    SetDirty(true);
  }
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
  if (pushParamToPlug && mPlug && mParamIdx >= 0) mPlug->SetParameterFromGUI(mParamIdx, mValue.load());
}

void IControl::PromptUserInput() {
  if (mParamIdx < 0 || mDisablePrompt || !mPlug) return;
  IGraphics* graphics = mPlug->GetGUI();
  IParam* param = GetParam();
  if (graphics && param) graphics->PromptUserInput(this, param, &mRECT);
}
