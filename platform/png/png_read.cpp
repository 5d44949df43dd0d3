/*
 * Decodes a PNG through libpng, from an open file or from bytes in memory, with one routine
 * serving both. The two public functions reset the image and own the row table and the fault
 * record, which the routine fills through references. The header is compared with the caller's
 * expectations before the pixel buffer is sized. When decoding fails, the reason travels in the
 * fault record, and the file's name is put in front of it at the end.
 */
#include "platform/png/png_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

#include "platform/files/quote.h"
#include "platform/png/png_fault.h"

namespace png_read {
namespace {

using png_fault::Fault;
using png_fault::onError;
using png_fault::onWarning;

// The bytes of a file in memory, as libpng reads them.
struct Memory {
    const uint8_t* data;
    size_t size;
    // Bytes handed out so far. It stays at or below size, which the subtraction in readMemory
    // relies on.
    size_t at;
};

void readMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* memory = static_cast<Memory*>(png_get_io_ptr(png));
    // Compared with what is left, since at + count could wrap: with size 100 and at 90, a count of
    // 11 exceeds the remaining 10. png_error does not return; it goes through onError back to the
    // setjmp in decode.
    if (count > memory->size - memory->at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, memory->data + memory->at, count);
    memory->at += count;
}

// The header against what the caller expects; false with the reason.
bool asExpected(const Image& image, const Expected* expected, Fault& fault) {
    if (expected == nullptr) {
        return true;
    }
    if (expected->indexed && image.colourType != PNG_COLOR_TYPE_PALETTE) {
        std::snprintf(fault.message, sizeof fault.message,
                      "not an indexed (palette) PNG (colour type %d)", image.colourType);
        return false;
    }
    if (image.width != expected->width || image.height != expected->height) {
        std::snprintf(
            fault.message, sizeof fault.message, "the picture is %lu x %lu, expected %lu x %lu",
            static_cast<unsigned long>(image.width), static_cast<unsigned long>(image.height),
            static_cast<unsigned long>(expected->width),
            static_cast<unsigned long>(expected->height));
        return false;
    }
    return true;
}

// The libpng part on its own: no object with a destructor is made across its
// setjmp; the rows are read into `image`, sized before the jump point. Reads
// from `file`, or from `memory` when file is null.
bool decode(std::FILE* file, Memory* memory, Image& image, std::vector<png_bytep>& rows,
            const Expected* expected, Fault& fault) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(fault.message, sizeof fault.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A fault in a later libpng call returns here with a nonzero value, its message already in
    // fault. Neither png nor info is reassigned between the setjmp and such a jump, so both can
    // still be released.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // No ancillary chunk may ask for more than a megabyte.
    png_set_chunk_malloc_max(png, 1u << 20);
    if (file != nullptr) {
        png_init_io(png, file);
    } else {
        png_set_read_fn(png, memory, readMemory);
    }
    // Reads the chunks ahead of the image data, so size, colour type and palette are known while
    // no pixel has been decoded.
    png_read_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    if (!asExpected(image, expected, fault)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.indexed = image.colourType == PNG_COLOR_TYPE_PALETTE;
    if (image.indexed) {
        png_set_packing(png); // 1, 2 and 4 bits a pixel: one byte each
        png_colorp plte = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &plte, &count);
        // A palette may have fewer than 256 entries, so a pixel can hold an index past its end;
        // Image::rgb allows for that.
        image.palette.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            image.palette[static_cast<size_t>(i)] = {plte[i].red, plte[i].green, plte[i].blue};
        }
    } else {
        // Together these turn grey, 16-bit and alpha images into three bytes a pixel. Expanding
        // also turns transparency data into an alpha channel, which strip_alpha then drops.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    // Must follow the transformations and precede the row size: a 4-bit indexed row of 250 pixels
    // is 125 bytes as stored but 250 once unpacked.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    image.pixels.resize(rowBytes * image.height);
    rows.resize(image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        // These point into image.pixels, which must not be resized until the rows are read.
        rows[y] = image.pixels.data() + rowBytes * y;
    }
    png_read_image(png, rows.data());
    // Reads on to the end of the file's chunks, so a file cut off after its pixels fails too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool finish(bool read, const std::string& name, const Fault& fault, std::string& error) {
    if (!read) {
        error = "cannot read " + files::inQuotes(name) + " as a PNG: " + fault.message;
    }
    return read;
}

} // namespace

std::array<uint8_t, 3> Image::rgb(uint32_t x, uint32_t y) const {
    // Widened before multiplying, so large pictures do not overflow 32 bits. With width 250, pixel
    // (3, 2) is number 503, and its RGB bytes start at 1509. The caller keeps x and y inside the
    // picture.
    const size_t at = static_cast<size_t>(y) * width + x;
    if (indexed) {
        const uint8_t index = pixels[at];
        // An index without a palette entry comes out black.
        return index < palette.size() ? palette[index] : std::array<uint8_t, 3>{0, 0, 0};
    }
    return {pixels[at * 3], pixels[at * 3 + 1], pixels[at * 3 + 2]};
}

bool readPng(const std::string& path, Image& image, std::string& error, const Expected* expected) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + files::inQuotes(path) + ": " + std::strerror(errno);
        return false;
    }
    // Reset only once the file is open, so a failed open leaves the caller's image alone; a failed
    // decode may leave it partly filled.
    image = Image{};
    std::vector<png_bytep> rows;
    Fault fault;
    const bool read = decode(file, nullptr, image, rows, expected, fault);
    std::fclose(file);
    return finish(read, path, fault, error);
}

bool decodePng(const uint8_t* data, size_t size, const std::string& name, Image& image,
               std::string& error, const Expected* expected) {
    image = Image{};
    Memory memory{data, size, 0};
    std::vector<png_bytep> rows;
    Fault fault;
    const bool read = decode(nullptr, &memory, image, rows, expected, fault);
    return finish(read, name, fault, error);
}

} // namespace png_read
