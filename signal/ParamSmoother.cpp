/*
 * Sets up and resets the state that the header's stepping code advances; both resets and a new
 * coefficient clear the settled mark, so the next block steps again instead of holding.
 */
#include "signal/ParamSmoother.h"

ParamSmoother::ParamSmoother(int precision, double value, double smoothCoeff)
    : mPrevValueSet(true),
      mSmoothCoeff(smoothCoeff),
      mCurrentValue(value),
      mTargetValue(value),
      mIsStable(false),
      mPrecision(precision),
      mJumpToTarget(true),
      mThreshold(std::pow(10.0, -static_cast<double>(precision))) {}

// mThreshold can be computed from mPrecision here only because the class declares mPrecision
// before it.
ParamSmoother::ParamSmoother()
    : mPrevValueSet(false),
      mSmoothCoeff(0.9),
      mCurrentValue(0.0),
      mTargetValue(0.0),
      mIsStable(false),
      mPrecision(10),
      mJumpToTarget(true),
      mThreshold(std::pow(10.0, -static_cast<double>(mPrecision))) {}

ParamSmoother::~ParamSmoother() = default;

void ParamSmoother::ResetToValue(double value) {
  mTargetValue = mCurrentValue = value;
  mPrevValueSet = true;
  mIsStable = false;
  mJumpToTarget = true;
  mSettled = false;
}

void ParamSmoother::Reset() {
  mPrevValueSet = false;
  mIsStable = false;
  mTargetValue = mCurrentValue = 0.0;
  mJumpToTarget = true;
  mSettled = false;
}

void ParamSmoother::SetSmoothCoeff(double coeff) {
  mSmoothCoeff = coeff;
  // The settled mark was earned with the old coefficient, so it must be tested anew.
  mSettled = false;
}
