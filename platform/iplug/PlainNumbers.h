#pragma once
// Numbers as the kit shows and reads them: always with a decimal point. A
// host may have set the process's locale to the user's (every Qt host
// does), and a decimal comma there must not change what "6.5" means. The C
// locale is made once and switched to for this thread only, so that after
// the first call neither function allocates or disturbs the host.

#include <locale.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

inline locale_t PlainNumbersLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// snprintf in the C locale.
inline int FormatPlain(char* text, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
inline int FormatPlain(char* text, size_t size, const char* format, ...) {
  const locale_t c = PlainNumbersLocale();
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(0);
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, size, format, args);
  va_end(args);
  if (c) uselocale(previous);
  return length;
}

// strtod in the C locale.
inline double ParsePlain(const char* text, char** end) {
  const locale_t c = PlainNumbersLocale();
  return c ? strtod_l(text, end, c) : std::strtod(text, end);
}
