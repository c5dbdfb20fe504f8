// The drawing layer's own decoder of RGBA PNG files against libpng, with any
// bytes. Every chunk's checksum is made right first, so that inputs reach
// past it. What the decoder takes, libpng must read too, to the same
// premultiplied pixels; what it refuses is libpng's to read.

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/lice/lice_bitmap.h"
#include "platform/lice/lice_png_rgba.h"
#include "tests/fuzz/FuzzHost.h"

namespace {

// Larger images only make each input slow; the sizes near the decoder's own
// limit are checked by the layer's tests.
constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 20;

uint32_t ReadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Calls chunk(type, data, length) for each whole chunk after the signature.
template <class Chunk>
void ForEachChunk(std::vector<uint8_t>& file, Chunk&& chunk) {
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint64_t length = ReadBigEndian(&file[at]);
    if (at + 12 + length > file.size()) return;
    chunk(&file[at + 4], &file[at + 8], static_cast<size_t>(length));
    at += 12 + length;
  }
}

void FixChecksums(std::vector<uint8_t>& file) {
  ForEachChunk(file, [](uint8_t* type, uint8_t* data, size_t length) {
    const uint32_t crc = static_cast<uint32_t>(crc32(0, type, static_cast<uInt>(length + 4)));
    uint8_t* out = data + length;
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
  });
}

// Whether zlib inflates the image data chunks, joined, to their end.
// libdeflate takes some streams that zlib refuses (a repeat of code lengths
// running past their end, for one), as its documentation says.
bool ZlibInflates(std::vector<uint8_t>& file, size_t inflatedSize) {
  std::vector<uint8_t> stream;
  ForEachChunk(file, [&stream](const uint8_t* type, const uint8_t* data, size_t length) {
    if (std::memcmp(type, "IDAT", 4) == 0) stream.insert(stream.end(), data, data + length);
  });
  std::vector<uint8_t> out(inflatedSize + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = stream.data();
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return result == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  FixChecksums(file);
  if (file.size() >= 24 && uint64_t{ReadBigEndian(&file[16])} * ReadBigEndian(&file[20]) > kMaxFuzzPixels)
    return 0;
  std::vector<uint8_t> worked = file;
  std::unique_ptr<LICE_IBitmap> ours(LiceDecodeRgbaPng(worked.data(), worked.size()));
  if (!ours) return 0;

  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  CVM_FUZZ_CHECK(png_image_begin_read_from_memory(&image, file.data(), file.size()));
  image.format = PNG_FORMAT_BGRA;
  CVM_FUZZ_CHECK(image.width == static_cast<png_uint_32>(ours->getWidth()) &&
                 image.height == static_cast<png_uint_32>(ours->getHeight()));
  std::vector<LICE_pixel> theirs(size_t{image.width} * image.height);
  const bool read = png_image_finish_read(&image, nullptr, theirs.data(), 0, nullptr);
  png_image_free(&image);
  if (!read && !ZlibInflates(file, (size_t{image.width} * 4 + 1) * image.height)) return 0;
  CVM_FUZZ_CHECK(read);
  for (int y = 0; y < ours->getHeight(); ++y) {
    const LICE_pixel* row = ours->getBits() + static_cast<size_t>(y) * ours->getRowSpan();
    for (int x = 0; x < ours->getWidth(); ++x) {
      const LICE_pixel p = theirs[static_cast<size_t>(y) * image.width + x];
      CVM_FUZZ_CHECK(row[x] == LICE_PremultiplyRGBA(LICE_GETR(p), LICE_GETG(p), LICE_GETB(p), LICE_GETA(p)));
    }
  }
  return 0;
}
