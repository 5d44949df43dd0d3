// The message pages: 30 table entries over 25 distinct pages, each one text
// line at a column of its own, drawn into pageBuffer.
#pragma once

#include "shell/types.h"

// MessagePage: byte 0 is the column x of the first glyph, then a text line
// (colour codes, glyph codes, 0 at the end).
constexpr uint8_t MESSAGE_COUNT = 30;
extern const uint8_t* const MessageTable[MESSAGE_COUNT];

extern uint8_t messageIndex; // the entry renderPage draws next

void renderPage();

// Back to the start value (entry 0 next).
void resetPages();
