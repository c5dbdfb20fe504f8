/*
 * Cuts paths at their last dot or slash and appends number buffers to files as text or raw bytes.
 * Two templates do the writing for both sample types, and each call opens and closes the file
 * itself. A file that cannot be opened is skipped silently.
 */
#include "signal/FileUtils.h"

#include <cstdio>
#include <cstring>

namespace {

template <class T>
void AppendDelimited(const char* fileName, const WDL_TypedBuf<T>& values, char delim) {
  FILE* file = std::fopen(fileName, "a+");
  if (!file) return;
  // The starting read position of an append stream is up to the C library, so seek before asking
  // for the length.
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fclose(file);

  file = std::fopen(fileName, "a+");
  if (!file) return;
  for (int i = 0; i < values.GetSize(); i++) {
    const double value = values.Get()[i];
    // With ';' the values 1 and 2 make "1;2" in an empty file; appending 3 then adds ";3".
    if (i == 0 && length == 0) {
      std::fprintf(file, "%g", value);
    } else {
      std::fprintf(file, "%c%g", delim, value);
    }
  }
  std::fclose(file);
}

template <class T>
void AppendRaw(const char* fileName, const WDL_TypedBuf<T>& values) {
  FILE* file = std::fopen(fileName, "ab+");
  if (!file) return;
  // An empty buffer writes nothing, though opening has already created the file.
  if (values.GetSize() > 0) std::fwrite(values.Get(), sizeof(T), static_cast<size_t>(values.GetSize()), file);
  std::fclose(file);
}

}  // namespace

const char* FileUtils::GetFileExtension(const char* path) {
  // Directory names are searched too: "a.b/c" gives "b/c".
  const char* dot = std::strrchr(path, '.');
  return dot ? dot + 1 : nullptr;
}

const char* FileUtils::GetFileName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void FileUtils::AppendValuesFile(const char* fileName, const WDL_TypedBuf<double>& values, char delim) {
  AppendDelimited(fileName, values, delim);
}

void FileUtils::AppendValuesFile(const char* fileName, const WDL_TypedBuf<float>& values, char delim) {
  AppendDelimited(fileName, values, delim);
}

void FileUtils::AppendValuesFileBin(const char* fileName, const WDL_TypedBuf<double>& values) {
  AppendRaw(fileName, values);
}

void FileUtils::AppendValuesFileBin(const char* fileName, const WDL_TypedBuf<float>& values) {
  AppendRaw(fileName, values);
}

void FileUtils::AppendValuesFileBinFloat(const char* fileName, const WDL_TypedBuf<double>& values) {
  WDL_TypedBuf<float> floats;
  // Without room for the converted values nothing is written, not even a new file.
  if (!floats.ResizeOK(values.GetSize())) return;
  for (int i = 0; i < values.GetSize(); i++) floats.Get()[i] = static_cast<float>(values.Get()[i]);
  AppendRaw(fileName, floats);
}
