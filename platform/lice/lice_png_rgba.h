#pragma once
// Internal to the drawing layer: whole-file decoding of the PNG files that
// the editor's images are (8-bit RGBA, not interlaced, no colour-space or
// transparency chunk). libpng inflates a file row by row, which for a narrow
// strip such as the knob's (72 pixels, 288 bytes a row) keeps zlib off its
// fast path nearly all the time; here every image data chunk is inflated in
// one call of libdeflate and the rows are then unfiltered in place.

#include <cstddef>
#include <cstdint>

#include "platform/lice/lice.h"

// A new bitmap of the file's bytes (premultiplied, as LICE_LoadPNG gives
// them). Null for any file outside that case or not exactly well-formed (a
// checksum, a size or a filter type wrong): libpng then reads the file and
// reports what is wrong. The bytes are worked on in place (the image data
// are moved together, no copy of them made) and are no longer the file's.
LICE_IBitmap* LiceDecodeRgbaPng(uint8_t* file, size_t size);
