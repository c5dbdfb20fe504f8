#pragma once
// Path parts, and writers that append buffers of values to caller-given files.

#include "platform/wdl/heapbuf.h"

class FileUtils {
 public:
  FileUtils() = delete;

  // Both answer a pointer into path; nothing is copied.
  // The text after the last "." anywhere in path; null when there is none.
  static const char* GetFileExtension(const char* path);
  // The text after the last "/"; path itself when there is none.
  static const char* GetFileName(const char* path);

  // Appends the values as text separated by delim, with no newline; a file
  // that already has content gets a delim before the first value too.
  static void AppendValuesFile(const char* fileName, const WDL_TypedBuf<double>& values, char delim);
  static void AppendValuesFile(const char* fileName, const WDL_TypedBuf<float>& values, char delim);

  // Appends the values raw, in the machine's byte order, without header.
  static void AppendValuesFileBin(const char* fileName, const WDL_TypedBuf<double>& values);
  static void AppendValuesFileBin(const char* fileName, const WDL_TypedBuf<float>& values);
  // Appends each value as a raw 4-byte float.
  static void AppendValuesFileBinFloat(const char* fileName, const WDL_TypedBuf<double>& values);
};
