#pragma once

// One-pole smoother stepped once per sample (or per meter tick). It snaps to
// the target once a step is smaller than 10^-precision, so a settled value
// equals the target exactly.
class ParamSmoother {
 public:
  ParamSmoother(int precision, double value, double smoothCoeff);
  ParamSmoother();
  virtual ~ParamSmoother();

  void Update();
  double GetCurrentValue() const;
  void SetTargetValue(double value);
  void ResetToValue(double value);
  void Reset();
  void SetSmoothCoeff(double coeff);
  bool IsStable() const;

 private:
  bool mPrevValueSet;
  double mSmoothCoeff;
  double mCurrentValue;
  double mTargetValue;
  bool mIsStable;
  int mPrecision;
  // Until the first step, targets are taken at once.
  bool mJumpToTarget;
};
