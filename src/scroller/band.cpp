#include "scroller/band.h"

#include "scroller/floor_and_mode.h"
#include "shared/detail_level.h"
#include "shared/memory.h"
#include "shared/screen_record.h"
#include "shared/services.h"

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
// Without byte lanes the screen's record (screen_record.h) says where each
// row of the band and the reflection may hold other than 0, and a frame
// writes each row only over the groups where it or this frame's ink may; the
// first after resetBand writes every row whole and the separator lines, which
// never change.
constinit bool bandRecorded = false;
constexpr uint8_t FIRST_SPAN = FIRST_COLUMN / SPAN_BYTES;
constexpr uint8_t END_SPAN = (FIRST_COLUMN + SPAN) / SPAN_BYTES;
static_assert(FIRST_COLUMN % SPAN_BYTES == 0 && SPAN % SPAN_BYTES == 0, "whole groups");

static_assert(BAND_SOURCE_ROW >= INK_FIRST_ROW &&
                  BAND_SOURCE_ROW + BAND_ROWS <= INK_FIRST_ROW + INK_ROWS &&
                  REFLECTION_SOURCE_ROW - 2 * (REFLECTION_ROWS - 1) >= INK_FIRST_ROW &&
                  REFLECTION_SOURCE_ROW < INK_FIRST_ROW + INK_ROWS,
              "the band reads the ink rows");

// The band and its reflection where they may change: each record row (band
// rows 0-20, then the reflection's) over the groups where it may hold other
// than 0 or this frame's ink may (an empty span is first 80, end 0); the
// record then holds the ink's.
[[maybe_unused]] void presentChanged(uint8_t* screen, const uint8_t* tint) {
    ScreenRecord& record = screenRecord();
    if (!bandRecorded) {
        // The screen may hold anything: every row is written whole.
        fillBytes(record.bandFirst, FIRST_SPAN, BAND_RECORD_ROWS);
        fillBytes(record.bandEnd, END_SPAN, BAND_RECORD_ROWS);
        fillBytes(screen + at(UPPER_LINE_ROW), UPPER_LINE_COLOUR, SPAN);
        fillBytes(screen + at(LOWER_LINE_ROW), LOWER_LINE_COLOUR, SPAN);
        bandRecorded = true;
    }
    // Level 0 leaves the reflection, and its record, as they were.
    const uint8_t rows = DetailLevel == 0 ? BAND_ROWS : BAND_RECORD_ROWS;
    for (uint8_t k = 0; k < rows; ++k) {
        const bool band = k < BAND_ROWS;
        const uint8_t r = static_cast<uint8_t>(k - BAND_ROWS); // reflection row
        const uint16_t source = band ? BAND_SOURCE_ROW + k : REFLECTION_SOURCE_ROW - 2 * r;
        const uint8_t n = static_cast<uint8_t>(source - INK_FIRST_ROW);
        const uint8_t inkFirst = record.inkFirst[n];
        const uint8_t inkEnd = record.inkEnd[n];
        const uint8_t first = inkFirst < record.bandFirst[k] ? inkFirst : record.bandFirst[k];
        const uint8_t end = inkEnd > record.bandEnd[k] ? inkEnd : record.bandEnd[k];
        record.bandFirst[k] = inkFirst;
        record.bandEnd[k] = inkEnd;
        if (first >= end) {
            continue;
        }
        const uint16_t from = static_cast<uint16_t>(first * SPAN_BYTES);
        const uint16_t count = static_cast<uint16_t>((end - first) * SPAN_BYTES);
        uint8_t* const dst =
            screen + (band ? BAND_SCREEN_ROW + k : REFLECTION_SCREEN_ROW + r) * SCREEN_WIDTH + from;
        const uint8_t* const src = virtualScreen + source * SCREEN_WIDTH + from;
        if (band || DetailLevel != TINTED_LEVEL) {
            copyBytes(dst, src, count);
        } else if (tint != nullptr) {
            copyBytes(dst, tint + (REFLECTION_ROWS - 1 - r) * SCREEN_WIDTH + from, count);
        } else {
            // One shade darker on the glyph ramps; the ground stays 0.
            for (uint16_t i = 0; i < count; ++i) {
                dst[i] = src[i] == 0 ? 0 : static_cast<uint8_t>(src[i] + 1);
            }
        }
    }
}
} // namespace

void presentBand(const uint8_t* tint) {
    uint8_t* screen = videoMemory();
    if constexpr (!HAS_BYTE_LANES) {
        presentChanged(screen, tint);
        return;
    }
    for (uint8_t k = 0; k < BAND_ROWS; ++k) {
        moveRow<false>(screen + at(BAND_SCREEN_ROW + k), virtualScreen + at(BAND_SOURCE_ROW + k));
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

void resetBand() {
    bandRecorded = false;
}
