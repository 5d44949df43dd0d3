// The message resource: the table of the message window's pages, beside the
// font's and the picture's formats. The project's own are written in
// resources/data/messages.txt and packed with the rest of the intro.
#pragma once

#include "shared/types.h"

// MessagePage: byte 0 is the column x of the first glyph's left edge, then a
// text line (resources/font.h: colour codes, glyph codes, 0 at the end) drawn
// from row 0.
constexpr uint8_t MESSAGE_X = 0;
constexpr uint8_t MESSAGE_TEXT = 1;

// MessageTable: 30 entries, some sharing a page (3 and 29; 22, 23, 26 and 27;
// 25 and 28).
constexpr uint8_t MESSAGE_COUNT = 30;
// The intro's table: the program's own, or the one its start loaded
// (resources/intro_block.h: useIntro).
extern const uint8_t* MessageTable[MESSAGE_COUNT];
