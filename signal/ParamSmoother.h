#pragma once

#include <cmath>

// One-pole smoother stepped once per sample (or per meter tick). It snaps to
// the target once a step is smaller than 10^-precision, so a settled value
// equals the target exactly.
class ParamSmoother {
 public:
  ParamSmoother(int precision, double value, double smoothCoeff);
  ParamSmoother();
  virtual ~ParamSmoother();

  // Inline, so that a per-sample loop keeps the state in registers.
  void Update() {
    mCurrentValue = Step(mCurrentValue, mPrevValueSet, mTargetValue, mSmoothCoeff, mThreshold, &mIsStable);
    mPrevValueSet = true;
    mJumpToTarget = false;
  }

  // nFrames steps, as nFrames calls of Update: ramp(i, value) gets the value
  // of each step i until the value has settled on a target that it keeps;
  // hold(from, nFrames, value) then gets the rest, whose steps all give that
  // same value. The state stays in locals for the whole block.
  template <class Ramp, class Hold>
  void Process(int nFrames, Ramp&& ramp, Hold&& hold);

  double GetCurrentValue() const { return mCurrentValue; }
  void SetTargetValue(double value) {
    mTargetValue = value;
    mSettled = false;
    if (mJumpToTarget) mCurrentValue = value;
  }
  void ResetToValue(double value);
  void Reset();
  void SetSmoothCoeff(double coeff);
  bool IsStable() const { return mIsStable; }

 private:
  // One step from prev towards t; sets *stable. The step just taken counts,
  // not the distance left: with a coefficient near 1 the value settles within
  // threshold / (1 - k) of the target, then snaps. Static, so that a block
  // loop can pass its own copies and no store to a sample reloads them.
  static double Step(double prev, bool prevValueSet, double t, double k, double threshold, bool* stable) {
    const double next = prevValueSet ? Blend(prev, t, k) : t;
    *stable = Settles(prev, next, threshold);
    return *stable ? t : next;
  }
  static double Blend(double prev, double t, double k) { return (1.0 - k) * t + prev * k; }
  // Written so that a NaN step is not stable.
  static bool Settles(double prev, double next, double threshold) { return threshold > std::fabs(next - prev); }

  bool mPrevValueSet;
  double mSmoothCoeff;
  double mCurrentValue;
  double mTargetValue;
  bool mIsStable;
  int mPrecision;
  // Until the first step, targets are taken at once.
  bool mJumpToTarget;
  // 10^-mPrecision; the precision never changes after construction.
  double mThreshold;
  // The last block ended on a target that is the step rule's fixed point:
  // until something changes the state, every step gives that target.
  bool mSettled = false;
};

template <class Ramp, class Hold>
void ParamSmoother::Process(int nFrames, Ramp&& ramp, Hold&& hold) {
  if (nFrames <= 0) return;
  // A held gain, block after block: nothing to step.
  if (mSettled) {
    hold(0, nFrames, mTargetValue);
    return;
  }
  const double t = mTargetValue;
  const double k = mSmoothCoeff;
  const double threshold = mThreshold;
  // When a step from the target itself is stable, a value equal to the target
  // stays the target for every further step: the step rule's fixed point.
  bool stable = false;
  Step(t, true, t, k, threshold, &stable);
  const bool targetHolds = stable;
  double value = mCurrentValue;
  stable = mIsStable;
  int i = 0;
  if (!(targetHolds && value == t)) {
    stable = false;
    // The first step after a reset takes the target; later ones blend.
    if (!mPrevValueSet) {
      value = Step(value, false, t, k, threshold, &stable);
      ramp(i++, value);
    }
    while (i < nFrames && !(stable && targetHolds)) {
      // Either a frame that does not snap follows, or the snap below.
      stable = false;
      // Leaving this loop when the value snaps keeps the test off the chain
      // of dependent operations from one frame to the next: it is a branch
      // taken once per ramp, not a select in every frame, and the loop has
      // one ramp call to keep tight.
      double next;
      while (i < nFrames && !Settles(value, next = Blend(value, t, k), threshold)) {
        value = next;
        ramp(i++, value);
      }
      if (i == nFrames) break;
      value = t;
      stable = true;
      ramp(i++, value);
    }
  }
  if (i < nFrames) {
    // The target's own bits: -0.0 equals 0.0 but multiplies differently.
    value = t;
    stable = true;
    hold(i, nFrames, value);
  }
  mCurrentValue = value;
  mIsStable = stable;
  mPrevValueSet = true;
  mJumpToTarget = false;
  mSettled = stable && targetHolds;
}
