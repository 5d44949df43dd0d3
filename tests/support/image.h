// RGB images for the tests: the show's frames as a person sees them, and
// screenshots and decoded video frames to check against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga/picture_rect.h"
#include "support/capture.h"

namespace testing_support {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // row-major, 3 bytes a pixel
    const uint8_t* at(int x, int y) const { return rgb.data() + (y * width + x) * 3; }
};

// A binary PPM (P6, maxval 255), as `import ... ppm:-` or ffmpeg writes it.
bool parsePpm(const std::string& bytes, Image& image);
void writePpm(const std::string& path, const Image& image);
Image readPng(const std::string& path); // width 0 when unreadable

// A recorded frame through its DAC: 320 x 200, or 720 x 400 for text mode.
Image frameImage(const testing_support::Frame& frame);

// Compares the source pixels of the given rows with the picture shown in
// the rectangle of shot, sampling each source pixel at its centre. Returns
// the number of differing pixels; the first difference in firstMismatch.
int compareRows(const Image& shot, const vga::Rect& where, const Image& source,
                const std::vector<int>& rows, std::string& firstMismatch);

// Pixels outside the rectangle that are not black.
int litOutside(const Image& shot, const vga::Rect& where);

} // namespace testing_support
