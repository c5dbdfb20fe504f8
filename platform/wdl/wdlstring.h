#pragma once
// The kit's growable C string. Get() never answers null.

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/wdl/heapbuf.h"

class WDL_String {
 public:
  explicit WDL_String(const char* text = "", int granularity = 128) : mBuf(granularity) { Set(text); }
  WDL_String(const WDL_String& other) : mBuf(other.mBuf.GetGranularity()) { Set(other.Get()); }
  WDL_String& operator=(const WDL_String& other) {
    if (this != &other) Set(other.Get());
    return *this;
  }

  const char* Get() const { return mBuf.GetSize() > 0 ? mBuf.Get() : ""; }
  int GetLength() const { return static_cast<int>(std::strlen(Get())); }

  // Copies at most maxLength characters of text (all of it when maxLength <= 0).
  void Set(const char* text, int maxLength = 0) { Store(0, text, maxLength); }
  void Append(const char* text, int maxLength = 0) { Store(GetLength(), text, maxLength); }

  void SetFormatted(int maxLength, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    va_list args;
    va_start(args, format);
    Format(0, maxLength, format, args);
    va_end(args);
  }
  void AppendFormatted(int maxLength, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    va_list args;
    va_start(args, format);
    Format(GetLength(), maxLength, format, args);
    va_end(args);
  }

  // Truncates to length characters; a longer length changes nothing.
  void SetLength(int length) {
    if (length >= 0 && length < GetLength()) mBuf.Get()[length] = '\0';
  }

 private:
  void Store(int at, const char* text, int maxLength) {
    if (!text) text = "";
    // With a maximum, text need not be terminated within it: read no further.
    const size_t length = maxLength > 0 ? strnlen(text, static_cast<size_t>(maxLength)) : std::strlen(text);
    // The buffer counts in int: a longer text cannot be held.
    if (length > static_cast<size_t>(INT_MAX - 1 - at)) return;
    char* const start = mBuf.ResizeOK(at + static_cast<int>(length) + 1);
    if (!start) return;
    std::memmove(start + at, text, length);
    start[at + length] = '\0';
  }

  void Format(int at, int maxLength, const char* format, va_list args) {
    if (maxLength <= 0) return;
    if (!mBuf.ResizeOK(at + maxLength + 1)) return;
    std::vsnprintf(mBuf.Get() + at, static_cast<size_t>(maxLength) + 1, format, args);
    mBuf.Resize(at + static_cast<int>(std::strlen(mBuf.Get())) + 1, false);
  }

  WDL_TypedBuf<char> mBuf;
};
