#include "platform/iplug/IBitmapCache.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/lice/lice_bitmap.h"

namespace {

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<int, std::unique_ptr<LICE_IBitmap>>& Cache() {
  static std::map<int, std::unique_ptr<LICE_IBitmap>> images;
  return images;
}

}  // namespace

LICE_IBitmap* IBitmapCache::Find(int id) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto found = Cache().find(id);
  return found == Cache().end() ? nullptr : found->second.get();
}

LICE_IBitmap* IBitmapCache::Add(int id, LICE_IBitmap* image) {
  std::unique_ptr<LICE_IBitmap> owned(image);
  std::lock_guard<std::mutex> lock(CacheMutex());
  std::unique_ptr<LICE_IBitmap>& slot = Cache()[id];
  if (!slot) slot = std::move(owned);
  return slot.get();
}
