#include "signal/DebugDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#ifndef CVM_DEBUG_DUMP_DIR
#define CVM_DEBUG_DUMP_DIR "/tmp/CV-Murrel-debug"
#endif

namespace {

constexpr int kPathSize = 512;
constexpr double kTwoPi = 6.283185307179586;

// Function-local so that dumps made during static initialisation see it.
std::string& DebugFolder() {
  static std::string folder = CVM_DEBUG_DUMP_DIR;
  return folder;
}

// Opens debug-folder/fileName; a path that does not fit the buffer counts as
// a file that cannot be opened.
FILE* OpenDump(const char* fileName, const char* mode) {
  char path[kPathSize];
  const int length = std::snprintf(path, sizeof(path), "%s/%s", DebugFolder().c_str(), fileName);
  if (length < 0 || length >= kPathSize) return nullptr;
  return std::fopen(path, mode);
}

void WriteDoubles(const char* fileName, const char* mode, const double* data, int size) {
  FILE* file = OpenDump(fileName, mode);
  if (!file) return;
  for (int i = 0; i < size; i++) std::fprintf(file, "%g ", data[i]);
  std::fclose(file);
}

void WriteInts(const char* fileName, const char* mode, const int* data, int size) {
  FILE* file = OpenDump(fileName, mode);
  if (!file) return;
  for (int i = 0; i < size; i++) std::fprintf(file, "%d ", data[i]);
  std::fclose(file);
}

// Turns that one binade of value takes in one go, each exactly as repeated
// addition would round it. While value and every sum stay inside the binade,
// all sums lie on one grid and each adds the same rounded turn, unless a turn
// is an exact half-step of that grid, where the rounding follows the last bit.
// A margin of turns before the binade's edge and the floor keeps the count's
// own rounding from taking one turn too many; the caller adds those one by one.
double SkipTurnsWithinBinade(double value, double floor) {
  // Nearer zero a binade holds too few turns to skip any.
  if (!(std::fabs(value) >= 4.0 * kTwoPi)) return value;
  const int exponent = std::ilogb(value);
  const double grid = std::ldexp(1.0, exponent - 52);
  if (std::fmod(kTwoPi, grid) == 0.5 * grid) return value;
  const double turn = (value + kTwoPi) - value;
  if (turn == 0.0) return value;
  const double edge = value > 0.0 ? std::ldexp(1.0, exponent + 1) : -std::ldexp(1.0, exponent);
  const double limit = std::min(floor, edge - 2.0 * kTwoPi);
  if (!(value < limit)) return value;
  const double turns = std::floor((limit - value) / turn) - 8.0;
  return turns >= 1.0 ? value + turns * turn : value;
}

// value raised by whole turns, added one at a time and each sum rounded,
// until it is no longer below floor. Far from zero a turn can vanish in
// rounding; the floor itself is then the nearest answer.
double RaiseToFloor(double value, double floor) {
  while (value < floor) {
    value = SkipTurnsWithinBinade(value, floor);
    const double raised = value + kTwoPi;
    if (raised == value) return floor;
    value = raised;
  }
  return value;
}

}  // namespace

void DebugDump::SetDebugFolder(const char* folder) { DebugFolder() = folder ? folder : CVM_DEBUG_DUMP_DIR; }

const char* DebugDump::GetDebugFolder() { return DebugFolder().c_str(); }

void DebugDump::AppendLine(const char* fileName, const char* text) {
  FILE* file = OpenDump(fileName, "a+");
  if (!file) return;
  std::fprintf(file, "%s\n", text);
  std::fclose(file);
}

void DebugDump::DumpData(const char* fileName, const double* data, int size) {
  WriteDoubles(fileName, "w", data, size);
}

void DebugDump::DumpData(const char* fileName, const WDL_TypedBuf<double>& data) {
  WriteDoubles(fileName, "w", data.Get(), data.GetSize());
}

void DebugDump::DumpData(const char* fileName, const std::vector<double>& data) {
  WriteDoubles(fileName, "w", data.data(), static_cast<int>(data.size()));
}

void DebugDump::DumpDataInt(const char* fileName, const int* data, int size) {
  WriteInts(fileName, "w", data, size);
}

