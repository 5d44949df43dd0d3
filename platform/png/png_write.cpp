/*
 * Encodes 8-bit indexed or RGB pixels as a PNG through libpng. The public function prepares the
 * row pointers and the palette first, then has the internal routine write to the stream of an
 * output file. That file is committed only when encoding ends without a fault. Whether a palette
 * is given decides the row size, the filter and the colour type.
 */
#include "platform/png/png_write.h"

#include <cstdio>
#include <png.h>
#include <vector>

#include "platform/files/output_file_posix.h"
#include "platform/files/quote.h"
#include "platform/png/png_fault.h"

namespace png_write {
namespace {

using png_fault::Fault;
using png_fault::onError;
using png_fault::onWarning;

// The libpng part on its own: no object with a destructor lives across its
// setjmp.
bool encode(std::FILE* file, uint32_t width, uint32_t height, png_bytepp rows,
            const png_color* palette, int entries, Fault& fault) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(fault.message, sizeof fault.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A fault in a later libpng call comes back here with its message already in fault, and the
    // write structures are released.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Palette images compress best unfiltered; a fixed level keeps the bytes
    // the same from run to run.
    if (palette != nullptr) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width, height, 8,
                 palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (palette != nullptr) {
        png_set_PLTE(png, info, palette, entries);
    }
    // Only hands over the row pointers; png_write_png then writes header, pixels and end in one
    // call, so the rows must stay valid until it returns.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
              const std::array<uint8_t, 3>* palette, int entries, std::string& error,
              files::NotRegular notRegular) {
    // A row of 320 pixels takes 320 bytes with a palette and 960 without.
    const size_t rowBytes = static_cast<size_t>(width) * (palette != nullptr ? 1 : 3);
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        // libpng's row type is not const, but writing without transformations leaves the caller's
        // pixels unchanged.
        rows[y] = const_cast<png_bytep>(pixels + rowBytes * y);
    }
    std::vector<png_color> colours;
    if (palette != nullptr) {
        for (int i = 0; i < entries; ++i) {
            colours.push_back({palette[i][0], palette[i][1], palette[i][2]});
        }
    }
    files::OutputFile out;
    if (!out.open(path, error, notRegular)) {
        return false;
    }
    Fault fault;
    if (!encode(out.stream(), width, height, rows.data(),
                palette != nullptr ? colours.data() : nullptr, entries, fault)) {
        // Returning here skips the commit.
        error = "cannot write " + files::inQuotes(path) + ": " + fault.message;
        return false;
    }
    return out.commit(error);
}

} // namespace png_write
