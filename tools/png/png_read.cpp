#include "png_read.h"

#include <cstdio>
#include <cstring>
#include <png.h>

namespace png_read {
namespace {

// What libpng reads from, and where its faults go.
struct Source {
    const uint8_t* data;
    size_t size;
    size_t at;
    char message[256];
};

void onError(png_structp png, png_const_charp message) {
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at) {
        png_error(png, "the file ends inside a chunk");
    }
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// The libpng part on its own: no object with a destructor is made across its
// setjmp; the pixels go into `image`, sized once the header has been checked.
bool decode(Source& source, Image& image, std::vector<png_bytep>& rows,
            const Requirements& required) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(source.message, sizeof source.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_chunk_malloc_max(png, 1u << 20);
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    image.indexed = image.colourType == PNG_COLOR_TYPE_PALETTE;
    if (required.indexed && !image.indexed) {
        std::snprintf(source.message, sizeof source.message,
                      "not an indexed (palette) PNG (colour type %d)", image.colourType);
        png_longjmp(png, 1);
    }
    if ((required.width != 0 && image.width != required.width) ||
        (required.height != 0 && image.height != required.height)) {
        std::snprintf(source.message, sizeof source.message,
                      "the picture is %u x %u, expected %u x %u", image.width, image.height,
                      required.width, required.height);
        png_longjmp(png, 1);
    }
    if (image.indexed) {
        png_set_packing(png);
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
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    image.pixels.resize(rowBytes * image.height);
    rows.resize(image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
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
        return index < palette.size() ? palette[index] : std::array<uint8_t, 3>{0, 0, 0};
    }
    return {pixels[at * 3], pixels[at * 3 + 1], pixels[at * 3 + 2]};
}

bool decodePng(const uint8_t* data, size_t size, Image& image, std::string& error,
               const Requirements& required) {
    image = Image{};
    Source source{data, size, 0, ""};
    std::vector<png_bytep> rows;
    if (!decode(source, image, rows, required)) {
        error = source.message;
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Image& image, std::string& error,
             const Requirements& required) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open '" + path + "'";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) != 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read '" + path + "'";
        return false;
    }
    if (!decodePng(bytes.data(), bytes.size(), image, error, required)) {
        error = "'" + path + "': " + error;
        return false;
    }
    return true;
}

} // namespace png_read
