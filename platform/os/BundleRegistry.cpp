#include "platform/os/BundleRegistry.h"

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, std::string>& Registry() {
  static std::map<std::string, std::string> bundles;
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
  Registry().erase(identifier);
}

bool FindBundlePath(const char* identifier, WDL_String* path) {
  if (!identifier || !path) return false;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find(identifier);
  if (found == Registry().end()) return false;
  path->Set(found->second.c_str());
  return true;
}
