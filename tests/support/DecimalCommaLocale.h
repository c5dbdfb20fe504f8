#pragma once
// The host's locale set to German for one scope, as a Qt host's
// setlocale(LC_ALL, "") does for a German user: LC_NUMERIC with a decimal
// comma. Machines often carry no compiled German locale, so it is compiled
// once per process from the system's locale sources into a temporary folder
// that LOCPATH names. Active() is false when that cannot be done; Why() says why.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : mLocPath("LOCPATH", Folder().Path().c_str()) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    mOld = old ? old : "C";
    if (!Compiled()) {
      mWhy = "localedef could not compile de_DE.UTF-8 (are /usr/share/i18n/locales and localedef installed?)";
      return;
    }
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
      mWhy = "setlocale refused the compiled de_DE.UTF-8";
      return;
    }
    const char* point = std::localeconv()->decimal_point;
    if (std::string(point ? point : "") != ",") {
      mWhy = "de_DE.UTF-8 has no decimal comma here";
      std::setlocale(LC_ALL, mOld.c_str());
      return;
    }
    mActive = true;
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, mOld.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool Active() const { return mActive; }
  const std::string& Why() const { return mWhy; }

 private:
  // Lives to the end of the process, so that later scopes reuse the compiled locale.
  static TempFolder& Folder() {
    static TempFolder folder("cvm-locale");
    return folder;
  }
  static bool Compiled() {
    static const bool compiled = [] {
      if (Folder().Path().empty()) return false;
      const std::string command =
          "localedef -i de_DE -f UTF-8 '" + Folder().Path("de_DE.UTF-8") + "' >/dev/null 2>&1";
      // localedef may answer 1 for mere warnings; the compiled folder is what counts.
      std::system(command.c_str());
      return Folder().Exists("de_DE.UTF-8");
    }();
    return compiled;
  }

  ScopedEnv mLocPath;
  std::string mOld;
  std::string mWhy;
  bool mActive = false;
};
