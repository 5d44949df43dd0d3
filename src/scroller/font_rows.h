// The scaled drawing every machine has: a glyph's destination rows copied
// from the glyph store's rows of runs, or else made from the font one by one
// as they are drawn (into the row of runs at the start of glyphStore).
#pragma once

#include "scroller/depth_tables.h"
#include "scroller/glyph_store.h"
#include "shared/types.h"

// A destination row of a glyph as runs of ink (the format of run_rows.h):
// the runs of the row of source pixels `pixels` by the tables, each pixel p as
// p + offset, and with `withTint` the tint pixels p + offset + 1. Returns the
// byte after them. A row of 255 pixels has at most 128 runs.
constexpr uint16_t RUN_ROW_MOST_BYTES = 1 + 2 * 128 + 2 * 255;
uint8_t* makeRunRow(const uint8_t* pixels, const DepthTables& t, uint8_t offset, bool withTint,
                    uint8_t* out);

// Rows 0 to rows - 1 of the tables, the first at `to` and each one 320 bytes
// below the one before, from `stored` if it has rows, else made from the
// glyph's pixels. Opaque: each pixel over what was there; with a tint, the
// rows `even` marks (it flips from row to row) also go to it, one 320-byte
// row of it after the other. Behind: only over bytes that are 0.
void drawFontRows(StoredGlyph stored, uint8_t glyph, const DepthTables& t, uint8_t rows,
                  uint8_t* to, uint8_t offset, uint8_t* tint, bool even);
void drawFontRowsBehind(StoredGlyph stored, uint8_t glyph, const DepthTables& t, uint8_t rows,
                        uint8_t* to, uint8_t offset);
