// Where the machine has no byte lanes: the glyphs of the scroll text at the
// depths of the wave as rows of runs of ink (run_rows.h), made once before
// the show into glyphStore (shared/memory.h), so that a frame copies runs of
// ink. startGlyphStore empties it, keepStoreDepth names each depth (with the
// top row it projects to) and storeGlyph then makes a glyph with a colour
// offset (0 or 128) at every depth named. Whatever is not stored (no room,
// another depth in its entry of the depth cache, more rows than the top
// leaves above the floor) is drawn from the font row by row (font_rows.h).
// The file is built empty where the machine has byte lanes, which draw
// straight from the font.
#pragma once

#include "scroller/depth_tables.h"
#include "shared/types.h"

void startGlyphStore();
void keepStoreDepth(uint16_t depth, int16_t top);
void storeGlyph(uint8_t glyph, uint8_t offset);

// A stored glyph: its rows of runs (nullptr: not stored) and whether the
// first has tint pixels (the reflection's, one shade on), from where every
// other row has them.
struct StoredGlyph {
    const uint8_t* rows;
    bool firstRowTinted;
};
// Glyph `glyph` with `offset` at `depth` when it is stored with at least
// `rows` rows and, if `tinted`, with tint pixels from the first row if
// `evenTop`, else from the second.
StoredGlyph storedGlyph(uint8_t glyph, uint8_t offset, uint16_t depth, uint8_t rows, bool tinted,
                        bool evenTop);

// For the glyph store's test: the bytes the stored glyphs take (0: none), and
// whether a glyph with a colour offset is stored at a depth with every row its
// top leaves above the floor.
uint32_t glyphStoreBytes();
bool glyphStoredWhole(uint8_t glyph, uint8_t offset, uint16_t depth);
