// The text screen of mode 3 as pixels: 80 x 25 cells of 9 x 16 dots, 720 x
// 400, drawn with an 8 x 16 VGA console font (the ninth column repeats the
// eighth for the line-drawing characters C0h-DFh, as the adapter does). Each
// pixel is the DAC index the attribute selects (textColourDacIndex), so the
// picture follows the DAC as the text-screen fade changes it. Attribute bit 7
// is the adapter's default blink bit: the background takes bits 4-6 and the
// text is drawn steady. The cursor is not drawn.
#pragma once

#include <cstdint>

#include "platform/vga/machine.h"

namespace vga {

constexpr int TEXT_CELL_WIDTH = 9;
constexpr int TEXT_CELL_HEIGHT = 16;
constexpr int TEXT_PIXEL_WIDTH = TEXT_COLUMNS * TEXT_CELL_WIDTH; // 720
constexpr int TEXT_PIXEL_HEIGHT = TEXT_ROWS * TEXT_CELL_HEIGHT;  // 400

// pixels: TEXT_PIXEL_WIDTH x TEXT_PIXEL_HEIGHT bytes, row-major.
void renderTextScreen(const State& state, uint8_t* pixels);

// The picture the machine shows, one DAC index a pixel, row-major, as
// intro-capture stores it: the mode-13h screen (320 x 200), or the text screen
// drawn into `textPixels` (TEXT_PIXEL_WIDTH x TEXT_PIXEL_HEIGHT bytes).
struct Picture {
    const uint8_t* indices;
    int width;
    int height;
};
Picture screenPicture(const State& state, uint8_t* textPixels);

} // namespace vga
