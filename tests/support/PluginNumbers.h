#pragma once
// The plug-in's parameters and gain range as a host sees them, for every
// test program (the gtest suites and the fuzz targets alike).

#include <cstdint>

#include "pluginterfaces/vst/vsttypes.h"

namespace cvmtest {

constexpr Steinberg::Vst::ParamID FourCC(const char (&code)[5]) {
  return (Steinberg::Vst::ParamID(uint8_t(code[0])) << 24) |
         (Steinberg::Vst::ParamID(uint8_t(code[1])) << 16) |
         (Steinberg::Vst::ParamID(uint8_t(code[2])) << 8) | Steinberg::Vst::ParamID(uint8_t(code[3]));
}

constexpr Steinberg::Vst::ParamID kGainId = 0;
constexpr Steinberg::Vst::ParamID kBypassId = FourCC("bpas");
constexpr Steinberg::Vst::ParamID kPresetId = FourCC("prst");

// The gain's range in dB, mapped linearly to the host's [0, 1].
constexpr double kMinDB = -60.0;
constexpr double kMaxDB = 60.0;

}  // namespace cvmtest
