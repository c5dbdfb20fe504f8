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

// Looked up by the caller's own string: forgetting a bundle needs no memory.
std::map<std::string, std::string, std::less<>>& Registry() {
  static std::map<std::string, std::string, std::less<>> bundles;
  return bundles;
}

}  // namespace

void RegisterBundle(const char* identifier, const char* path) {
  if (!identifier || !path) return;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry()[identifier] = path;
}

void UnregisterBundle(const char* identifier) {
  if (!identifier) return;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find(identifier);
  if (found != Registry().end()) Registry().erase(found);
}

bool FindBundlePath(const char* identifier, WDL_String* path) {
  if (!identifier || !path) return false;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find(identifier);
  if (found == Registry().end()) return false;
  path->Set(found->second.c_str());
  return true;
}
