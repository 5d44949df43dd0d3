// The font as INTRO.COM carries it: FontResource's nine header bytes, then its
// pixels two to a byte, the first in the low four bits (every pixel is 0-7).
// That saves 8,835 bytes of the program file; the start unpacks it in place
// into FontResource (platform/dos/font.cpp), which the engine reads as it
// reads the host's.
#pragma once

#include "resources/font.h"

constexpr uint16_t FONT_HEADER_BYTES = GLYPHS_OFFSET; // the magic and the metrics
constexpr uint16_t FONT_NIBBLES_BYTES =
    FONT_HEADER_BYTES + (FONT_RESOURCE_BYTES - FONT_HEADER_BYTES) / 2;
static_assert((FONT_RESOURCE_BYTES - FONT_HEADER_BYTES) % 2 == 0, "the pixels pair up");

// In section .font, which dos.ld puts last in the program file.
extern uint8_t FontNibbles[FONT_NIBBLES_BYTES];

// FONT_RESOURCE_BYTES bytes of `to` from the packed bytes `from`, which may
// be the same place: from the last pair back, each byte is read before it is
// written (pair i goes to bytes 2i - 9 and 2i - 8, never below i).
inline void unpackFontNibbles(const uint8_t* from, uint8_t* to) {
    for (uint16_t i = FONT_NIBBLES_BYTES; i-- > FONT_HEADER_BYTES;) {
        const uint8_t pair = from[i];
        const uint16_t at = static_cast<uint16_t>(2 * i - FONT_HEADER_BYTES);
        to[at + 1] = static_cast<uint8_t>(pair >> 4);
        to[at] = static_cast<uint8_t>(pair & 15);
    }
    for (uint16_t i = 0; i < FONT_HEADER_BYTES; ++i) {
        to[i] = from[i];
    }
}

// Fills FontResource; called once, before the show.
void unpackFont();