void DebugDump::DumpDataInt(const char* fileName, const WDL_TypedBuf<int>& data) {
  WriteInts(fileName, "w", data.Get(), data.GetSize());
}

void DebugDump::DumpDataShort(const char* fileName, const short* data, int size) {
  FILE* file = OpenDump(fileName, "w");
  if (!file) return;
  for (int i = 0; i < size; i++) std::fprintf(file, "%d ", static_cast<int>(data[i]));
  std::fclose(file);
}

void DebugDump::DumpValue(const char* fileName, double value) { WriteDoubles(fileName, "w", &value, 1); }

void DebugDump::AppendData(const char* fileName, const double* data, int size) {
  WriteDoubles(fileName, "a+", data, size);
}

void DebugDump::AppendData(const char* fileName, const WDL_TypedBuf<double>& data) {
  WriteDoubles(fileName, "a+", data.Get(), data.GetSize());
}

void DebugDump::AppendValue(const char* fileName, double value) { WriteDoubles(fileName, "a+", &value, 1); }

void DebugDump::AppendValueInt(const char* fileName, int value) { WriteInts(fileName, "a", &value, 1); }

void DebugDump::DumpData2D(const char* fileName, const double* data, int width, int height) {
  FILE* file = OpenDump(fileName, "w");
  if (!file) return;
  for (int r = 0; r < height; r++) {
    for (int c = 0; c < width; c++) std::fprintf(file, "%g ", data[r * width + c]);
    std::fprintf(file, "\n");
  }
  std::fclose(file);
}

void DebugDump::DumpComplexMagnPhase(const char* magnFileName, const char* phaseFileName,
                                     const FftComplex* data, int size) {
  if (FILE* file = OpenDump(magnFileName, "w")) {
    for (int i = 0; i < size; i++)
      std::fprintf(file, "%g ", std::sqrt(data[i].re * data[i].re + data[i].im * data[i].im));
    std::fclose(file);
  }
  if (FILE* file = OpenDump(phaseFileName, "w")) {
    for (int i = 0; i < size; i++) std::fprintf(file, "%g ", std::atan2(data[i].im, data[i].re));
    std::fclose(file);
  }
}

void DebugDump::DumpComplexReIm(const char* reFileName, const char* imFileName, const FftComplex* data,
                                int size) {
  if (FILE* file = OpenDump(reFileName, "w")) {
    for (int i = 0; i < size; i++) std::fprintf(file, "%g ", data[i].re);
    std::fclose(file);
  }
  if (FILE* file = OpenDump(imFileName, "w")) {
    for (int i = 0; i < size; i++) std::fprintf(file, "%g ", data[i].im);
    std::fclose(file);
  }
}

void DebugDump::DumpPhasesUnwrapped(const char* fileName, const WDL_TypedBuf<double>& phases) {
  DumpPhasesUnwrapped(fileName, phases.Get(), phases.GetSize());
}

void DebugDump::DumpPhasesUnwrapped(const char* fileName, const double* phases, int size) {
  if (size <= 0) return;
  FILE* file = OpenDump(fileName, "w");
  if (!file) return;
  // Non-finite values have no turn count: they are written as they are and
  // the next value is unwrapped against the last finite one written.
  bool hasFloor = false;
  double floor = 0.0;
  for (int i = 0; i < size; i++) {
    double value = phases[i];
    if (std::isfinite(value)) {
      if (hasFloor) value = RaiseToFloor(value, floor);
      floor = value;
      hasFloor = true;
    }
    std::fprintf(file, "%g ", value);
  }
  std::fclose(file);
}

void DebugDump::LoadData(const char* fileName, double* data, int size) {
  FILE* file = OpenDump(fileName, "rb");
  if (!file) return;
  for (int i = 0; i < size; i++) {
    double value;
    if (std::fscanf(file, "%lf", &value) != 1) break;
    data[i] = value;
  }
  std::fclose(file);
}

void DebugDump::LoadData(const char* fileName, WDL_TypedBuf<double>* data) {
  LoadData(fileName, data->Get(), data->GetSize());
}
