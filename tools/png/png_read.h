// Reading PNG files for the tools and tests: an 8-bit indexed file keeps its
// colour indices and its palette; any other file becomes 8-bit RGB.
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

// On a fault returns false with a message naming the file.
bool readPng(const std::string& path, Image& image, std::string& error);

} // namespace png_read
