#pragma once
// What the fuzz targets share: the built bundle, loaded once per process
// (loading per input would be most of the work), and a stop that names the
// broken rule, so that libFuzzer keeps the input that broke it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"
#include "tests/support/PluginNumbers.h"

namespace cvmfuzz {

using cvmtest::kBypassId;
using cvmtest::kGainId;
using cvmtest::kPresetId;

inline cvmtest::PluginModule& Module() {
  static cvmtest::PluginModule* module = [] {
    auto* m = new cvmtest::PluginModule();
    if (!m->IsLoaded()) {
      std::fprintf(stderr, "cannot load the bundle: %s\n", m->Error().c_str());
      std::abort();
    }
    return m;
  }();
  return *module;
}

// One initialised plug-in for the whole run.
inline cvmtest::PluginInstance& Plugin() {
  static cvmtest::PluginInstance* plug = [] {
    auto* p = new cvmtest::PluginInstance(Module());
    if (!p->IsCreated() || p->Initialize() != Steinberg::kResultOk) std::abort();
    return p;
  }();
  return *plug;
}

[[noreturn]] inline void Broken(const char* rule) {
  std::fprintf(stderr, "broken: %s\n", rule);
  std::abort();
}
#define CVM_FUZZ_CHECK(condition)                    \
  do {                                               \
    if (!(condition)) ::cvmfuzz::Broken(#condition); \
  } while (0)

// With CVM_FUZZ_TRACE set, the calls an input makes, to turn it into a test.
inline bool Tracing() {
  static const bool tracing = std::getenv("CVM_FUZZ_TRACE") != nullptr;
  return tracing;
}
#define CVM_FUZZ_TRACE(...)                                      \
  do {                                                           \
    if (::cvmfuzz::Tracing()) std::fprintf(stderr, __VA_ARGS__); \
  } while (0)

// A double from any 8 bytes, NaNs, infinities and subnormals included.
inline double AnyDouble(FuzzedDataProvider& in) {
  const uint64_t bits = in.ConsumeIntegral<uint64_t>();
  double value;
  static_assert(sizeof(value) == sizeof(bits), "");
  __builtin_memcpy(&value, &bits, sizeof(value));
  return value;
}

// Mostly one of the plug-in's parameters, sometimes any id.
inline Steinberg::Vst::ParamID AnyParamId(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return kGainId;
    case 1:
      return kBypassId;
    case 2:
      return kPresetId;
    case 3:
      return in.ConsumeIntegralInRange<Steinberg::Vst::ParamID>(0, 3);
    default:
      return in.ConsumeIntegral<Steinberg::Vst::ParamID>();
  }
}

}  // namespace cvmfuzz
