#include "platform/os/BundleRegistry.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Set once the registry is destroyed at exit: a host's own clean-up may
// still call ModuleExit after that, and finds nothing left to forget.
bool gRegistryGone = false;

// Looked up by the caller's own string: forgetting a bundle needs no memory.
struct Bundles {
  ~Bundles() { gRegistryGone = true; }
  std::map<std::string, std::string, std::less<>> paths;
};

std::map<std::string, std::string, std::less<>>& Registry() {
  static Bundles bundles;
  return bundles.paths;
}

}  // namespace

void RegisterBundle(const char* identifier, const char* path) {
  if (!identifier || !path || gRegistryGone) return;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry()[identifier] = path;
}

void UnregisterBundle(const char* identifier) {
  if (!identifier || gRegistryGone) return;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find(identifier);
  if (found != Registry().end()) Registry().erase(found);
}

bool FindBundlePath(const char* identifier, WDL_String* path) {
  if (!identifier || !path || gRegistryGone) return false;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find(identifier);
  if (found == Registry().end()) return false;
  path->Set(found->second.c_str());
  return true;
}
