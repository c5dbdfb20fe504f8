#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_MODULE_H
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "platform/lice/lice_file.h"
#include "platform/lice/lice_font_store.h"

namespace {
// Debian's fonts-wine puts Wine's Tahoma, the editor's font, here, outside
// fontconfig's default folders.
// A configuration of that folder alone, with the user's and the system's
// font caches, so that its fonts are read from a cache once one exists.
constexpr const char kWineConfig[] =
    "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
    "<fontconfig><dir>/usr/share/wine/fonts</dir>"
    "<cachedir prefix=\"xdg\">fontconfig</cachedir><cachedir>/var/cache/fontconfig</cachedir></fontconfig>";

// What the editor's TrueType texts are read, hinted and drawn with.
constexpr const char* kNeededModules[] = {"sfnt", "truetype", "autofitter", "smooth"};

// fontconfig keeps caches for the life of the process and frees them only in
// FcFini, which a plug-in must not call (the host shares the library). When
// a host unloads us and nothing else uses fontconfig, it would be unloaded
// with us and those caches lost at every unload; keep it loaded instead.
void KeepFontconfigLoaded() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&FcInitLoadConfigAndFonts), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// Far larger than any font file.
constexpr size_t kMaxFontBytes = size_t{1} << 30;

// A configuration read while the process can open no file lacks its fonts,
// and would be kept so for good: it is read later, as when memory runs out.
void ThrowUnlessFilesOpen() {
  const int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && LiceMayOpenLater(errno)) throw std::bad_alloc();
  if (fd >= 0) close(fd);
}

}  // namespace

std::shared_ptr<LiceFontStore> LiceFontStore::Share() {
  static const std::shared_ptr<LiceFontStore> store(new LiceFontStore(), [](LiceFontStore* s) { delete s; });
  return store;
}

LiceFontStore::LiceFontStore() {
  KeepFontconfigLoaded();
  // Without memory the store is not made, and the next call makes it again:
  // one without FreeType would keep texts missing for good. FreeType fails to
  // start only for want of memory (its error then need not say so), and may
  // start without some of its modules instead.
  if (FT_Init_FreeType(&mLibrary) != 0) throw std::bad_alloc();
  for (const char* module : kNeededModules) {
    if (!FT_Get_Module(mLibrary, module)) {
      FT_Done_FreeType(mLibrary);
      throw std::bad_alloc();
    }
  }
}

LiceFontStore::~LiceFontStore() {
  for (auto& entry : mFaces) FT_Done_Face(entry.second);
  if (mLibrary) FT_Done_FreeType(mLibrary);
  if (mWineConfig) FcConfigDestroy(mWineConfig);
  if (mSystemConfig) FcConfigDestroy(mSystemConfig);
}

FcConfig* LiceFontStore::WineConfig() {
  if (!mWineConfigTried) {
    ThrowUnlessFilesOpen();
    mWineConfigTried = true;
    mWineConfig = FcConfigCreate();
    if (mWineConfig &&
        (!FcConfigParseAndLoadFromMemory(mWineConfig, reinterpret_cast<const FcChar8*>(kWineConfig), FcFalse) ||
         !FcConfigBuildFonts(mWineConfig))) {
      FcConfigDestroy(mWineConfig);
      mWineConfig = nullptr;
    }
  }
  return mWineConfig;
}

FcConfig* LiceFontStore::SystemConfig() {
  if (!mSystemConfig && !mSystemConfigTried) {
    ThrowUnlessFilesOpen();
    mSystemConfigTried = true;
    mSystemConfig = FcInitLoadConfigAndFonts();
  }
  return mSystemConfig;
}

FT_Face LiceFontStore::OpenFace(const std::string& path, int index) {
  const std::string key = path + "#" + std::to_string(index);
  auto found = mFaces.find(key);
  if (found != mFaces.end()) return found->second;
  // Read whole rather than mapped by FreeType: a file that someone
  // overwrites in place while it is mapped ends the host with SIGBUS.
  std::vector<FT_Byte> bytes;
  bool mayOpenLater = false;
  // A face not read for want of memory or descriptors is no missing face:
  // the next font would be taken for good. Callers try again when memory runs out.
  if (!LiceReadWholeFile(path.c_str(), kMaxFontBytes, &bytes, &mayOpenLater) && mayOpenLater) throw std::bad_alloc();
  FT_Face face = nullptr;
  if (!mLibrary || bytes.empty()) return nullptr;
  const FT_Error error = FT_New_Memory_Face(mLibrary, bytes.data(), static_cast<FT_Long>(bytes.size()), index, &face);
  if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
  if (error != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  // The face reads from these bytes for as long as it lives; moving keeps them in place.
  mFiles[key] = std::move(bytes);
  mFaces[key] = face;
  return face;
}

bool LiceFontStore::Find(const char* family, bool bold, bool italic, LiceFontMatch* out) {
  const std::string key = std::string(family ? family : "") + (bold ? "|b" : "|") + (italic ? "i" : "");
  auto cached = mMatches.find(key);
  if (cached != mMatches.end()) {
    *out = cached->second;
    return true;
  }
  // Wine's folder first, for the family itself: the editor's Tahoma is there,
  // and reading the system's whole configuration would cost every load of
  // the plug-in several milliseconds. Anything else is matched against it.
  const bool hasFamily = family && *family;
  const bool found = (hasFamily && FindIn(WineConfig(), family, bold, italic, true, out)) ||
                     FindIn(SystemConfig(), family, bold, italic, false, out);
  if (found) mMatches[key] = *out;
  return found;
}

namespace {

bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  }
  return false;
}

}  // namespace

bool LiceFontStore::FindIn(FcConfig* config, const char* family, bool bold, bool italic, bool familyOnly,
                           LiceFontMatch* out) {
  if (!config) return false;
  // Freed however the search ends: opening the face throws when memory runs out.
  std::unique_ptr<FcPattern, void (*)(FcPattern*)> owned(FcPatternCreate(), FcPatternDestroy);
  FcPattern* pattern = owned.get();
  if (!pattern) return false;
  if (family && *family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Sorted rather than the single best match: the best may be a bitmap font
  // (Wine's folder holds some), which we skip for the next scalable one.
  std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> fonts(FcFontSort(config, pattern, FcTrue, nullptr, &result),
                                                         FcFontSetDestroy);
  bool found = false;
  for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
    std::unique_ptr<FcPattern, void (*)(FcPattern*)> prepared(
        FcFontRenderPrepare(config, pattern, fonts->fonts[i]), FcPatternDestroy);
    FcPattern* font = prepared.get();
    if (!font || (familyOnly && !HasFamily(font, family))) continue;
    FcChar8* file = nullptr;
    int index = 0, slant = FC_SLANT_ROMAN;
    FcBool scalable = FcFalse, embolden = FcFalse;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
      const std::string path = reinterpret_cast<const char*>(file);
      FT_Face face = OpenFace(path, index);
      if (face) {
        out->face = face;
        out->path = path;
        out->embolden = embolden == FcTrue;
        out->oblique = italic && slant == FC_SLANT_ROMAN;
        found = true;
      }
    }
  }
  return found;
}
