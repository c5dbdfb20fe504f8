#pragma once
// Development writers and readers of small number files in the debug folder.

#include <vector>

#include "platform/wdl/heapbuf.h"
#include "signal/BufferTypes.h"

class DebugDump {
 public:
  DebugDump() = delete;

  // The debug folder: an absolute path without a trailing slash. Its default
  // is compiled in (CVM_DEBUG_DUMP_DIR); the setter replaces it for the
  // process, null restores the default. It takes no lock: set it before any
  // thread writes a dump. Paths (folder/fileName) longer than 511 characters
  // count as files that cannot be opened.
  static void SetDebugFolder(const char* folder);
  static const char* GetDebugFolder();

  static void AppendLine(const char* fileName, const char* text);

  static void DumpData(const char* fileName, const double* data, int size);
  static void DumpData(const char* fileName, const WDL_TypedBuf<double>& data);
  static void DumpData(const char* fileName, const std::vector<double>& data);

  static void DumpDataInt(const char* fileName, const int* data, int size);
  static void DumpDataInt(const char* fileName, const WDL_TypedBuf<int>& data);

  static void DumpDataShort(const char* fileName, const short* data, int size);

  static void DumpValue(const char* fileName, double value);

  static void AppendData(const char* fileName, const double* data, int size);
  static void AppendData(const char* fileName, const WDL_TypedBuf<double>& data);

  static void AppendValue(const char* fileName, double value);
  static void AppendValueInt(const char* fileName, int value);

  static void DumpData2D(const char* fileName, const double* data, int width, int height);

  static void DumpComplexMagnPhase(const char* magnFileName, const char* phaseFileName,
                                   const FftComplex* data, int size);
  static void DumpComplexReIm(const char* reFileName, const char* imFileName, const FftComplex* data,
                              int size);

  static void DumpPhasesUnwrapped(const char* fileName, const WDL_TypedBuf<double>& phases);
  static void DumpPhasesUnwrapped(const char* fileName, const double* phases, int size);

  static void LoadData(const char* fileName, double* data, int size);
  static void LoadData(const char* fileName, WDL_TypedBuf<double>* data);
};
