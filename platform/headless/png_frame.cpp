/*
 * Writes pictures as PNG files through libpng, either RGB or indexed with a palette made from the
 * DAC. The public functions work out the bytes per row and the palette, writeRows lays row
 * pointers over the caller's pixels and opens the output, and encode runs libpng on its stream.
 * The file is committed only after encode has succeeded. A libpng error travels by longjmp back
 * into encode and comes out as the caller's error text.
 */
#include "platform/headless/png_frame.h"

#include <png.h>
#include <vector>

#include "platform/headless/files.h"
#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"
#include "shared/types.h"

namespace headless {
namespace {

struct PngFault {
    char message[256];
};

// libpng requires that its error handler does not return, so this jumps to the setjmp in encode.
// The message is copied first, cut to 255 characters if longer.
void onPngError(png_structp png, png_const_charp message) {
    auto* fault = static_cast<PngFault*>(png_get_error_ptr(png));
    std::snprintf(fault->message, sizeof fault->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The libpng part on its own: no object with a destructor lives across its
// setjmp.
// With a palette: 8-bit indexed; without: 8-bit RGB.
bool encode(std::FILE* file, uint32_t width, uint32_t height, png_bytepp rows,
            const png_color* palette, PngFault& fault) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, onPngError, onPngWarning);
    if (png == nullptr) {
        std::snprintf(fault.message, sizeof fault.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and 1 when onPngError jumps back, so a fault in any later
    // libpng call ends in this branch, which frees both structs.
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
        png_set_PLTE(png, info, palette, 256);
    }
    // libpng keeps only the pointer to the rows here and reads them in png_write_png, so rows and
    // pixels must stay alive until that returns.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeRows(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
               size_t rowBytes, const png_color* palette, std::string& error) {
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        // The cast only satisfies libpng's type, as writing without transforms leaves the pixels
        // alone. For RGB 320 wide, rowBytes is 960 and row 2 starts at byte 1920.
        rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * rowBytes);
    }
    OutputFile out;
    if (!out.open(path, error)) {
        return false;
    }
    PngFault fault{};
    if (!encode(out.stream(), width, height, rows.data(), palette, fault)) {
        error = "cannot write '" + path + "': " + fault.message;
        return false;
    }
    return out.commit(error);
}

} // namespace

bool writeRgbPng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb,
                 std::string& error) {
    return writeRows(path, width, height, rgb, static_cast<size_t>(width) * 3, nullptr, error);
}

bool writeIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const uint8_t* pixels, const uint8_t dac[768], std::string& error) {
    const vga::DacColours colours = vga::expandDac(dac);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = {colours[i][0], colours[i][1], colours[i][2]};
    }
    return writeRows(path, width, height, pixels, width, palette, error);
}

bool writeFramePng(const std::string& path, const vga::State& state, std::string& error) {
    // In mode 13h the video memory already holds one DAC index a pixel; any other mode is drawn as
    // text first.
    if (state.mode == MODE_13H) {
        return writeIndexedPng(path, SCREEN_WIDTH, SCREEN_HEIGHT, state.vram, state.dac, error);
    }
    std::vector<uint8_t> pixels(vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT);
    vga::renderTextScreen(state, pixels.data());
    return writeIndexedPng(path, vga::TEXT_PIXEL_WIDTH, vga::TEXT_PIXEL_HEIGHT, pixels.data(),
                           state.dac, error);
}

} // namespace headless
