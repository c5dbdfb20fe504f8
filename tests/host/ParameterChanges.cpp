/*
 * Keeps parameter changes as a list of queues, one per parameter id, each holding pairs of sample
 * offset and value. Adding a change finds or makes the queue for its id, then places the point by
 * offset, so the test's shortcut and the interface calls fill the same data. Reading by an index
 * out of range answers null or an error.
 */
#include "tests/host/ParameterChanges.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kInvalidArgument;
  sampleOffset = mPoints[static_cast<size_t>(index)].first;
  value = mPoints[static_cast<size_t>(index)].second;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  // The search lands behind equal offsets: adding 10 to points at 0, 10 and 20 gives index 2, so
  // points at one offset keep their order of arrival.
  auto at = std::upper_bound(mPoints.begin(), mPoints.end(), sampleOffset,
                             [](int32 offset, const auto& point) { return offset < point.first; });
  index = static_cast<int32>(at - mPoints.begin());
  mPoints.insert(at, {sampleOffset, value});
  return kResultOk;
}

void ParameterChanges::Add(ParamID id, int32 sampleOffset, ParamValue value) {
  int32 index = 0;
  addParameterData(id, index)->addPoint(sampleOffset, value, index);
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return mQueues[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  for (size_t i = 0; i < mQueues.size(); ++i) {
    if (mQueues[i]->getParameterId() == id) {
      index = static_cast<int32>(i);
      return mQueues[i].get();
    }
  }
  mQueues.push_back(std::make_unique<ParamValueQueue>(id));
  index = static_cast<int32>(mQueues.size() - 1);
  return mQueues.back().get();
}

}  // namespace cvmtest
