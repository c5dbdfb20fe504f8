#pragma once
// A concrete plug-in base for in-process tests of the base: its time query
// answers a record the test sets, and it counts resets and parameter changes.

#include <vector>

#include "platform/iplug/IPlugBase.h"

class PlugBaseStub : public IPlugBase {
 public:
  explicit PlugBaseStub(const char* channelIO = "1-1-0 2-2-0", int nParams = 1, int nPresets = 1,
                        EAPI api = kAPIVST3)
      : IPlugBase(nParams, channelIO, nPresets, "Stub", "", "Tester", 0x10203, 1, 2, 0, false, false, false,
                  api) {
    for (int i = 0; i < nParams; ++i) GetParam(i)->InitDouble("P", 0.0, -60.0, 60.0, 0.1);
  }

  bool GetTime(ITimeInfo* timeInfo) override {
    *timeInfo = mTime;
    return mTimeFilled;
  }
  void Reset() override { ++mResets; }
  void OnParamChange(int idx) override { mChanged.push_back(idx); }
  void BeginInformHostOfParamChange(int) override {}
  void InformHostOfParamChange(int idx, double value) override { mInformed.push_back({idx, value}); }
  void EndInformHostOfParamChange(int) override {}
  void InformHostOfProgramChange() override { ++mProgramChanges; }
  void PreResizeGUI() override {}
  void ResizeGraphics(int, int) override {}
  void SetLatency(int samples) override { IPlugBase::SetLatency(samples); }

  using IPlugBase::SetBlockSize;
  using IPlugBase::SetInputChannelConnections;
  using IPlugBase::SetOutputChannelConnections;
  using IPlugBase::SetSampleRate;

  // Points the base's input and output pointers at the given buffers and marks them connected.
  void Attach(const std::vector<double*>& inputs, const std::vector<double*>& outputs) {
    for (size_t i = 0; i < inputs.size(); ++i) mInData.Get()[i] = inputs[i];
    for (size_t i = 0; i < outputs.size(); ++i) mOutData.Get()[i] = outputs[i];
    SetInputChannelConnections(0, static_cast<int>(inputs.size()), true);
    SetOutputChannelConnections(0, static_cast<int>(outputs.size()), true);
  }

  ITimeInfo mTime;
  bool mTimeFilled = true;
  int mResets = 0;
  int mProgramChanges = 0;
  std::vector<int> mChanged;
  std::vector<std::pair<int, double>> mInformed;
};
