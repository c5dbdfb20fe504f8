#pragma once
// Parameter changes as a host hands them to process: one queue per parameter,
// points at sample offsets. Both are owned by the test (on the stack or in a
// ProcessBlock) and not reference counted, as hosts do with per-block objects.

#include <memory>
#include <utility>
#include <vector>

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "tests/host/HostUnknown.h"

namespace cvmtest {

class ParamValueQueue : public Uncounted<Steinberg::Vst::IParamValueQueue> {
 public:
  explicit ParamValueQueue(Steinberg::Vst::ParamID id) : mId(id) {}
  virtual ~ParamValueQueue() = default;

  //--- IParamValueQueue; addPoint keeps the points ordered by offset.
  Steinberg::Vst::ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return mId; }
  Steinberg::int32 PLUGIN_API getPointCount() SMTG_OVERRIDE {
    return static_cast<Steinberg::int32>(mPoints.size());
  }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) SMTG_OVERRIDE;

 private:
  Steinberg::Vst::ParamID mId;
  std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> mPoints;
};

class ParameterChanges : public Uncounted<Steinberg::Vst::IParameterChanges> {
 public:
  ParameterChanges() = default;
  virtual ~ParameterChanges() = default;
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;

  // Adds a point to the parameter's queue, making the queue when needed.
  void Add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
  void Clear() { mQueues.clear(); }

  //--- IParameterChanges
  Steinberg::int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE {
    return static_cast<Steinberg::int32>(mQueues.size());
  }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) SMTG_OVERRIDE;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) SMTG_OVERRIDE;

 private:
  // Queues live on the heap so that the pointers handed out stay valid.
  std::vector<std::unique_ptr<ParamValueQueue>> mQueues;
};

}  // namespace cvmtest
