/*
 * Brings PPM bytes, PNG files and recorded frames into one form, rows of 3-byte RGB pixels, so
 * that pictures from different sources can be compared byte by byte. A recorded frame first
 * becomes colour indices and then passes through its own DAC. compareRows then looks for the
 * source picture inside a rectangle of a larger shot, and litOutside counts what is lit around
 * that rectangle.
 */
#include "support/image.h"

#include <cstdio>
#include <cstring>

#include "platform/png/png_read.h"
#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"

namespace testing_support {

// Writes to `image` only when the header and the pixel bytes are complete; bytes after the pixels
// are ignored. %n stores how many characters were read and does not count in sscanf's result, so a
// full match gives 3.
bool parsePpm(const std::string& bytes, Image& image) {
    int w = 0, h = 0, maxval = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &used) != 3 || maxval != 255) {
        return false;
    }
    // For "P6\n2 1\n255\n" `used` is 10, so the pixels start at 11 and the string needs at least
    // 11 + 2 * 1 * 3 = 17 bytes.
    const size_t start = static_cast<size_t>(used) + 1; // one whitespace byte
    if (bytes.size() < start + size_t(w) * h * 3) {
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgb.assign(bytes.begin() + start, bytes.begin() + start + size_t(w) * h * 3);
    return true;
}

void writePpm(const std::string& path, const Image& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return;
    }
    // The single newline after 255 is the one whitespace byte that parsePpm skips before the
    // pixels.
    std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
    std::fwrite(image.rgb.data(), 1, image.rgb.size(), f);
    std::fclose(f);
}

Image readPng(const std::string& path) {
    Image image;
    png_read::Image png;
    std::string error;
    if (!png_read::readPng(path, png, error)) {
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(size_t(image.width) * image.height * 3);
    for (uint32_t y = 0; y < png.height; ++y) {
        for (uint32_t x = 0; x < png.width; ++x) {
            const auto colour = png.rgb(x, y);
            std::memcpy(image.rgb.data() + (size_t(y) * png.width + x) * 3, colour.data(), 3);
        }
    }
    return image;
}

// In mode 13h the screen already holds one colour index per pixel. Otherwise it holds text cells,
// which must be drawn into indices before the DAC can be applied.
Image frameImage(const testing_support::Frame& frame) {
    Image image;
    std::vector<uint8_t> indices;
    if (frame.mode == 0x13) {
        image.width = 320;
        image.height = 200;
        indices = frame.screen;
    } else {
        // One object serves every call, so calls must not overlap. Only the mode, text and DAC are
        // refreshed for each frame.
        static vga::State state;
        state.mode = frame.mode;
        std::memcpy(state.text, frame.screen.data(), sizeof state.text);
        std::memcpy(state.dac, frame.dac.data(), sizeof state.dac);
        image.width = vga::TEXT_PIXEL_WIDTH;
        image.height = vga::TEXT_PIXEL_HEIGHT;
        indices.resize(size_t(image.width) * image.height);
        vga::renderTextScreen(state, indices.data());
    }
    const vga::DacColours colours = vga::expandDac(frame.dac.data());
    image.rgb.resize(indices.size() * 3);
    for (size_t i = 0; i < indices.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            image.rgb[i * 3 + c] = colours[indices[i]][c];
        }
    }
    return image;
}

int compareRows(const Image& shot, const vga::Rect& where, const Image& source,
                const std::vector<int>& rows, std::string& firstMismatch) {
    int differing = 0;
    for (int row : rows) {
        // The centre of a source row in whole numbers: with 200 rows shown 400 high, row 0 gives 1
        // * 400 / 400 = 1 and row 199 gives 399. The result stays below where.h, but at() checks
        // no range, so the rectangle must lie within the shot.
        const int y =
            where.y + static_cast<int>((2 * row + 1) * int64_t{where.h} / (2 * source.height));
        for (int column = 0; column < source.width; ++column) {
            const int x = where.x + static_cast<int>((2 * column + 1) * int64_t{where.w} /
                                                     (2 * source.width));
            const uint8_t* want = source.at(column, row);
            const uint8_t* got = shot.at(x, y);
            if (std::memcmp(want, got, 3) != 0) {
                // Only the first difference is put into words; `firstMismatch` keeps its old
                // content when the rows agree.
                if (differing == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "row %d column %d (shot %d,%d): want %02x%02x%02x got "
                                  "%02x%02x%02x",
                                  row, column, x, y, want[0], want[1], want[2], got[0], got[1],
                                  got[2]);
                    firstMismatch = text;
                }
                ++differing;
            }
        }
    }
    return differing;
}

int litOutside(const Image& shot, const vga::Rect& where) {
    int lit = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // The right and bottom edges are exclusive: a rectangle at x 10 with width 5 covers
            // columns 10 to 14.
            const bool inside =
                x >= where.x && x < where.x + where.w && y >= where.y && y < where.y + where.h;
            const uint8_t* p = shot.at(x, y);
            if (!inside && (p[0] | p[1] | p[2]) != 0) {
                ++lit;
            }
        }
    }
    return lit;
}

} // namespace testing_support
