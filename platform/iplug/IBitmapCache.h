#pragma once
// The process-wide store of the editor's images, by bitmap identifier: an
// image is read from the bundle once and shared by every editor of the
// process until it ends.

class LICE_IBitmap;

class IBitmapCache {
 public:
  IBitmapCache() = delete;

  // The image stored under id, or null.
  static LICE_IBitmap* Find(int id);
  // Stores image under id and answers what id holds afterwards: when another
  // editor stored one first, that one, and image is deleted.
  static LICE_IBitmap* Add(int id, LICE_IBitmap* image);
};
