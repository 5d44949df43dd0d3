/*
 * Encodes source rows as runs of ink and draws them into a 320-byte-wide picture, opaque or only
 * over zero bytes. Both drawing functions share one template: opaque drawing hands stored rows to
 * drawRunRows in one call, while behind drawing walks them itself. With no stored rows, each
 * destination row is encoded by makeRunRow into the scratch row at the start of glyphStore and
 * drawn before the next one overwrites it.
 */
#include "scroller/font_rows.h"

#include "resources/font.h"
#include "scroller/run_rows.h"
#include "shared/memory.h"

static_assert(RUN_ROW_MOST_BYTES <= RUN_ROW_ROOM_BYTES, "room for a row of runs in glyphStore");

uint8_t* makeRunRow(const uint8_t* pixels, const DepthTables& t, uint8_t offset, bool withTint,
                    uint8_t* out) {
    // The number of runs is known only at the end, so its byte is reserved here. With offset 128
    // and row pixels 0, 7, 7, 9 the row becomes 1, 1, 3, 135, 135, 137, followed by 136, 136, 138
    // with tint.
    uint8_t* const count = out++;
    uint8_t runs = 0;
    const uint8_t* column = t.columns;
    const uint8_t* const end = column + t.width;
    while (column != end) {
        uint8_t p = pixels[*column];
        if (p == 0) {
            ++column;
            continue;
        }
        uint8_t* const head = out;
        head[0] = static_cast<uint8_t>(column - t.columns);
        out += 2;
        do {
            *out++ = static_cast<uint8_t>(p + offset);
        } while (++column != end && (p = pixels[*column]) != 0);
        const uint8_t n = static_cast<uint8_t>(out - head - 2);
        head[1] = n;
        if (withTint) {
            for (uint8_t i = 0; i < n; ++i) {
                out[i] = static_cast<uint8_t>(head[2 + i] + 1);
            }
            out += n;
        }
        ++runs;
    }
    *count = runs;
    return out;
}

namespace {
// Draws one row of runs from `to` in behind mode, only over bytes that are 0;
// returns the byte after the row. (Opaque rows go through drawRunRows.)
const uint8_t* drawBehindRow(const uint8_t* p, bool withTint, uint8_t* to) {
    for (uint8_t runs = *p++; runs != 0; --runs) {
        const uint8_t k = p[0];
        const uint8_t n = p[1];
        for (uint8_t i = 0; i < n; ++i) {
            if (to[k + i] == 0) {
                to[k + i] = p[2 + i];
            }
        }
        p += 2 + (withTint ? 2 : 1) * n;
    }
    return p;
}

template <bool BEHIND>
void drawRows(StoredGlyph stored, uint8_t glyph, const DepthTables& t, uint8_t rows, uint8_t* to,
              uint8_t offset, uint8_t* tint, bool even) {
    // `even` plays no part here: the stored parity decides, so a caller with a tint needs a glyph
    // that storedGlyph matched against its own top row.
    if (!BEHIND && stored.rows != nullptr) {
        drawRunRows(stored.rows, rows, stored.firstRowTinted, to, tint);
        return;
    }
    const uint8_t* const pixels = glyphPixels(glyph);
    uint8_t* const rowRuns = glyphStore; // RUN_ROW_ROOM_BYTES
    const uint8_t* storedRow = stored.rows;
    bool storedTint = stored.firstRowTinted; // a stored row's tint pixels, every other row
    for (uint8_t j = 0; j < rows; ++j) {
        if constexpr (BEHIND) {
            if (storedRow != nullptr) {
                storedRow = drawBehindRow(storedRow, storedTint, to);
                // A stored row's length depends on whether it has tint pixels, so a wrong flag
                // would put the rows after it out of step.
                storedTint = !storedTint;
            } else {
                makeRunRow(pixels + t.sourceRows[j] * glyphWidth, t, offset, false, rowRuns);
                drawBehindRow(rowRuns, false, to);
            }
        } else {
            // Made here, a row has tint pixels where they are drawn.
            const bool tinted = tint != nullptr && even;
            makeRunRow(pixels + t.sourceRows[j] * glyphWidth, t, offset, tinted, rowRuns);
            drawRunRows(rowRuns, 1, tinted, to, tint);
            // The tint moves on only after a row drawn to it, so glyph rows 0, 2 and 4 land on its
            // rows 0, 1 and 2.
            if (tinted) {
                tint += SCREEN_WIDTH;
            }
            even = !even;
        }
        to += SCREEN_WIDTH;
    }
}
} // namespace

void drawFontRows(StoredGlyph stored, uint8_t glyph, const DepthTables& t, uint8_t rows,
                  uint8_t* to, uint8_t offset, uint8_t* tint, bool even) {
    drawRows<false>(stored, glyph, t, rows, to, offset, tint, even);
}

void drawFontRowsBehind(StoredGlyph stored, uint8_t glyph, const DepthTables& t, uint8_t rows,
                        uint8_t* to, uint8_t offset) {
    drawRows<true>(stored, glyph, t, rows, to, offset, nullptr, false);
}
