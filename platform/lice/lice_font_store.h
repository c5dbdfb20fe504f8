#pragma once
// Internal to the drawing layer: the process-wide store of FreeType faces,
// found through fontconfig configurations of our own (so that the host's
// fontconfig state is left alone): one of Wine's font folder, looked in
// first, and the system's, read only when a family is not in that folder.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wdl/mutex.h"

struct LiceFontMatch {
  FT_Face face = nullptr;  // owned by the store, shared by every font object
  std::string path;
  bool embolden = false;  // fontconfig found no bold face: thicken the outlines
  bool oblique = false;   // fontconfig found no italic face: slant the outlines
};

class LiceFontStore {
 public:
  // The store, kept for as long as the caller holds it: a font's size of a
  // face must go before the face and FreeType, even when a host releases its
  // plug-in at exit, after the module's static objects are gone.
  static std::shared_ptr<LiceFontStore> Share();

  // Every FreeType call on a shared face happens under this lock.
  WDL_Mutex& Lock() { return mMutex; }
  // The best scalable face for a family and style; false when there is none.
  // Call with the lock held.
  bool Find(const char* family, bool bold, bool italic, LiceFontMatch* out);

  LiceFontStore(const LiceFontStore&) = delete;
  LiceFontStore& operator=(const LiceFontStore&) = delete;

 private:
  LiceFontStore();
  ~LiceFontStore();
  FT_Face OpenFace(const std::string& path, int index);
  // The best match in config; with familyOnly, only a face of that family.
  bool FindIn(struct _FcConfig* config, const char* family, bool bold, bool italic, bool familyOnly,
              LiceFontMatch* out);
  // Read on first use; null when it cannot be.
  struct _FcConfig* WineConfig();
  struct _FcConfig* SystemConfig();

  WDL_Mutex mMutex;
  FT_Library mLibrary = nullptr;
  struct _FcConfig* mWineConfig = nullptr;
  struct _FcConfig* mSystemConfig = nullptr;
  bool mWineConfigTried = false;
  bool mSystemConfigTried = false;
  std::map<std::string, FT_Face> mFaces;               // by file path and face index
  std::map<std::string, std::vector<FT_Byte>> mFiles;  // each face's file, read whole, by the same key
  std::map<std::string, LiceFontMatch> mMatches;       // by family and style
};
