#include "resources/font.h"

constinit uint8_t glyphWidth = 0;
constinit uint8_t glyphHeight = 0;
constinit uint8_t glyphCount = 0;
constinit uint16_t glyphBytes = 0;
constinit uint8_t colourOffset = 0;

void resetFont() {
    glyphWidth = 0;
    glyphHeight = 0;
    glyphCount = 0;
    glyphBytes = 0;
    colourOffset = 0;
}

void loadFontMetrics() {
    glyphWidth = FontResource[6];
    glyphHeight = FontResource[7];
    glyphCount = FontResource[8];
    glyphBytes = static_cast<uint16_t>(glyphWidth * glyphHeight);
}

void drawGlyph(uint8_t, uint8_t*, uint16_t) {}
void drawTextLine(const uint8_t*, uint8_t*, uint16_t) {}
