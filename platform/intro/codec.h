// Build-time handling of the picture resource: the palette source, indexed
// PNG files, the run-length encoder and the packed resource.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vga/dac.h"
#include "resources/picture_format.h"

namespace picture_tool {

// The picture's pixels: colour 0 and the gradient colours below.
constexpr int FIRST_INK = 146;
constexpr int LAST_INK = 205;
// Where the ink may lie: rows 2-103, columns 2-249.
constexpr int FIRST_INK_ROW = 2;
constexpr int LAST_INK_ROW = 103;
constexpr int FIRST_INK_COLUMN = 2;
constexpr int LAST_INK_COLUMN = 249;

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Palette = std::array<uint8_t, PICTURE_PALETTE_BYTES>; // red, green, blue of colour 0, ...

// 256 lines "red green blue", each 0-63; empty lines and lines starting with
// '#' are skipped.
Palette readPaletteText(const std::string& path);

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;                 // row-major colour indices
    std::vector<std::array<uint8_t, 3>> colours; // the PNG's PLTE
};

// Reads the show's picture (through platform/png): an indexed PNG of
// PICTURE_WIDTH x PICTURE_HEIGHT. The colour type and the size are checked
// from the header, before anything is allocated for the pixels; errors name
// the file.
IndexedImage readIndexedPng(const std::string& path);
// The same from the file's bytes in memory; `name` heads the messages.
IndexedImage decodeIndexedPng(const uint8_t* data, size_t size, const std::string& name);

// No text input of the picture tools comes near this (the palette is 256
// short lines).
constexpr size_t INPUT_FILE_LIMIT = 1u << 20;
void writeIndexedPng(const std::string& path, const IndexedImage& image);
// 8-bit red, green, blue per pixel, row-major.
void writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

// PLTE entries of the show palette, 8 bits per component.
std::vector<std::array<uint8_t, 3>> expandedPalette(const Palette& palette);

// Throws unless the image is the show's picture: 250 x 105, the show's
// palette as its PLTE, only colour 0 and FIRST_INK-LAST_INK, ink only in
// rows 2-103 and columns 2-249.
void checkPicture(const IndexedImage& image, const Palette& palette);

// Run-length codes the pixels as one stream (runs go on over row ends): a
// run of four or more pixels becomes RUN_ESCAPE, colour, count (count + 1
// pixels, 0 for 257); anything shorter stays single bytes. Colour 254 always
// goes in runs; a lone pixel of it cannot be coded and throws.
std::vector<uint8_t> encodeRuns(const std::vector<uint8_t>& pixels);

struct RunStatistics {
    long pixels = 0;
    long bytes = 0; // read up to the code that completes the last pixel
    long singles = 0;
    long runs = 0;
    int shortestRun = 0;         // pixels
    int longestRun = 0;          // pixels
    int rowEndsInsideRuns = 0;   // boundaries between rows that fall inside a run
    bool endsOnLastPixel = true; // the last code ends exactly on the last pixel
};
RunStatistics measureRuns(const std::vector<uint8_t>& runData, int width, int height);

// "QEX", RUN_ESCAPE, width, height (16-bit little-endian), palette, run data.
std::vector<uint8_t> packResource(const Palette& palette, const std::vector<uint8_t>& runData);

// C++ source defining PictureResource and PICTURE_RESOURCE_BYTES.
std::string resourceSource(const std::vector<uint8_t>& resource, const std::string& origin);

} // namespace picture_tool
