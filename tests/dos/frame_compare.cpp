// dos-frame-compare EXPECTED.png ACTUAL.png: exit 0 when both are 8-bit
// indexed images of the same size with the same index at every pixel and the
// same 256 palette colours; otherwise prints the first differences, exit 1.
// Exit 2 for a file that cannot be read as such an image.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/png/png_read.h"

namespace {

bool readIndexed(const char* path, png_read::Image& image) {
    std::string error;
    if (!png_read::readPng(path, image, error) || !image.indexed || image.bitDepth != 8 ||
        image.palette.empty()) {
        std::fprintf(stderr, "dos-frame-compare: %s is not an 8-bit indexed PNG%s%s\n", path,
                     error.empty() ? "" : ": ", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dos-frame-compare EXPECTED.png ACTUAL.png\n");
        return 2;
    }
    png_read::Image expected;
    png_read::Image actual;
    if (!readIndexed(argv[1], expected) || !readIndexed(argv[2], actual)) {
        return 2;
    }
    if (expected.width != actual.width || expected.height != actual.height) {
        std::printf("size differs: expected %ux%u, actual %ux%u\n", expected.width, expected.height,
                    actual.width, actual.height);
        return 1;
    }
    int differences = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] != actual.pixels[i]) {
            if (++differences <= 10) {
                std::printf("pixel (%zu, %zu): expected index %u, actual %u\n", i % expected.width,
                            i / expected.width, expected.pixels[i], actual.pixels[i]);
            }
        }
    }
    if (differences > 10) {
        std::printf("... %d pixels differ\n", differences);
    }
    // Every one of the 256 colours counts, drawn with or not.
    for (size_t c = 0; c < 256; ++c) {
        const std::array<uint8_t, 3> none{0, 0, 0};
        const auto e = c < expected.palette.size() ? expected.palette[c] : none;
        const auto a = c < actual.palette.size() ? actual.palette[c] : none;
        if (e != a) {
            if (++differences <= 20) {
                std::printf("colour %zu: expected (%u, %u, %u), actual (%u, %u, %u)\n", c, e[0],
                            e[1], e[2], a[0], a[1], a[2]);
            }
        }
    }
    return differences == 0 ? 0 : 1;
}
