// The paths that move several bytes at a time (the tinted reflection, the
// window composition, the colour cycle's tick, the scaled glyphs with their
// column table) against the
// plain byte rules they stand for, on data that reach every byte value, every
// position inside a machine word and glyph rows too wide for the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "palette/cycle.h"
#include "palette/fader.h"
#include "resources/font.h"
#include "scroller/band.h"
#include "scroller/glyph_scaler.h"
#include "scroller/scroller.h"
#include "shared/memory.h"
#include "shared/services.h"
#include "shell/show.h"
#include "window/transitions.h"

namespace {

constexpr int ROW = 320;

// A fixed pseudo-random byte stream (xorshift32); `zeroShare` of 256 of the
// bytes are 0, so that words of all-0, mixed and all-ink bytes all occur.
class Bytes {
  public:
    explicit Bytes(uint32_t seed) : x(seed) {}
    uint8_t next(uint8_t zeroShare) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        if (static_cast<uint8_t>(x >> 24) < zeroShare) {
            return 0;
        }
        return static_cast<uint8_t>(x);
    }

  private:
    uint32_t x;
};

void fill(uint8_t* dest, size_t count, Bytes& bytes, uint8_t zeroShare) {
    for (size_t i = 0; i < count; ++i) {
        dest[i] = bytes.next(zeroShare);
    }
}

TEST(Wordwise, TintedReflectionTakesEveryByteOneUpAndKeepsZero) {
    resetShow();
    Bytes bytes(12345);
    // Every value 0-255 at every column position of the span, and random rows.
    for (int r = 0; r < 200; ++r) {
        for (int c = 0; c < ROW; ++c) {
            virtualScreen[r * ROW + c] = static_cast<uint8_t>(r % 4 == 0 ? bytes.next(96) : c + r);
        }
    }
    uint8_t* screen = videoMemory();
    std::memset(screen, 0xAA, 64000);
    DetailLevel = 3;
    presentBand();
    for (int r = 0; r < 12; ++r) {
        const uint8_t* src = virtualScreen + (68 - 2 * r) * ROW;
        const uint8_t* dst = screen + (188 + r) * ROW;
        for (int c = 0; c < ROW; ++c) {
            const uint8_t b = src[c];
            const uint8_t want = c < 20 || c >= 300 ? 0xAA : b == 0 ? 0 : uint8_t(b + 1);
            ASSERT_EQ(dst[c], want) << "reflection row " << r << ", column " << c;
        }
    }
}

TEST(Wordwise, ComposedWindowLaysEveryNonZeroPageByteOverTheGround) {
    resetShow();
    Bytes bytes(777);
    // A map with empty rows, repeats and every page row 1-19.
    const uint8_t map[WINDOW_ROWS] = {0, 1,  2,  3,  19, 5,  5,  7,  8, 9,
                                      0, 11, 12, 13, 4,  15, 16, 17, 18};
    for (uint8_t zeroShare : {0, 128, 230, 255}) {
        fill(savedBackground, SAVED_BACKGROUND_BYTES, bytes, 64);
        fill(pageBuffer, PAGE_BUFFER_BYTES, bytes, zeroShare);
        // Lone ink bytes at every position of a word, in page row 3.
        if (zeroShare == 255) {
            for (int c = 0; c < ROW; c += 9) {
                pageBuffer[3 * ROW + c] = static_cast<uint8_t>(c | 1);
            }
        }
        composeWindow(map);
        const uint8_t* screen = videoMemory() + WINDOW_SCREEN_ROW * ROW;
        for (int i = 0; i < WINDOW_ROWS; ++i) {
            for (int c = 0; c < ROW; ++c) {
                uint8_t want = savedBackground[i * ROW + c];
                if (map[i] != 0 && pageBuffer[map[i] * ROW + c] != 0) {
                    want = pageBuffer[map[i] * ROW + c];
                }
                ASSERT_EQ(windowStrip[i * ROW + c], want)
                    << "zero share " << int(zeroShare) << ", window row " << i << ", column " << c;
                ASSERT_EQ(screen[i * ROW + c], want);
            }
        }
    }
}

