// What every scaled glyph is drawn by, set by the scroller frame and obeyed
// by the glyph drawing: the floor row that cuts it, and the mode it is drawn
// in.
#pragma once

#include "shared/types.h"

// The row of virtualScreen that ends the glyphs: a scaled glyph row that would
// start beyond its column 0 is not drawn. The reflection mirrors about it.
constexpr uint16_t FLOOR_ROW = 68;
constexpr uint16_t FLOOR_OFFSET = FLOOR_ROW * SCREEN_WIDTH;

// 1: behind mode (fill only pixels that are 0); 0: opaque mode. The last
// slot of a frame leaves its mode here (scroller.cpp).
extern uint8_t behindMode;

// The rows from offset s down to the floor row, at most `rows` of them (s at
// most FLOOR_OFFSET).
inline uint8_t rowsAboveFloor(uint16_t s, uint8_t rows) {
    const uint16_t aboveFloor = static_cast<uint16_t>((FLOOR_OFFSET - s) / SCREEN_WIDTH + 1);
    return aboveFloor < rows ? static_cast<uint8_t>(aboveFloor) : rows;
}
