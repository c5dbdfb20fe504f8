#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include "platform/lice/lice_font_store.h"

namespace {
// Debian's fonts-wine puts Wine's Tahoma, the editor's font, here, outside
// fontconfig's default folders.
constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";

// fontconfig keeps caches for the life of the process and frees them only in
// FcFini, which a plug-in must not call (the host shares the library). When
// a host unloads us and nothing else uses fontconfig, it would be unloaded
// with us and those caches lost at every unload; keep it loaded instead.
void KeepFontconfigLoaded() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&FcInitLoadConfigAndFonts), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

LiceFontStore& LiceFontStore::Get() {
  static LiceFontStore store;
  return store;
}

LiceFontStore::LiceFontStore() {
  KeepFontconfigLoaded();
  if (FT_Init_FreeType(&mLibrary) != 0) mLibrary = nullptr;
  mConfig = FcInitLoadConfigAndFonts();
  if (mConfig) FcConfigAppFontAddDir(mConfig, reinterpret_cast<const FcChar8*>(kWineFontFolder));
}

LiceFontStore::~LiceFontStore() {
  for (auto& entry : mFaces) FT_Done_Face(entry.second);
  if (mLibrary) FT_Done_FreeType(mLibrary);
  if (mConfig) FcConfigDestroy(mConfig);
}

FT_Face LiceFontStore::OpenFace(const std::string& path, int index) {
  const std::string key = path + "#" + std::to_string(index);
  auto found = mFaces.find(key);
  if (found != mFaces.end()) return found->second;
  FT_Face face = nullptr;
  if (!mLibrary || FT_New_Face(mLibrary, path.c_str(), index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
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
  if (!mConfig) return false;

  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  if (family && *family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(mConfig, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Sorted rather than the single best match: the best may be a bitmap font
  // (Wine's folder holds some), which we skip for the next scalable one.
  FcFontSet* fonts = FcFontSort(mConfig, pattern, FcTrue, nullptr, &result);
  bool found = false;
  for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
    FcPattern* font = FcFontRenderPrepare(mConfig, pattern, fonts->fonts[i]);
    if (!font) continue;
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
    FcPatternDestroy(font);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcPatternDestroy(pattern);
  if (found) mMatches[key] = *out;
  return found;
}
