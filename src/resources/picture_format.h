// The picture resource's format, shared by the engine's decoder and the tool
// that packs the resource: an 8-byte header, the show's palette and the
// run-length coded 250 x 105 picture.
//
// Layout: "QEX", escape byte, width and height (16-bit little-endian), 768
// palette bytes, run data. A run is RUN_ESCAPE, colour, count: count + 1
// pixels (LONGEST_RUN for a count of 0); any other byte is one pixel. Codes
// run on over row ends.
#pragma once

#include <cstdint>

constexpr uint16_t PICTURE_WIDTH = 250;
constexpr uint16_t PICTURE_HEIGHT = 105;
constexpr uint8_t RUN_ESCAPE = 0xFE;
constexpr uint16_t LONGEST_RUN = 257; // a count byte of 0
constexpr uint16_t PICTURE_PALETTE_OFFSET = 8;
constexpr uint16_t PICTURE_PALETTE_BYTES = 768;
constexpr uint16_t PICTURE_RUN_DATA_OFFSET = PICTURE_PALETTE_OFFSET + PICTURE_PALETTE_BYTES;
