#include "scroller/band.h"

#include "shared/detail_level.h"
#include "shared/memory.h"
#include "shared/services.h"

namespace {
constexpr uint16_t ROW_STRIDE = 320;
constexpr uint16_t FIRST_COLUMN = 20;
constexpr uint16_t SPAN = 280; // columns 20-299
constexpr uint16_t BAND_SOURCE_ROW = 47;
constexpr uint16_t BAND_SCREEN_ROW = 165;
constexpr uint8_t BAND_ROWS = 21;
constexpr uint16_t UPPER_LINE_ROW = 186;
constexpr uint16_t LOWER_LINE_ROW = 187;
constexpr uint8_t UPPER_LINE_COLOUR = 3;
constexpr uint8_t LOWER_LINE_COLOUR = 5;
// The reflection mirrors virtualScreen about the floor row, every second row
// upward, so the glyphs show upside down at half their height.
constexpr uint16_t REFLECTION_SOURCE_ROW = 68;
constexpr uint16_t REFLECTION_SCREEN_ROW = 188;
constexpr uint8_t REFLECTION_ROWS = 12;
constexpr uint8_t TINTED_LEVEL = 3;

constexpr uint16_t at(uint16_t row) {
    return static_cast<uint16_t>(row * ROW_STRIDE + FIRST_COLUMN);
}

// The tint works on a machine word of bytes at a time: 35 words of 8 on the
// host, 70 of 4 on a 386. Every byte comes out as the byte loop gives it.
using Word = uintptr_t;
constexpr Word LOW_SEVEN = ~Word{0} / 0xFF * 0x7F; // 0x7F in every byte
constexpr Word HIGH_BIT = ~Word{0} / 0xFF * 0x80;  // 0x80 in every byte
static_assert(SPAN % sizeof(Word) == 0, "the span is whole words");

// b == 0 ? 0 : b + 1 (mod 256) in every byte of w, with no carry between bytes.
inline Word tint(Word w) {
    const Word low = w & LOW_SEVEN;
    const Word nonZero = ((low + LOW_SEVEN) | w) & HIGH_BIT; // 0x80 where the byte is not 0
    return (low + (nonZero >> 7)) ^ (w & HIGH_BIT);
}

void tintRow(uint8_t* dst, const uint8_t* src) {
#pragma GCC unroll 2
    for (size_t i = 0; i < SPAN; i += sizeof(Word)) {
        Word w;
        __builtin_memcpy(&w, src + i, sizeof w);
        if (w != 0) {
            w = tint(w); // a word of ground stays 0
        }
        __builtin_memcpy(dst + i, &w, sizeof w);
    }
}
} // namespace

void presentBand() {
    uint8_t* screen = videoMemory();
    for (uint8_t k = 0; k < BAND_ROWS; ++k) {
        copyBytes(screen + at(BAND_SCREEN_ROW + k), virtualScreen + at(BAND_SOURCE_ROW + k), SPAN);
    }
    fillBytes(screen + at(UPPER_LINE_ROW), UPPER_LINE_COLOUR, SPAN);
    fillBytes(screen + at(LOWER_LINE_ROW), LOWER_LINE_COLOUR, SPAN);

    if (DetailLevel == 0) {
        return; // the reflection stays as it was last drawn
    }
    for (uint8_t r = 0; r < REFLECTION_ROWS; ++r) {
        const uint8_t* src =
            virtualScreen + at(static_cast<uint16_t>(REFLECTION_SOURCE_ROW - 2 * r));
        uint8_t* dst = screen + at(static_cast<uint16_t>(REFLECTION_SCREEN_ROW + r));
        if (DetailLevel == TINTED_LEVEL) {
            // One shade darker on the glyph ramps; the ground stays 0.
            tintRow(dst, src);
        } else {
            copyBytes(dst, src, SPAN);
        }
    }
}
