// Rows of runs of ink, as the glyph store keeps its glyphs (glyph_store.h)
// and font_rows.cpp makes them as it draws: each row is the number of its
// runs, then for each run its first pixel k, its length n and its n pixels,
// and, in a row that has them, the same n pixels one shade on (the
// reflection's tint). The routine that copies them is the one place where a
// frame's glyph pixels are written, so it is replaceable (RUN_ROWS in
// src/CMakeLists.txt): the DOS program has its own, in 386 string
// instructions (platform/dos/run_rows_386.cpp); every other machine takes
// run_rows_portable.cpp.
#pragma once

#include "shared/types.h"

// Copies `rows` rows (at least 1) from `runs` to `to`, one 320-byte row below
// the other, each pixel over what was there. The first row has tint pixels if
// `withTint`, and from there every other row; where `tint` is given those go
// to it, one 320-byte row of it after the other. Returns the byte after the
// last row.
const uint8_t* drawRunRows(const uint8_t* runs, uint8_t rows, bool withTint, uint8_t* to,
                           uint8_t* tint);
