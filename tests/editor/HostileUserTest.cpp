// What a damaged or odd installation does to the editor: its images broken
// in every way a file can be. The editor may draw less, but it must be
// built, laid out and drawn without a crash.

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/iplug/IControl.h"
#include "platform/iplug/IGraphics.h"
#include "platform/os/BundleRegistry.h"
#include "plugin/Murrel.h"
#include "plugin/MurrelEditor.h"
#include "tests/support/TempFolder.h"

namespace {

std::string BigEndian(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string Chunk(const char* type, const std::string& data) {
  const std::string typed = std::string(type, 4) + data;
  return BigEndian(static_cast<uint32_t>(data.size())) + typed +
         BigEndian(static_cast<uint32_t>(libdeflate_crc32(0, typed.data(), typed.size())));
}

// An 8-bit RGBA PNG file of any size with the given image data.
std::string Png(uint32_t width, uint32_t height, const std::string& imageData) {
  const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", imageData) +
         Chunk("IEND", "");
}

// A well-formed header of any size over image data that holds no image:
// only code that takes the size on trust goes wrong.
std::string PngClaiming(uint32_t width, uint32_t height) { return Png(width, height, "no pixels"); }

// One transparent pixel, whole and valid.
std::string OnePixelPng() {
  const char row[5] = {0, 0, 0, 0, 0};  // filter type 0, then RGBA
  char deflated[64];
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  const size_t size = libdeflate_zlib_compress(compressor, row, sizeof(row), deflated, sizeof(deflated));
  libdeflate_free_compressor(compressor);
  return Png(1, 1, std::string(deflated, size));
}

struct Damage {
  const char* what;
  // Damages the image file at path; the real image's bytes are given.
  void (*apply)(const std::filesystem::path& path, const std::string& image);
};

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const Damage kDamages[] = {
    {"missing", [](const std::filesystem::path& p, const std::string&) { std::filesystem::remove(p); }},
    {"empty", [](const std::filesystem::path& p, const std::string&) { Write(p, ""); }},
    {"only the signature", [](const std::filesystem::path& p, const std::string& s) { Write(p, s.substr(0, 8)); }},
    {"cut after its header", [](const std::filesystem::path& p, const std::string& s) { Write(p, s.substr(0, 33)); }},
    {"cut in half", [](const std::filesystem::path& p, const std::string& s) { Write(p, s.substr(0, s.size() / 2)); }},
    {"no PNG at all", [](const std::filesystem::path& p, const std::string&) { Write(p, "GIF89a, or a text"); }},
    {"a folder", [](const std::filesystem::path& p, const std::string&) {
       std::filesystem::remove(p);
       std::filesystem::create_directory(p);
     }},
    {"a PNG of another size", [](const std::filesystem::path& p, const std::string&) {
       Write(p, OnePixelPng());
     }},
    {"a header claiming the widest image", [](const std::filesystem::path& p, const std::string&) {
       Write(p, PngClaiming(0x7FFFFFFFu, 12960));
     }},
    {"a header claiming more pixels than a bitmap holds", [](const std::filesystem::path& p, const std::string&) {
       Write(p, PngClaiming(100000, 100000));
     }},
    // A damaged file system can make a file of any length; sparse, it costs no disk.
    {"a terabyte long", [](const std::filesystem::path& p, const std::string& s) {
       Write(p, s);
       std::filesystem::resize_file(p, uintmax_t{1} << 40);
     }},
};

// Every control's rectangle runs from its top left to its bottom right.
bool LayoutIsSound(IGraphics* graphics) {
  for (int i = 0; i < graphics->NControls(); ++i) {
    const IRECT& r = graphics->GetControl(i)->GetRECT();
    if (r.R < r.L || r.B < r.T) return false;
  }
  return true;
}

// The editor built from a copy of the bundle whose images all have the
// damage: 0 when it was laid out soundly and drawn, else 1.
int BuildAndDrawWith(const Damage& damage) {
  TempFolder folder("cvm-damaged");
  const std::string bundle = folder.Path("CV-Murrel.vst3");
  std::filesystem::copy(CVM_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
  for (const auto& entry : std::filesystem::directory_iterator(bundle + "/Contents/Resources")) {
    if (entry.path().extension() == ".png") damage.apply(entry.path(), Read(entry.path()));
  }
  RegisterBundle(CVM_BUNDLE_IDENTIFIER, bundle.c_str());
  bool sound = false;
  try {
    auto plug = std::make_unique<Murrel>();
    IGraphics* graphics = plug->GetGUI();
    sound = graphics && LayoutIsSound(graphics);
    IRECT all(0, 0, kMurrelEditorWidth, kMurrelEditorHeight);
    if (graphics) graphics->Draw(&all);
  } catch (...) {
    // Out of a host's plug-in this would end the host; here the folder goes first.
    sound = false;
  }
  return sound ? 0 : 1;
}

}  // namespace

TEST(DamagedImagesTest, EditorIsBuiltAndDrawnWhateverIsWrongWithItsImages) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each in a process of its own: the image cache lives as long as the
  // process, and only a fresh one reads the damaged files.
  for (const Damage& damage : kDamages) {
    EXPECT_EXIT(std::exit(BuildAndDrawWith(damage)), ::testing::ExitedWithCode(0), "") << damage.what;
  }
}