TEST(Wordwise, CycleTickStepsEveryComponentWhoseAccumulatorCarries) {
    resetShow();
    Bytes bytes(4242);
    // Every byte value in accumulators, rates, values and targets (not only
    // the 6-bit ones the show holds), values equal to their targets too.
    for (int round = 0; round < 64; ++round) {
        fill(cycleAccum, CYCLE_COMPONENTS, bytes, 16);
        fill(cycleRate, CYCLE_COMPONENTS, bytes, 16);
        fill(cycleTarget, CYCLE_COMPONENTS, bytes, 16);
        uint8_t* values = currentPalette.rgb + 384;
        fill(values, CYCLE_COMPONENTS, bytes, 16);
        for (int j = 0; j < CYCLE_COMPONENTS; j += 7) {
            values[j] = cycleTarget[j];
        }
        uint8_t wantAccum[CYCLE_COMPONENTS];
        uint8_t wantValue[CYCLE_COMPONENTS];
        for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
            const int sum = cycleAccum[j] + cycleRate[j];
            wantAccum[j] = static_cast<uint8_t>(sum);
            wantValue[j] = values[j];
            if (sum >= 256 && values[j] < cycleTarget[j]) {
                ++wantValue[j];
            } else if (sum >= 256 && values[j] > cycleTarget[j]) {
                --wantValue[j];
            }
        }
        fill(currentPalette.rgb, 384, bytes, 16);
        cycleTick();
        for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
            ASSERT_EQ(cycleAccum[j], wantAccum[j]) << "round " << round << ", component " << j;
            ASSERT_EQ(values[j], wantValue[j]) << "round " << round << ", component " << j;
        }
        // The upload of colours 0-207: the DAC keeps the low six bits.
        Palette dac;
        readDacBlock(dac);
        for (int i = 0; i < 208 * 3; ++i) {
            ASSERT_EQ(dac.rgb[i], currentPalette.rgb[i] & 0x3F)
                << "round " << round << ", DAC " << i;
        }
    }
}

// The scaled drawing as the pixel loop does it: 8.8 stepping across every
// destination row, one test per pixel.
void referenceGlyph(uint8_t* buffer, uint8_t glyph, uint16_t dest, uint16_t depth, uint8_t mode,
                    uint8_t offset) {
    const uint8_t* sourceRow = glyphPixels(glyph);
    uint8_t r = 0;
    uint8_t fv = static_cast<uint8_t>(2 * depth);
    uint16_t s = dest;
    for (;;) {
        uint8_t c = 0;
        uint8_t fh = 0;
        uint16_t d = s;
        do {
            const uint8_t p = sourceRow[c];
            if (p != 0 && (mode == 0 || buffer[d] == 0)) {
                buffer[d] = static_cast<uint8_t>(p + offset);
            }
            ++d;
            const uint16_t t = static_cast<uint16_t>(fh + depth);
            fh = static_cast<uint8_t>(t);
            c = static_cast<uint8_t>(c + (t >> 8));
        } while (c < glyphWidth);
        s = static_cast<uint16_t>(s + ROW);
        if (s > 68 * ROW) {
            return;
        }
        const uint16_t t = static_cast<uint16_t>(fv + depth);
        fv = static_cast<uint8_t>(t);
        const uint8_t rowsAdvanced = static_cast<uint8_t>(t >> 8);
        r = static_cast<uint8_t>(r + rowsAdvanced);
        if (r >= glyphHeight) {
            return;
        }
        sourceRow += static_cast<uint8_t>(glyphWidth * rowsAdvanced);
    }
}

TEST(Wordwise, ScaledGlyphsEqualThePixelLoopAtEveryDepthAndInBothModes) {
    resetShow();
    loadFontMetrics();
    Bytes bytes(4242);
    std::vector<uint8_t> ground(64000);
    fill(ground.data(), ground.size(), bytes, 160);
    std::vector<uint8_t> want(64000);
    // The wave's depths and far beyond: 40 makes rows wider than the column
    // table, 600 skips source columns two at a time.
    for (uint16_t depth : {40, 60, 64, 100, 200, 246, 255, 256, 257, 282, 300, 327, 400, 600}) {
        for (uint8_t glyph = 0; glyph < glyphCount; glyph = uint8_t(glyph + 7)) {
            for (uint8_t mode : {0, 1}) {
                for (uint8_t offset : {0, 128, 250}) {
                    // Top rows that leave the glyph cut by the floor and not.
                    const uint16_t dest =
                        static_cast<uint16_t>((depth < 100 ? 2 : 49) * ROW + 3 + glyph);
                    std::memcpy(virtualScreen, ground.data(), 64000);
                    std::memcpy(want.data(), ground.data(), 64000);
                    behindMode = mode;
                    colourOffset = offset;
                    drawScaledGlyph(glyph, dest, depth);
                    referenceGlyph(want.data(), glyph, dest, depth, mode, offset);
                    ASSERT_EQ(std::memcmp(virtualScreen, want.data(), 64000), 0)
                        << "glyph " << int(glyph) << ", depth " << depth << ", mode " << int(mode)
                        << ", offset " << int(offset);
                }
            }
        }
    }
}

} // namespace
