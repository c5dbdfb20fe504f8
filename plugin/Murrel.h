#pragma once
// CV Murrel: a gain stage for mono or stereo signals, in dB, smoothed per
// sample, with a fade-in after every restart.

#include "platform/iplug/IPlugVST3.h"
#include "signal/SecureRestarter.h"

class ParamSmoother;

class Murrel : public IPlugVST3 {
 public:
  Murrel();
  ~Murrel() override;

  // Arms the restart fade; takes the plug-in lock.
  void Reset() override;
  // Takes the plug-in lock: called from the process call and from the main thread.
  void OnParamChange(int paramIdx) override;
  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override;
  void PreResizeGUI() override;

 private:
  SecureRestarter mSecureRestarter;
  ParamSmoother* mGainSmoother;
};
