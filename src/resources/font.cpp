/*
 * Reads the font's metrics and draws its glyphs unscaled into a 320-byte-wide buffer.
 * loadFontMetrics must run first: until then glyphCount is 0 and drawTextLine draws nothing.
 * drawTextLine walks the codes, moves the pen and hands each glyph to drawGlyph, which adds
 * colourOffset to the ink. That offset is shared state: a colour set in one line carries over into
 * the next.
 */
#include "resources/font.h"

// The start values, here and in resetFont: no metrics read yet (no ink rows
// filled), colour offset 0.
constexpr uint8_t METRIC_UNREAD = 0;
constexpr uint8_t COLOUR_OFFSET_AT_START = 0;

constinit uint8_t glyphWidth = METRIC_UNREAD;
constinit uint8_t glyphHeight = METRIC_UNREAD;
constinit uint8_t glyphCount = METRIC_UNREAD;
constinit uint16_t glyphBytes = METRIC_UNREAD;
constinit uint8_t colourOffset = COLOUR_OFFSET_AT_START;
constinit uint16_t glyphInk[GLYPH_INK_ROWS] = {};
constinit uint16_t glyphInkRows = METRIC_UNREAD;
constinit bool glyphPixel128 = false;

void resetFont() {
    // glyphInk keeps its old bits; a row count of 0 is what marks them as not filled.
    glyphInkRows = METRIC_UNREAD;
    glyphPixel128 = false;
    glyphWidth = METRIC_UNREAD;
    glyphHeight = METRIC_UNREAD;
    glyphCount = METRIC_UNREAD;
    glyphBytes = METRIC_UNREAD;
    colourOffset = COLOUR_OFFSET_AT_START;
}

void loadFontMetrics() {
    glyphWidth = FontResource[6];
    glyphHeight = FontResource[7];
    glyphCount = FontResource[8];
    glyphBytes = static_cast<uint16_t>(glyphWidth * glyphHeight);

    glyphInkRows = 0;
    glyphPixel128 = false;
    const uint16_t rows = static_cast<uint16_t>(glyphCount * glyphHeight);
    // Wider glyphs do not fit the 16-bit masks. A font of 62 glyphs of 19 rows gives 1178 rows,
    // exactly GLYPH_INK_ROWS. On this return glyphInkRows stays 0, so no mask counts as filled.
    if (glyphWidth > 16 || rows > GLYPH_INK_ROWS) {
        return;
    }
    const uint8_t* pixel = FontResource + GLYPHS_OFFSET;
    for (uint16_t r = 0; r < rows; ++r) {
        uint16_t ink = 0;
        for (uint8_t c = 0; c < glyphWidth; ++c) {
            const uint8_t p = *pixel++;
            if (p != 0) {
                ink = static_cast<uint16_t>(ink | (1u << c));
            }
            glyphPixel128 |= p == 128;
        }
        glyphInk[r] = ink;
    }
    glyphInkRows = rows;
}

void drawGlyph(uint8_t index, uint8_t* dest, uint16_t position) {
    const uint8_t* pixel = glyphPixels(index);
    const uint8_t width = glyphWidth;
    const uint8_t offset = colourOffset;
    uint16_t rowStart = position;
    for (uint8_t r = 0; r < glyphHeight; ++r) {
        if (rowStart + width <= 0x10000) {
            uint8_t* to = dest + rowStart;
#pragma GCC unroll 4
            for (uint8_t c = 0; c < width; ++c) {
                const uint8_t p = pixel[c];
                if constexpr (BRANCH_PER_PIXEL) {
                    if (p != 0) {
                        to[c] = static_cast<uint8_t>(p + offset);
                    }
                } else {
                    // Stores to every pixel, putting the old value back under transparent ones, so
                    // the store does not depend on the glyph.
                    const uint8_t old = to[c];
                    to[c] = p != 0 ? static_cast<uint8_t>(p + offset) : old;
                }
            }
        } else {
            // A row that runs past the end of the 16-bit offsets wraps to 0.
            for (uint8_t c = 0; c < width; ++c) {
                const uint8_t p = pixel[c];
                if (p != 0) {
                    // With rowStart 65530 and width 15, columns 0-5 land at 65530-65535 and
                    // columns 6-14 at 0-8.
                    dest[static_cast<uint16_t>(rowStart + c)] = static_cast<uint8_t>(p + offset);
                }
            }
        }
        pixel += width;
        rowStart = static_cast<uint16_t>(rowStart + SCREEN_WIDTH);
    }
}

void drawTextLine(const uint8_t* text, uint8_t* dest, uint16_t position) {
    for (;;) {
        const uint8_t code = *text++;
        if (code == TEXT_END) {
            return;
        }
        if (code == TEXT_COLOUR) {
            // The value byte is taken as it is, 0 and 1 included.
            colourOffset = *text++;
            continue;
        }
        // A code below 32 wraps high (31 becomes 255), so with 62 glyphs one comparison rejects
        // both ends. A code without a glyph takes no width.
        const uint8_t glyph = static_cast<uint8_t>(code - 32);
        if (glyph < glyphCount) {
            drawGlyph(glyph, dest, position);
            position = static_cast<uint16_t>(position + glyphWidth);
        }
    }
}
