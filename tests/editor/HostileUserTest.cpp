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

// A PNG file of any size and kind with the given image data.
std::string Png(uint32_t width, uint32_t height, const std::string& imageData, char depth = 8,
                char colour = 6, char interlace = 0) {
  const std::string header =
      BigEndian(width) + BigEndian(height) + std::string{depth, colour, 0, 0, interlace};
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", imageData) +
         Chunk("IEND", "");
}

// A well-formed header of any size over image data that holds no image:
// only code that takes the size on trust goes wrong.
std::string PngClaiming(uint32_t width, uint32_t height) { return Png(width, height, "no pixels"); }

std::string Deflated(const std::string& bytes) {
  char deflated[64];
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  const size_t size =
      libdeflate_zlib_compress(compressor, bytes.data(), bytes.size(), deflated, sizeof(deflated));
  libdeflate_free_compressor(compressor);
  return std::string(deflated, size);
}

// One pixel, whole and valid: a filter type 0, then the pixel's bytes.
std::string OnePixelPng() { return Png(1, 1, Deflated(std::string(5, '\0'))); }
std::string OneSixteenBitGreyPixelPng() { return Png(1, 1, Deflated(std::string("\0\x7f\x7f", 3)), 16, 0); }
std::string OneInterlacedPixelPng() {
  return Png(1, 1, Deflated(std::string("\0\x7f\x7f\x7f\x7f", 5)), 8, 6, 1);
}

struct Damage {
  const char* what;
  // How wide the editor then takes the knob's image: 0 for no image, its
  // header's width for a file that fails only when it is decoded.
  int knobWidth;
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
    {"missing", 0, [](const std::filesystem::path& p, const std::string&) { std::filesystem::remove(p); }},
    {"empty", 0, [](const std::filesystem::path& p, const std::string&) { Write(p, ""); }},
    {"only the signature", 0,
     [](const std::filesystem::path& p, const std::string& s) { Write(p, s.substr(0, 8)); }},
    {"cut after its header", 72,
     [](const std::filesystem::path& p, const std::string& s) { Write(p, s.substr(0, 33)); }},
    {"cut in half", 72,
     [](const std::filesystem::path& p, const std::string& s) { Write(p, s.substr(0, s.size() / 2)); }},
    {"no PNG at all", 0,
     [](const std::filesystem::path& p, const std::string&) { Write(p, "GIF89a, or a text"); }},
    {"a folder", 0,
     [](const std::filesystem::path& p, const std::string&) {
       std::filesystem::remove(p);
       std::filesystem::create_directory(p);
     }},
    {"a PNG of another size", 1,
     [](const std::filesystem::path& p, const std::string&) { Write(p, OnePixelPng()); }},
    {"a PNG of another kind", 1,
     [](const std::filesystem::path& p, const std::string&) { Write(p, OneSixteenBitGreyPixelPng()); }},
    {"an interlaced PNG", 1,
     [](const std::filesystem::path& p, const std::string&) { Write(p, OneInterlacedPixelPng()); }},
    {"a header claiming the widest image", 0,
     [](const std::filesystem::path& p, const std::string&) { Write(p, PngClaiming(0x7FFFFFFFu, 12960)); }},
    {"a header claiming more pixels than a bitmap holds", 0,
     [](const std::filesystem::path& p, const std::string&) { Write(p, PngClaiming(100000, 100000)); }},
    // A damaged file system can make a file of any length; sparse, it costs no disk.
    {"a terabyte long", 72,
     [](const std::filesystem::path& p, const std::string& s) {
       Write(p, s);
       std::filesystem::resize_file(p, uintmax_t{1} << 40);
     }},
};

// Where the editor keeps its knob among its controls.
constexpr int kKnobIndex = 5;

// Every control's rectangle runs from its top left to its bottom right.
bool LayoutIsSound(IGraphics* graphics) {
  for (int i = 0; i < graphics->NControls(); ++i) {
    const IRECT& r = graphics->GetControl(i)->GetRECT();
    if (r.R < r.L || r.B < r.T) return false;
  }
  return true;
}

// The editor built from a copy of the bundle whose images all have the
// damage: 0 when it was laid out soundly and drawn, 1 when its layout is
// unsound, 2 when it took the knob's image at another width.
int BuildAndDrawWith(const Damage& damage) {
  TempFolder folder("cvm-damaged");
  const std::string bundle = folder.Path("CV-Murrel.vst3");
  std::filesystem::copy(CVM_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
  for (const auto& entry : std::filesystem::directory_iterator(bundle + "/Contents/Resources")) {
    if (entry.path().extension() == ".png") damage.apply(entry.path(), Read(entry.path()));
  }
  RegisterBundle(CVM_BUNDLE_IDENTIFIER, bundle.c_str());
  int result = 1;
  try {
    auto plug = std::make_unique<Murrel>();
    IGraphics* graphics = plug->GetGUI();
    if (graphics && LayoutIsSound(graphics)) {
      IControl* knob = graphics->GetControl(kKnobIndex);
      result = knob && knob->GetRECT().W() == damage.knobWidth ? 0 : 2;
      IRECT all(0, 0, kMurrelEditorWidth, kMurrelEditorHeight);
      graphics->Draw(&all);
    }
  } catch (...) {
    // Out of a host's plug-in this would end the host; here the folder goes first.
    result = 1;
  }
  return result;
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
