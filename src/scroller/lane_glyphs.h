// Where the machine has byte lanes (SSE2, NEON; HAS_BYTE_LANES): a scaled
// glyph drawn a whole destination row of up to 16 pixels at once, straight
// from the font. The file is built empty elsewhere.
#pragma once

#include "scroller/depth_tables.h"
#include "shared/types.h"

// Draws glyph `glyph` as drawScaled does (glyph_scaler.h), or returns false
// having drawn nothing when the lanes cannot: rows wider than 16, a source
// row longer than 16, columns stepping by more than 2, the large tables, a
// glyph starting below the floor row, or loads or stores that would leave
// the font or virtualScreen.
bool drawLaneGlyph(uint8_t glyph, const DepthTables& t, uint16_t dest, uint8_t offset, bool behind);

// Empties the moves made for the depth tables (with forgetDepthTables).
void forgetLaneMoves();
