#include "scroller/band.h"

#include "scroller/floor_and_mode.h"
#include "scroller/scroller.h"
#include "shared/detail_level.h"
#include "shared/memory.h"
#include "shared/services.h"
#include "shared/state_blocks.h"

namespace {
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
constexpr uint16_t REFLECTION_SOURCE_ROW = FLOOR_ROW;
constexpr uint16_t REFLECTION_SCREEN_ROW = 188;
constexpr uint8_t REFLECTION_ROWS = REFLECTED_ROWS;

constexpr uint16_t at(uint16_t row) {
    return static_cast<uint16_t>(row * SCREEN_WIDTH + FIRST_COLUMN);
}

// With byte lanes, a span moves 16 bytes at a time (in the tint, b + 1 +
// (b == 0 ? 0xFF : 0)); the last lane starts at 264 and so moves bytes 264-271
// a second time, from the same source bytes. Without them a plain copy is the
// C library's, and the tint (where the glyphs were not drawn with theirs, see
// renderScroller) goes byte by byte.
constexpr size_t LAST_LANE = SPAN - sizeof(ByteLanes);
template <bool TINT> inline void moveLanes(uint8_t* dst, const uint8_t* src, size_t i) {
    const ByteLanes b = loadLanes(src + i);
    storeLanes(dst + i, TINT ? b + 1 + reinterpret_cast<ByteLanes>(b == 0) : b);
}

template <bool TINT> void moveRow(uint8_t* dst, const uint8_t* src) {
    if constexpr (HAS_BYTE_LANES) {
        for (size_t i = 0; i < LAST_LANE; i += sizeof(ByteLanes)) {
            moveLanes<TINT>(dst, src, i);
        }
        moveLanes<TINT>(dst, src, LAST_LANE);
    } else if constexpr (!TINT) {
        copyBytes(dst, src, SPAN);
    } else {
        for (size_t i = 0; i < SPAN; ++i) {
            dst[i] = src[i] == 0 ? 0 : static_cast<uint8_t>(src[i] + 1);
        }
    }
}
// Without byte lanes, where each write to video memory costs a bus cycle of
// the video card: after resetBand the first call writes the band and the
// separator lines whole, and the first at a level with a reflection the
// reflection whole; later ones leave the lines, which never change, and the
// rows whose virtualScreen row lies above inkFrom, the highest top row of a
// glyph since, which have stayed 0.
constexpr uint16_t NO_INK_YET = FLOOR_ROW + 1;
constinit bool bandShown = false;
constinit bool reflectionShown = false;
constinit uint16_t inkFrom = NO_INK_YET;
} // namespace

constinit const StateBlock bandState[] = {STATE_BLOCK(bandShown), STATE_BLOCK(reflectionShown),
                                          STATE_BLOCK(inkFrom), STATE_BLOCKS_END};

void glyphTopAt(int16_t row) {
    if (row < static_cast<int16_t>(inkFrom)) {
        inkFrom = row > 0 ? static_cast<uint16_t>(row) : 0;
    }
}

void clearUnderGlyphs(uint8_t* tint) {
    // Rows above inkFrom have stayed 0 since the first clear after resetBand;
    // the tint's too, but presentBand reads them when it writes the
    // reflection whole.
    const bool some = !HAS_BYTE_LANES && bandShown;
    const uint16_t from = some && inkFrom > CLEAR_FIRST_ROW ? inkFrom : CLEAR_FIRST_ROW;
    fillBytes(virtualScreen + from * SCREEN_WIDTH, 0,
              static_cast<uint16_t>((FLOOR_ROW + 1 - from) * SCREEN_WIDTH));
    if (tint != nullptr) {
        const uint16_t tintFrom =
            some && reflectionShown ? (from - CLEAR_FIRST_ROW) / 2 * SCREEN_WIDTH : 0;
        fillBytes(tint + tintFrom, 0, static_cast<uint16_t>(REFLECTION_TINT_BYTES - tintFrom));
    }
}

void resetBand() {
    bandShown = false;
    reflectionShown = false;
    inkFrom = NO_INK_YET;
}

void presentBand(const uint8_t* tint) {
    uint8_t* screen = videoMemory();
    const bool some = !HAS_BYTE_LANES && bandShown;
    for (uint8_t k = 0; k < BAND_ROWS; ++k) {
        if (some && BAND_SOURCE_ROW + k < inkFrom) {
            continue;
        }
        moveRow<false>(screen + at(BAND_SCREEN_ROW + k), virtualScreen + at(BAND_SOURCE_ROW + k));
    }
    if (!some) {
        fillBytes(screen + at(UPPER_LINE_ROW), UPPER_LINE_COLOUR, SPAN);
        fillBytes(screen + at(LOWER_LINE_ROW), LOWER_LINE_COLOUR, SPAN);
    }
    bandShown = true;

    if (DetailLevel == 0) {
        return; // the reflection stays as it was last drawn
    }
    const bool someReflected = !HAS_BYTE_LANES && reflectionShown;
    reflectionShown = true;
    for (uint8_t r = 0; r < REFLECTION_ROWS; ++r) {
        if (someReflected && REFLECTION_SOURCE_ROW - 2 * r < inkFrom) {
            continue;
        }
        const uint8_t* src =
            virtualScreen + at(static_cast<uint16_t>(REFLECTION_SOURCE_ROW - 2 * r));
        uint8_t* dst = screen + at(static_cast<uint16_t>(REFLECTION_SCREEN_ROW + r));
        if (DetailLevel == TINTED_LEVEL && tint != nullptr) {
            copyBytes(dst, tint + (REFLECTION_ROWS - 1 - r) * SCREEN_WIDTH + FIRST_COLUMN, SPAN);
        } else if (DetailLevel == TINTED_LEVEL) {
            // One shade darker on the glyph ramps; the ground stays 0.
            moveRow<true>(dst, src);
        } else {
            moveRow<false>(dst, src);
        }
    }
}
