#include "platform/vst3/moduleentry.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/os/BundleRegistry.h"

namespace {

int gEntryCount = 0;

// The .so lies in <name>.vst3/Contents/<arch>-linux/, so the bundle folder
// is three levels above the file. dladdr of our own code names the file that
// was really loaded, whatever handle the host passed. Only its folder is
// resolved: a library that is a link to a file elsewhere still belongs to the
// bundle the host found it in.
std::string FindOwnBundlePath() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&FindOwnBundlePath), &info) == 0 || !info.dli_fname) return {};
  const std::string file(info.dli_fname);
  const std::string::size_type fileSlash = file.rfind('/');
  const std::string folder = fileSlash == std::string::npos ? "." : file.substr(0, fileSlash ? fileSlash : 1);
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return {};
  std::string path(resolved);
  for (int level = 0; level < 2; ++level) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    path.erase(slash);
  }
  return path;
}

}  // namespace

bool ModuleEntry(void* /*sharedLibraryHandle*/) {
  if (++gEntryCount > 1) return true;
  // An exception must not travel into the host: without memory the entry fails.
  try {
    const std::string bundlePath = FindOwnBundlePath();
    if (!bundlePath.empty()) RegisterBundle(CVM_BUNDLE_IDENTIFIER, bundlePath.c_str());
    if (InitModule()) return true;
  } catch (const std::bad_alloc&) {
  }
  // A failed entry leaves nothing for a ModuleExit to balance.
  UnregisterBundle(CVM_BUNDLE_IDENTIFIER);
  gEntryCount = 0;
  return false;
}

bool ModuleExit() {
  if (gEntryCount <= 0) return false;
  if (gEntryCount > 1) {
    --gEntryCount;
    return true;
  }
  if (!DeinitModule()) return false;
  gEntryCount = 0;
  UnregisterBundle(CVM_BUNDLE_IDENTIFIER);
  return true;
}
