#include "platform/vga/textscreen.h"

#include "platform/vga/console_font.h"
#include "shared/types.h"

namespace vga {

namespace {
// Line-drawing characters: the adapter repeats their eighth dot in the ninth
// column so that horizontal lines join across cells.
bool extendsNinthColumn(uint8_t character) {
    return character >= 0xC0 && character <= 0xDF;
}
} // namespace

void renderTextScreen(const State& state, uint8_t* pixels) {
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int column = 0; column < TEXT_COLUMNS; ++column) {
            const uint8_t* cell = state.text + (row * TEXT_COLUMNS + column) * 2;
            const uint8_t character = cell[0];
            const uint8_t attribute = cell[1];
            // Attribute bit 7 selects blinking (the adapter's default), so the
            // background takes bits 4-6 only; the text is drawn steady.
            const uint8_t foreground = textColourDacIndex(attribute & 15);
            const uint8_t background = textColourDacIndex((attribute >> 4) & 7);
            const uint8_t* glyph = CONSOLE_FONT[character];
            for (int y = 0; y < TEXT_CELL_HEIGHT; ++y) {
                uint8_t* out = pixels + (row * TEXT_CELL_HEIGHT + y) * TEXT_PIXEL_WIDTH +
                               column * TEXT_CELL_WIDTH;
                const uint8_t bits = glyph[y];
                for (int x = 0; x < 8; ++x) {
                    out[x] = (bits & (0x80 >> x)) ? foreground : background;
                }
                out[8] = (extendsNinthColumn(character) && (bits & 1)) ? foreground : background;
            }
        }
    }
}

Picture screenPicture(const State& state, uint8_t* textPixels) {
    if (state.mode == MODE_13H) {
        return {state.vram, SCREEN_WIDTH, SCREEN_HEIGHT};
    }
    renderTextScreen(state, textPixels);
    return {textPixels, TEXT_PIXEL_WIDTH, TEXT_PIXEL_HEIGHT};
}

} // namespace vga
