// Reading PNG files for the tools and tests: an indexed file keeps its colour
// indices (one byte a pixel, whatever its bit depth) and its palette; any
// other file becomes 8-bit RGB. A caller that knows what the file must be
// says so (Expected): the header is checked against it before anything is
// allocated for the pixels, so a header that claims a huge picture costs
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace png_read {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;   // as stored in the file
    int colourType = 0; // as stored in the file (PNG_COLOR_TYPE_...)
    bool indexed = false;
    std::vector<uint8_t> pixels;                 // indexed: one index a pixel; else RGB
    std::vector<std::array<uint8_t, 3>> palette; // the PLTE of an indexed file

    // Red, green, blue of pixel (x, y), through the palette when indexed.
    std::array<uint8_t, 3> rgb(uint32_t x, uint32_t y) const;
};

// What the file must be: this size, and indexed when `indexed` is set.
struct Expected {
    uint32_t width;
    uint32_t height;
    bool indexed;
};

// On a fault returns false with a message naming the file (and, for a file
// that is not as expected, what it is).
bool readPng(const std::string& path, Image& image, std::string& error,
             const Expected* expected = nullptr);

// The same for a file's bytes in memory; `name` is the file the messages name.
bool decodePng(const uint8_t* data, size_t size, const std::string& name, Image& image,
               std::string& error, const Expected* expected = nullptr);

} // namespace png_read
