/*
 * Copies glyph rows stored as runs of ink, leaving the bytes between runs untouched.
 */
#include "scroller/run_rows.h"

namespace {
constexpr uint16_t ROW_STRIDE = 320;
}

const uint8_t* drawRunRows(const uint8_t* p, uint8_t rows, bool withTint, uint8_t* to,
                           uint8_t* tint) {
    // The count is tested after the decrement, so rows = 0 would run 256 times.
    do {
        for (uint8_t runs = *p++; runs != 0; --runs) {
            const uint8_t k = p[0];
            const uint8_t n = p[1];
            copyBytes(to + k, p + 2, n);
            p += 2 + n;
            if (withTint) {
                if (tint != nullptr) {
                    copyBytes(tint + k, p, n);
                }
                // Steps over the tint pixels even when tint is null, or the next run would be
                // misread.
                p += n;
            }
        }
        if (withTint && tint != nullptr) {
            tint += ROW_STRIDE;
        }
        withTint = !withTint;
        to += ROW_STRIDE;
    } while (--rows != 0);
    return p;
}
