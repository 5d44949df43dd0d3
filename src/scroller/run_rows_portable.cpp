#include "scroller/run_rows.h"

namespace {
// The n bytes of a run, four at a time and then the rest: a run is a few
// bytes, where a call of the C library's memcpy costs more than the copy.
inline void copyRun(uint8_t* to, const uint8_t* from, uint8_t n) {
    uint8_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t word;
        __builtin_memcpy(&word, from + i, sizeof word);
        __builtin_memcpy(to + i, &word, sizeof word);
    }
    if ((n & 2) != 0) {
        uint16_t half;
        __builtin_memcpy(&half, from + i, sizeof half);
        __builtin_memcpy(to + i, &half, sizeof half);
        i = static_cast<uint8_t>(i + 2);
    }
    if ((n & 1) != 0) {
        to[i] = from[i];
    }
}
} // namespace

const uint8_t* drawRunRows(const uint8_t* p, uint8_t rows, bool withTint, uint8_t* to,
                           uint8_t* tint) {
    do {
        for (uint8_t runs = *p++; runs != 0; --runs) {
            const uint8_t k = p[0];
            const uint8_t n = p[1];
            copyRun(to + k, p + 2, n);
            p += 2 + n;
            if (withTint) {
                if (tint != nullptr) {
                    copyRun(tint + k, p, n);
                }
                p += n;
            }
        }
        if (withTint && tint != nullptr) {
            tint += SCREEN_WIDTH;
        }
        withTint = !withTint;
        to += SCREEN_WIDTH;
    } while (--rows != 0);
    return p;
}
