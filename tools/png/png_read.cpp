/*
 * Loads a PNG file through libpng into an Image that holds either one palette index per byte or
 * three bytes of red, green and blue. readPng owns the file handle, the row pointers and the
 * Fault, and decode drives libpng with them. A libpng error leaves its text in the Fault and jumps
 * back into decode, which returns false. Image::rgb reads both layouts, choosing by `indexed`.
 */
#include "png_read.h"

#include <cstdio>
#include <png.h>

namespace png_read {
namespace {

struct Fault {
    char message[256] = "";
};

// libpng requires that this handler does not return, so it copies the message, cut to 255
// characters, and then jumps.
void onError(png_structp png, png_const_charp message) {
    auto* fault = static_cast<Fault*>(png_get_error_ptr(png));
    std::snprintf(fault->message, sizeof fault->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng part on its own: no object with a destructor is made across its
// setjmp; the rows are read into `image`, sized before the jump point.
bool decode(std::FILE* file, Image& image, std::vector<png_bytep>& rows, Fault& fault) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(fault.message, sizeof fault.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp first yields 0; a later libpng error lands here again with 1, and both structs are
    // freed.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    // Palettes of fewer than 8 bits take the other branch and come out as RGB.
    image.indexed = image.colourType == PNG_COLOR_TYPE_PALETTE && image.bitDepth == 8;
    if (image.indexed) {
        png_colorp plte = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &plte, &count);
        image.palette.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            image.palette[static_cast<size_t>(i)] = {plte[i].red, plte[i].green, plte[i].blue};
        }
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    // This applies the transformations to the row size, so it must precede png_get_rowbytes: 100
    // pixels of 16-bit RGBA shrink from 800 bytes to 300.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    image.pixels.resize(rowBytes * image.height);
    rows.resize(image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        // The pointers are taken after the resize, which may move the buffer.
        rows[y] = image.pixels.data() + rowBytes * y;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

std::array<uint8_t, 3> Image::rgb(uint32_t x, uint32_t y) const {
    const size_t at = static_cast<size_t>(y) * width + x;
    if (indexed) {
        const uint8_t index = pixels[at];
        // An index past the end of the palette reads as black.
        return index < palette.size() ? palette[index] : std::array<uint8_t, 3>{0, 0, 0};
    }
    return {pixels[at * 3], pixels[at * 3 + 1], pixels[at * 3 + 2]};
}

bool readPng(const std::string& path, Image& image, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open '" + path + "'";
        return false;
    }
    image = Image{};
    std::vector<png_bytep> rows;
    Fault fault;
    const bool read = decode(file, image, rows, fault);
    std::fclose(file);
    if (!read) {
        error = "cannot read '" + path + "' as a PNG: " + fault.message;
    }
    return read;
}

} // namespace png_read
