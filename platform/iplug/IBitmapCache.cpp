#include "platform/iplug/IBitmapCache.h"

#include <pthread.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/lice/lice_bitmap.h"

namespace {

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

using Images = std::map<int, std::unique_ptr<LICE_IBitmap>>;

const std::shared_ptr<Images>& Stored() {
  static const std::shared_ptr<Images> images = std::make_shared<Images>();
  return images;
}

Images& Cache() { return *Stored(); }

// Stored and not yet handed to a decoding.
std::vector<LICE_IBitmap*>& Undecoded() {
  static std::vector<LICE_IBitmap*> images;
  return images;
}

long long PixelCount(LICE_IBitmap* image) {
  return static_cast<long long>(image->getWidth()) * image->getHeight();
}

}  // namespace

std::shared_ptr<void> IBitmapCache::Keep() { return Stored(); }

LICE_IBitmap* IBitmapCache::Find(int id) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto found = Cache().find(id);
  return found == Cache().end() ? nullptr : found->second.get();
}

LICE_IBitmap* IBitmapCache::Add(int id, LICE_IBitmap* image) {
  std::unique_ptr<LICE_IBitmap> owned(image);
  std::lock_guard<std::mutex> lock(CacheMutex());
  std::unique_ptr<LICE_IBitmap>& slot = Cache()[id];
  if (!slot) {
    slot = std::move(owned);
    Undecoded().push_back(slot.get());
  }
  return slot.get();
}

IBitmapCache::Decoding::Decoding() {
  std::vector<LICE_IBitmap*> images;
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    images.swap(Undecoded());
  }
  // Sizes are known before the pixels; the largest takes longest.
  std::sort(images.begin(), images.end(),
            [](LICE_IBitmap* a, LICE_IBitmap* b) { return PixelCount(a) > PixelCount(b); });
  mImages = std::move(images);
  // Stored images are never removed, so each stays while a thread reads it.
  const size_t threads = std::min(mImages.size(), kThreads);
  for (size_t i = 0; i < threads; ++i) {
    try {
      mThreads.emplace_back([this] {
        pthread_setname_np(pthread_self(), IBitmapCache::kDecodingThreadName);
        DecodeInTurn();
      });
    } catch (const std::system_error&) {
      break;  // no thread to be had: those there are, or the caller, decode the rest
    } catch (const std::bad_alloc&) {
      break;  // nor memory for one (a thread that runs already must not be dropped)
    }
  }
  if (mThreads.empty()) {
    try {
      DecodeInTurn();
    } catch (const std::bad_alloc&) {
      // The rest decode when they are first drawn.
    }
  }
}

void IBitmapCache::Decoding::DecodeInTurn() {
  for (size_t i = mNext++; i < mImages.size(); i = mNext++) mImages[i]->getBits();
}

IBitmapCache::Decoding::~Decoding() {
  for (std::thread& thread : mThreads) thread.join();
}
