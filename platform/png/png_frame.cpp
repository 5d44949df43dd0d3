/*
 * Prepares pictures for png_write::writePng, which does the writing: RGB goes without a palette,
 * indexed pixels with 256 colours expanded from the DAC. writeFramePng takes the picture and its
 * size from the machine's state and passes through writeIndexedPng.
 */
#include "platform/png/png_frame.h"

#include <array>
#include <vector>

#include "platform/png/png_write.h"
#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"

namespace png_frame {

bool writeRgbPng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb,
                 std::string& error) {
    return png_write::writePng(path, width, height, rgb, nullptr, 0, error);
}

bool writeIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const uint8_t* pixels, const uint8_t dac[768], std::string& error,
                     files::NotRegular notRegular) {
    const vga::DacColours colours = vga::expandDac(dac);
    // All 256 entries are handed over, used or not, so each possible pixel byte has a colour.
    std::array<uint8_t, 3> palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = {colours[i][0], colours[i][1], colours[i][2]};
    }
    return png_write::writePng(path, width, height, pixels, palette, 256, error, notRegular);
}

bool writeFramePng(const std::string& path, const vga::State& state, std::string& error,
                   files::NotRegular notRegular) {
    // The picture's indices may point into this buffer, so it has to outlive the write.
    std::vector<uint8_t> textPixels(vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT);
    const vga::Picture picture = vga::screenPicture(state, textPixels.data());
    return writeIndexedPng(path, static_cast<uint32_t>(picture.width),
                           static_cast<uint32_t>(picture.height), picture.indices, state.dac, error,
                           notRegular);
}

} // namespace png_frame
