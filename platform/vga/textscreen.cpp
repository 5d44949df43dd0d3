#include "platform/vga/textscreen.h"

#include <cstring>

namespace vga {

// Placeholder until the console font is embedded: every cell shows its
// background colour.
void renderTextScreen(const State& state, uint8_t* pixels) {
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int column = 0; column < TEXT_COLUMNS; ++column) {
            const uint8_t attribute = state.text[(row * TEXT_COLUMNS + column) * 2 + 1];
            const uint8_t background = textColourDacIndex(attribute >> 4);
            for (int y = 0; y < TEXT_CELL_HEIGHT; ++y) {
                std::memset(pixels + (row * TEXT_CELL_HEIGHT + y) * TEXT_PIXEL_WIDTH +
                                column * TEXT_CELL_WIDTH,
                            background, TEXT_CELL_WIDTH);
            }
        }
    }
}

} // namespace vga
