#pragma once
// The process-wide store of the editor's images, by bitmap identifier: an
// image is read from the bundle once and shared by every editor of the
// process until it ends.

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

class LICE_IBitmap;

class IBitmapCache {
 public:
  IBitmapCache() = delete;

  // The image stored under id, or null.
  static LICE_IBitmap* Find(int id);
  // Stores image under id and answers what id holds afterwards: when another
  // editor stored one first, that one, and image is deleted.
  static LICE_IBitmap* Add(int id, LICE_IBitmap* image);
  // Every stored image stays for as long as the answer is held, even past
  // the module's static objects: a host may still draw an open editor at exit.
  static std::shared_ptr<void> Keep();

  // Decodes the images stored since the last decoding began on two threads
  // of its own, the largest first, while its owner goes on (an editor makes
  // its window meanwhile): one image (the knob's strip) takes longer than
  // all the others, and more threads would only slow the owner. Using an
  // image that a thread is still at work on waits for its pixels.
  // Destroying it joins every thread.
  // What the decoding threads are called (for debuggers, and for tests).
  static constexpr const char* kDecodingThreadName = "CVM images";
  class Decoding {
   public:
    Decoding();
    ~Decoding();
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;

   private:
    static constexpr size_t kThreads = 2;
    // Each thread takes the next image not taken yet.
    void DecodeInTurn();

    std::vector<LICE_IBitmap*> mImages;
    std::atomic<size_t> mNext{0};
    std::vector<std::thread> mThreads;
  };
};
