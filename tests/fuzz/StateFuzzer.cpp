// The host's state calls with any bytes, through a stream that may end,
// fail or miscount: IComponent::setState, IEditController::setComponentState
// and setState, and getState into such a stream. Whatever a call loads must
// save back as it reads, and load again to the same state; a refused
// component state changes nothing.

#include <algorithm>
#include <vector>

#include "tests/fuzz/FuzzHost.h"
#include "tests/host/LimitedStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using cvmtest::LimitedStream;
using Bytes = std::vector<uint8_t>;

namespace {

struct Snapshot {
  Bytes component, controller;
  ParamValue gain, bypass, preset;
  bool operator==(const Snapshot& o) const {
    return component == o.component && controller == o.controller && gain == o.gain && bypass == o.bypass &&
           preset == o.preset;
  }
};

Snapshot Take(cvmtest::PluginInstance& plug) {
  Snapshot s;
  tresult r1 = kResultFalse, r2 = kResultFalse;
  s.component = plug.GetComponentState(&r1);
  s.controller = plug.GetControllerState(&r2);
  CVM_FUZZ_CHECK(r1 == kResultOk && r2 == kResultOk);
  CVM_FUZZ_CHECK(s.component.size() == 8 && s.controller.size() == 12);
  double gain;
  __builtin_memcpy(&gain, s.component.data(), 8);
  CVM_FUZZ_CHECK(gain >= cvmtest::kMinDB && gain <= cvmtest::kMaxDB);
  IEditController* c = plug.Controller();
  s.gain = c->getParamNormalized(cvmfuzz::kGainId);
  s.bypass = c->getParamNormalized(cvmfuzz::kBypassId);
  s.preset = c->getParamNormalized(cvmfuzz::kPresetId);
  CVM_FUZZ_CHECK(s.gain >= 0.0 && s.gain <= 1.0);
  CVM_FUZZ_CHECK(s.bypass == 0.0 || s.bypass == 1.0);
  return s;
}

tresult Load(cvmtest::PluginInstance& plug, int call, IBStream* stream) {
  switch (call) {
    case 0:
      return plug.Component()->setState(stream);
    case 1:
      return plug.Controller()->setComponentState(stream);
    default:
      return plug.Controller()->setState(stream);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cvmtest::PluginInstance& plug = cvmfuzz::Plugin();
  static const Bytes kDefaultController = plug.GetControllerState();
  // Every input starts from the same state, so that a found input repeats.
  CVM_FUZZ_CHECK(plug.SetControllerState(kDefaultController) == kResultOk);

  FuzzedDataProvider in(data, size);
  const int call = in.ConsumeIntegralInRange(0, 2);
  const bool limited = in.ConsumeBool();
  const int64 room = limited ? in.ConsumeIntegralInRange<int64>(0, 16) : INT_MAX;
  const tresult answers[] = {kResultOk, kResultFalse, kInternalError};
  const tresult answer = answers[in.ConsumeIntegralInRange(0, 2)];
  // A stream that counts more than it moved cannot be told from one that read.
  const int32 countOff = in.ConsumeIntegralInRange<int32>(-2, 0);
  const bool noCount = in.ConsumeIntegralInRange(0, 7) == 0;
  const Bytes contents = in.ConsumeRemainingBytes<uint8_t>();

  // Saving through the same kind of stream: success means all of it is there,
  // unless the stream itself claimed it took what it did not.
  LimitedStream out({}, room, answer, countOff, noCount);
  const tresult savedResult =
      call == 2 ? plug.Controller()->getState(&out) : plug.Component()->getState(&out);
  const Bytes& full = call == 2 ? kDefaultController : plug.GetComponentState();
  if (savedResult == kResultOk && !(noCount && answer == kResultOk)) CVM_FUZZ_CHECK(out.Contents() == full);
  if (room >= static_cast<int64>(full.size()) && (countOff == 0 || noCount))
    CVM_FUZZ_CHECK(savedResult == kResultOk);

  const Snapshot before = Take(plug);
  LimitedStream stream(contents, room, answer, countOff, noCount);
  const tresult result = Load(plug, call, &stream);
  const Snapshot after = Take(plug);

  if (result != kResultOk) {
    // A controller state whose flag is missing keeps its values, as it always has.
    if (call != 2) CVM_FUZZ_CHECK(after == before);
    return 0;
  }
  // What was loaded is what the stream held: the value bounded to the range
  // (NaN gives the default), and the flag.
  CVM_FUZZ_CHECK(contents.size() >= 8);
  double loaded;
  __builtin_memcpy(&loaded, contents.data(), 8);
  const double expected = std::isnan(loaded) ? 0.0 : std::clamp(loaded, cvmtest::kMinDB, cvmtest::kMaxDB);
  double saved;
  __builtin_memcpy(&saved, after.component.data(), 8);
  CVM_FUZZ_CHECK(saved == expected);
  if (call == 2) {
    CVM_FUZZ_CHECK(contents.size() >= 12);
    int32 flag;
    __builtin_memcpy(&flag, contents.data() + 8, 4);
    CVM_FUZZ_CHECK(after.bypass == (flag != 0 ? 1.0 : 0.0));
  }
  // The round trip: what was saved loads back to the same state.
  const Bytes& saved_bytes = call == 2 ? after.controller : after.component;
  LimitedStream again(saved_bytes);
  CVM_FUZZ_CHECK(Load(plug, call, &again) == kResultOk);
  CVM_FUZZ_CHECK(Take(plug) == after);
  return 0;
}
