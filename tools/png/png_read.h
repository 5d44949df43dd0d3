// Reading PNG files for the tools and tests: an 8-bit indexed image keeps its
// colour indices and its palette; any other image becomes 8-bit RGB. What the
// caller requires (a size, an indexed image) is checked before anything is
// allocated for the pixels, and no ancillary chunk may take more than 1 MB.
#pragma once

#include <array>
#include <cstddef>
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
    std::vector<std::array<uint8_t, 3>> palette; // the PLTE of an indexed image

    // Red, green, blue of pixel (x, y), through the palette when indexed.
    std::array<uint8_t, 3> rgb(uint32_t x, uint32_t y) const;
};

struct Requirements {
    bool indexed = false; // a palette image (any bit depth; read as 8 bits)
    uint32_t width = 0;   // 0: any
    uint32_t height = 0;  // 0: any
};

// On a fault returns false with a message (without the file's name).
bool decodePng(const uint8_t* data, size_t size, Image& image, std::string& error,
               const Requirements& required = {});

// On a fault returns false with a message naming the file.
bool readPng(const std::string& path, Image& image, std::string& error,
             const Requirements& required = {});

} // namespace png_read
