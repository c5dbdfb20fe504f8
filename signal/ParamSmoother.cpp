#include "signal/ParamSmoother.h"

#include <cmath>

ParamSmoother::ParamSmoother(int precision, double value, double smoothCoeff)
    : mPrevValueSet(true),
      mSmoothCoeff(smoothCoeff),
      mCurrentValue(value),
      mTargetValue(value),
      mIsStable(false),
      mPrecision(precision),
      mJumpToTarget(true) {}

ParamSmoother::ParamSmoother()
    : mPrevValueSet(false),
      mSmoothCoeff(0.9),
      mCurrentValue(0.0),
      mTargetValue(0.0),
      mIsStable(false),
      mPrecision(10),
      mJumpToTarget(true) {}

ParamSmoother::~ParamSmoother() = default;

void ParamSmoother::Update() {
  const double prev = mCurrentValue;
  const double k = mSmoothCoeff;
  const double t = mTargetValue;
  const double next = mPrevValueSet ? (1.0 - k) * t + prev * k : t;
  mCurrentValue = next;
  mPrevValueSet = true;

  // The step just taken, not the distance left: with a coefficient near 1 the
  // value settles within threshold / (1 - k) of the target, then snaps.
  const double step = next - prev;
  const double threshold = std::pow(10.0, -static_cast<double>(mPrecision));
  // Written so that a NaN step is not stable.
  mIsStable = threshold > std::fabs(step);
  if (mIsStable) mCurrentValue = t;
  mJumpToTarget = false;
}

double ParamSmoother::GetCurrentValue() const { return mCurrentValue; }

void ParamSmoother::SetTargetValue(double value) {
  mTargetValue = value;
  if (mJumpToTarget) mCurrentValue = value;
}

void ParamSmoother::ResetToValue(double value) {
  mTargetValue = mCurrentValue = value;
  mPrevValueSet = true;
  mIsStable = false;
  mJumpToTarget = true;
}

void ParamSmoother::Reset() {
  mPrevValueSet = false;
  mIsStable = false;
  mTargetValue = mCurrentValue = 0.0;
  mJumpToTarget = true;
}

void ParamSmoother::SetSmoothCoeff(double coeff) { mSmoothCoeff = coeff; }

bool ParamSmoother::IsStable() const { return mIsStable; }
