// The work memory: eight buffers, each 320 bytes wide, row-major, one colour
// index per byte (row r, column c at byte r x 320 + c). They live for the whole
// run; nothing is allocated or freed. Each platform sets the pointers (only
// pageBuffer and pageBufferNext trade places, at each page switch): the
// software VGA machine at static arrays (platform/vga/memory.cpp), the DOS
// program at the memory after the program (platform/dos/memory.cpp).
#pragma once

#include "shared/types.h"

constexpr uint16_t VIRTUAL_SCREEN_BYTES = SCREEN_BYTES;
constexpr uint16_t SAVED_BACKGROUND_BYTES = SCREEN_WIDTH * 19; // rows in use of 60 reserved
constexpr uint16_t PAGE_BUFFER_BYTES = SCREEN_WIDTH * 20;      // rows in use of 60 reserved
constexpr uint16_t WINDOW_STRIP_BYTES = SCREEN_WIDTH * 19;

// Off-screen frame of the scroller; a scroller frame clears the rows it inks
// and reads (46-68).
extern uint8_t* virtualScreen;
// Screen rows 64-82 as the picture left them: the message window's ground.
extern uint8_t* savedBackground;
// The message page on show, drawn from row 0.
extern uint8_t* pageBuffer;
// The next message page, drawn ahead a little each frame of the rest; at the
// switch step it and pageBuffer swap.
extern uint8_t* pageBufferNext;
// One frame of the message window, composed before it goes to the screen.
// Where the machine has no byte lanes the window goes straight to the screen,
// and its first 38 bytes hold instead the machine words of each window row
// shown that may hold a page's ink (window/transitions.cpp).
extern uint8_t* windowStrip;

// Where the machine has no byte lanes: for each of the two page buffers a
// mask of its bytes (0xFF where the page byte is 0, 0 under ink), made ahead
// while the window rests, so that the window lays a page over its ground a
// whole word at a time (window/transitions.cpp).
constexpr uint16_t PAGE_MASKS_BYTES = 2 * PAGE_BUFFER_BYTES;
extern uint8_t* pageMasks;

// Where the machine has no byte lanes: the reflection at the tinted level,
// drawn with the glyphs (the even rows 46-68 one shade on), 12 rows of 320 and
// room for a row that runs on past column 319 (scroller/scroller.cpp).
constexpr uint16_t REFLECTION_TINT_BYTES = 12 * SCREEN_WIDTH + 16;
extern uint8_t* reflectionTint;

// The scaled glyphs' memory: first a row of runs of ink, made as a glyph is
// drawn from the font (scroller/font_rows.cpp), on every machine; then, where
// the machine has no byte lanes, the glyphs of the scroll text at the depths
// of the wave as runs of ink, made once before the show
// (scroller/glyph_store.cpp; the show's glyphs take 167,821 bytes).
constexpr uint16_t RUN_ROW_ROOM_BYTES = 767;
constexpr uint32_t GLYPH_STORE_BYTES = HAS_BYTE_LANES ? RUN_ROW_ROOM_BYTES : 180224;
extern uint8_t* glyphStore;
