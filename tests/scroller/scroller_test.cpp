#include <gtest/gtest.h>

#include <vector>

#include "scroller_fixture.h"

namespace {

using scroller_test::ROW;

class Scroller : public scroller_test::ScrollerFixture {};

// Source column shown by destination column j of a glyph at depth z.
int sourceColumn(int j, uint16_t z) {
    return j * z / 256;
}

struct WorkedExample {
    int16_t x;
    uint16_t z;
    int qx, hw, left, qy, hh, top; // qx - hw and qy - hh show in left and top
    uint16_t dest;
    int fractionStart; // (2 z) mod 256, which picks the rows shown
    int columns;
    std::vector<int> shownRows; // glyph row of each destination row from top on
};

// The projection's worked examples; rows past FLOOR_ROW are cut.
// clang-format off
const std::vector<WorkedExample> DRAWN = {
    //  x     z    qx   hw  left   qy  hh  top   dest  frac cols  shown glyph rows
    {-170, 282, -154,  6,    0, -37,  8,  55, 17600,  52,  14, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}},
    { -50, 327,  -39,  5,  116, -32,  7,  61, 19636, 142,  12, {0, 1, 3, 4, 5, 6, 8}},
    { 100, 246,  104,  7,  257, -42,  9,  49, 15937, 236,  16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
};
// clang-format on

TEST_F(Scroller, WorkedExamplesPlaceAndScaleTheGlyph) {
    const uint16_t p = isolatedCapital();
    const uint8_t g = static_cast<uint8_t>(scrollText[p] - 32);
    const uint8_t* src = glyphPixels(g);
    for (const auto& e : DRAWN) {
        SCOPED_TRACE("x " + std::to_string(e.x) + ", z " + std::to_string(e.z));
        ASSERT_EQ(e.left, 160 + e.qx - e.hw);
        ASSERT_EQ(e.top, 100 + e.qy - e.hh);
        ASSERT_EQ(e.dest, e.top * ROW + e.left);
        ASSERT_EQ(e.fractionStart, (2 * e.z) % 256);

        const int slot = slotFor(e.x);
        placeSlot(slot, e.x, p, farFromSlot(e.x));
        setSlotDepth(slot, e.z);
        renderScroller();

        const int rows = static_cast<int>(e.shownRows.size());
        int ink = 0;
        for (int k = 0; k < rows; ++k) {
            for (int j = 0; j < e.columns; ++j) {
                const uint8_t expected = src[e.shownRows[k] * 15 + sourceColumn(j, e.z)];
                ASSERT_EQ(virtualScreen[e.dest + k * ROW + j], expected)
                    << "destination row " << e.top + k << ", column " << e.left + j;
                ink += expected != 0;
            }
            EXPECT_EQ(virtualScreen[e.dest + k * ROW + e.columns], 0) << "column past the glyph";
            if (e.left > 0) {
                EXPECT_EQ(virtualScreen[e.dest + k * ROW - 1], 0) << "column before the glyph";
            }
        }
        for (int j = -1; j <= e.columns; ++j) {
            EXPECT_EQ(virtualScreen[e.dest + rows * ROW + j], 0) << "row after the glyph";
            EXPECT_EQ(virtualScreen[e.dest - ROW + j], 0) << "row before the glyph";
        }
        EXPECT_GT(ink, 10);
    }
}

TEST_F(Scroller, WorkedExamplesSkipTheSlotsOutsideColumns0To309) {
    // The text ends in a non-space and begins with at least 22 spaces, so
    // these frames hold one glyph each, in the slot under test.
    ASSERT_NE(scrollText[scrollTextLength - 1], ' ');
    for (int i = 0; i < 22; ++i) {
        ASSERT_EQ(scrollText[i], ' ');
    }
    // x = -184: slot 0 shows the last character (left -38); slot 23 ('"',
    // x = 161) is at left 320 and skipped too.
    placeSlot(0, -184, scrollTextLength - 1, 246);
    renderScroller();
    EXPECT_EQ(screenNow(), std::vector<uint8_t>(64000, 0)) << "x -184, z 246";
    // x = 215: slot 23 shows the first non-space (left 376), slot 22 is at
    // left 361.
    placeSlot(23, 215, 23, 246);
    ASSERT_EQ(scrollState.scrollIndex, 0);
    renderScroller();
    EXPECT_EQ(screenNow(), std::vector<uint8_t>(64000, 0)) << "x 215, z 246";
}

TEST_F(Scroller, SkipTestReadsTheLeftColumnUnsigned) {
    const uint16_t p = isolatedCapital();
    const uint8_t g = static_cast<uint8_t>(scrollText[p] - 32);
    struct Case {
        int16_t x;
        uint16_t z;
        int left, top;
        bool drawn;
    };
    const Case cases[] = {
        {-184, 304, 0, 58, true},   {-184, 302, -1, 58, false}, {150, 246, 309, 49, true},
        {151, 246, 310, 49, false}, {-50, 327, 116, 61, true}, // rounded toward zero, not 115
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + ", z " + std::to_string(c.z));
        const int slot = slotFor(c.x);
        placeSlot(slot, c.x, p, farFromSlot(c.x));
        setSlotDepth(slot, c.z);
        renderScroller();
        const auto expected = alone(g, static_cast<uint16_t>(c.top * ROW + c.left), c.z);
        int ink = 0;
        for (int i = 0; i < 64000; ++i) {
            if (expected[i] != 0) {
                ++ink;
                ASSERT_EQ(virtualScreen[i], c.drawn ? expected[i] : 0) << "byte " << i;
            }
        }
        EXPECT_GT(ink, 10);
    }
}

// Destination row k and column j of a glyph at depth z show these source rows
// and columns.
struct Scaling {
    uint16_t z;
    std::vector<int> rows;
    std::vector<int> columns;
};
const std::vector<Scaling> SCALINGS = {
    {246,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
     {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {256,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {282,
     {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}},
    {327,
     {0, 1, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 17, 18},
     {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 14}},
};

TEST_F(Scroller, ScaledGlyphShowsTheSourceRowsAndColumnsOfItsDepth) {
    constexpr uint16_t dest = 49 * ROW + 100;
    for (const auto& s : SCALINGS) {
        for (uint8_t g = 0; g < 62; ++g) {
            SCOPED_TRACE("z " + std::to_string(s.z) + ", glyph " + std::to_string(g));
            const auto drawn = alone(g, dest, s.z);
            const uint8_t* src = glyphPixels(g);
            int inRegion = 0;
            for (size_t k = 0; k < s.rows.size(); ++k) {
                for (size_t j = 0; j < s.columns.size(); ++j) {
                    const uint8_t expected = src[s.rows[k] * 15 + s.columns[j]];
                    ASSERT_EQ(drawn[dest + k * ROW + j], expected)
                        << "row " << k << " column " << j;
                    inRegion += expected != 0;
                }
            }
            int total = 0;
            for (uint8_t b : drawn) {
                total += b != 0;
            }
            ASSERT_EQ(total, inRegion) << "ink outside the scaled glyph";
        }
    }
}

TEST_F(Scroller, ScaledDrawingAddsTheColourOffset) {
    constexpr uint16_t dest = 40 * ROW + 40;
    const uint8_t g = 'A' - 32;
    colourOffset = 128;
    drawScaledGlyph(g, dest, 256);
    for (int r = 0; r < 19; ++r) {
        for (int c = 0; c < 15; ++c) {
            const uint8_t p = glyphPixels(g)[r * 15 + c];
            ASSERT_EQ(virtualScreen[dest + r * ROW + c], p == 0 ? 0 : p + 128);
        }
    }
}

// A glyph with ink in both of two given rows, for the floor tests.
uint8_t glyphWithInkInRows(int a, int b) {
    for (uint8_t g = 0; g < 62; ++g) {
        bool inA = false, inB = false;
        for (int c = 0; c < 15; ++c) {
            inA = inA || glyphPixels(g)[a * 15 + c] != 0;
            inB = inB || glyphPixels(g)[b * 15 + c] != 0;
        }
        if (inA && inB) {
            return g;
        }
    }
    ADD_FAILURE() << "no glyph has ink in rows " << a << " and " << b;
    return 0;
}

bool rowHasInk(int row) {
    for (int c = 0; c < ROW; ++c) {
        if (virtualScreen[row * ROW + c] != 0) {
            return true;
        }
    }
    return false;
}

TEST_F(Scroller, FloorCutsTheGlyphAfterTheRowThatStartsAtByte21760) {
    const uint8_t g = glyphWithInkInRows(5, 6);
    // Source row 5 lands on row 68, starting exactly at 21760: drawn.
    drawScaledGlyph(g, 21760 - 5 * ROW, 256);
    for (int c = 0; c < 15; ++c) {
        ASSERT_EQ(virtualScreen[21760 + c], glyphPixels(g)[5 * 15 + c]) << "column " << c;
    }
    EXPECT_TRUE(rowHasInk(FLOOR_ROW));
    EXPECT_FALSE(rowHasInk(FLOOR_ROW + 1));

    // One column further right the row would start at 21761: cut.
    std::memset(virtualScreen, 0, 64000);
    drawScaledGlyph(g, 21760 - 5 * ROW + 1, 256);
    EXPECT_TRUE(rowHasInk(FLOOR_ROW - 1));
    EXPECT_FALSE(rowHasInk(FLOOR_ROW));
}

TEST_F(Scroller, FirstRowIsDrawnWithoutTheFloorTest) {
    const uint8_t g = glyphWithInkInRows(0, 1);
    constexpr uint16_t dest = (FLOOR_ROW + 2) * ROW + 50;
    drawScaledGlyph(g, dest, 256);
    for (int c = 0; c < 15; ++c) {
        ASSERT_EQ(virtualScreen[dest + c], glyphPixels(g)[c]);
    }
    EXPECT_FALSE(rowHasInk(FLOOR_ROW + 3));
}

TEST_F(Scroller, RowsRunOnIntoTheNextRowAtTheRightEdge) {
    const uint8_t g = 'H' - 32;
    constexpr uint16_t dest = 40 * ROW + 310;
    drawScaledGlyph(g, dest, 256);
    int runOn = 0;
    for (int r = 0; r < 19; ++r) {
        for (int c = 0; c < 15; ++c) {
            // Columns 10-14 of each glyph row are columns 0-4 of the next screen row.
            ASSERT_EQ(virtualScreen[dest + r * ROW + c], glyphPixels(g)[r * 15 + c]);
            runOn += c >= 10 && glyphPixels(g)[r * 15 + c] != 0;
        }
    }
    EXPECT_GT(runOn, 0);
}

// Two overlapping slots: `first` is drawn before `second`; which is in front?
struct Overlap {
    int16_t x;
    uint16_t zFirst, zSecond;
    bool firstInFront;
    const char* what;
};

TEST_F(Scroller, PaintersOrderPutsTheSlotNearerTheMiddleInFront) {
    const Overlap cases[] = {
        {-50, 327, 246, false, "left half: opaque, the right one in front"},
        {35, 246, 327, true, "right half: behind mode, the left one in front"},
        {-15, 327, 246, true, "x -15 opaque, x 0 behind: the left one in front"},
        {-16, 327, 246, false, "x -16 and x -1 both opaque: the right one in front"},
    };
    auto place = [](int16_t x, uint16_t z) {
        const int left = 160 + x * 256 / z - 3840 / (2 * z);
        const int top = 100 + -10496 / z - 4864 / (2 * z);
        return static_cast<uint16_t>(top * ROW + left);
    };
    for (const auto& o : cases) {
        SCOPED_TRACE(o.what);
        // The first two neighbouring capitals in the text whose ink overlaps.
        bool found = false;
        for (uint16_t p = 24; p + 1 < scrollTextLength && !found; ++p) {
            if (!isCapital(p) || !isCapital(p + 1)) {
                continue;
            }
            const uint8_t g1 = static_cast<uint8_t>(scrollText[p] - 32);
            const uint8_t g2 = static_cast<uint8_t>(scrollText[p + 1] - 32);
            const auto a = alone(g1, place(o.x, o.zFirst), o.zFirst);
            const auto b = alone(g2, place(static_cast<int16_t>(o.x + 15), o.zSecond), o.zSecond);
            int both = 0;
            for (int i = 0; i < 64000; ++i) {
                both += a[i] != 0 && b[i] != 0;
            }
            if (both == 0) {
                continue;
            }
            found = true;
            SCOPED_TRACE(std::string("glyphs ") + char(scrollText[p]) + char(scrollText[p + 1]));
            const int slot = slotFor(o.x);
            placeSlot(slot, o.x, p, farFromSlot(o.x));
            setSlotDepth(slot, o.zFirst);
            setSlotDepth(slot + 1, o.zSecond);
            renderScroller();
            for (int i = 0; i < 64000; ++i) {
                if (a[i] == 0 && b[i] == 0) {
                    continue; // the other slots' ink lies elsewhere
                }
                const uint8_t front = o.firstInFront ? a[i] : b[i];
                const uint8_t back = o.firstInFront ? b[i] : a[i];
                ASSERT_EQ(virtualScreen[i], front != 0 ? front : back) << "byte " << i;
            }
        }
        EXPECT_TRUE(found) << "no two neighbouring capitals overlap";
    }
}

TEST_F(Scroller, BehindModeNeverChangesANonZeroPixel) {
    for (int i = 0; i < 64000; ++i) {
        virtualScreen[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 200 + i % 7);
    }
    const auto before = screenNow();
    behindMode = 1;
    drawScaledGlyph('W' - 32, 50 * ROW + 100, 246);
    for (int i = 0; i < 64000; ++i) {
        if (before[i] != 0) {
            ASSERT_EQ(virtualScreen[i], before[i]);
        }
    }
    EXPECT_NE(screenNow(), before);
}

TEST_F(Scroller, TheTerminatorNeverTakesASlot) {
    // Slot 0 shows the last character, slots 1-22 the 22 leading spaces and
    // slot 23 (x = 161, left 281 at depth 327) the first non-space. Were the
    // terminator a slot, slot 23 would hold a space.
    placeSlot(0, -184, scrollTextLength - 1, 327);
    renderScroller();
    bool inkFrom281 = false;
    for (int r = 0; r < 200; ++r) {
        for (int c = 281; c < ROW; ++c) {
            inkFrom281 = inkFrom281 || virtualScreen[r * ROW + c] != 0;
        }
    }
    EXPECT_TRUE(inkFrom281);
}

TEST_F(Scroller, AnAdvanceOntoTheTerminatorRestartsTheText) {
    placeSlot(0, -170, scrollTextLength - 1);
    scrollState.scrollSpeed = 1;
    scrollState.scrollFrac = 14;
    renderScroller();
    EXPECT_EQ(scrollState.scrollIndex, 0);
    EXPECT_EQ(scrollState.scrollX, SCROLL_RESET_X);
    EXPECT_EQ(scrollState.scrollFrac, 0);
}

TEST_F(Scroller, TheMoveShowsFromTheNextFrame) {
    const uint16_t p = isolatedCapital();
    const uint8_t g = static_cast<uint8_t>(scrollText[p] - 32);
    placeSlot(0, -170, p);
    setSlotDepth(0, 282);
    scrollState.scrollSpeed = 14;
    scrollState.scrollFrac = 1; // this frame makes a whole-glyph advance
    renderScroller();
    EXPECT_EQ(scrollState.scrollIndex, p + 1);
    const auto expected = alone(g, 17600, 282); // still placed at x -170
    for (int i = 0; i < 64000; ++i) {
        if (expected[i] != 0) {
            ASSERT_EQ(virtualScreen[i], expected[i]);
        }
    }
}

TEST_F(Scroller, LowerCaseIsDrawnAsCapitalsInTheHighlightColours) {
    const uint16_t p = findInText([](uint16_t i) { return scrollText[i] >= 'a'; });
    placeSlot(slotFor(0), 0, p, 282);
    renderScroller();
    int highlight = 0, plain = 0;
    for (int i = 0; i < 64000; ++i) {
        const uint8_t b = virtualScreen[i];
        if (b != 0) {
            ASSERT_TRUE((b >= 1 && b <= 7) || (b >= 129 && b <= 135)) << "colour " << +b;
            (b >= 129 ? highlight : plain)++;
        }
    }
    EXPECT_GT(highlight, 0);
    EXPECT_GT(plain, 0);
}

TEST_F(Scroller, TheUnplacedTwentyFifthCharacterSetsTheColourOffsetLeftBehind) {
    const uint16_t lower = findInText(
        [](uint16_t i) { return i >= 24 && scrollText[i] >= 'a' && scrollText[i - 1] < 'a'; });
    // The 25th character is lower case, the 24th slot's is not.
    placeSlot(0, -170, static_cast<uint16_t>(lower - 24));
    renderScroller();
    EXPECT_EQ(colourOffset, 128);
    // The 24th slot lower case, the 25th not.
    const uint16_t last = findInText(
        [](uint16_t i) { return i >= 23 && scrollText[i] >= 'a' && scrollText[i + 1] < 'a'; });
    placeSlot(0, -170, static_cast<uint16_t>(last - 23));
    renderScroller();
    EXPECT_EQ(colourOffset, 0);
}

// The frame loop lets the window go first with the colour the scroller will
// leave: colourAfterScroller must give it for every place of the text,
// across the end of the text too, whatever was in force before.
TEST_F(Scroller, TheColourLeftBehindIsKnownBeforeTheFrame) {
    for (uint16_t start = 0; start < scrollTextLength; ++start) {
        scrollState.scrollIndex = start;
        const uint8_t expected = colourAfterScroller();
        colourOffset = static_cast<uint8_t>(start * 37);
        renderScroller();
        ASSERT_EQ(colourOffset, expected) << "scrollIndex " << start;
    }
}

TEST_F(Scroller, AtSpeedZeroTheTextStandsWhileTheDepthsTravel) {
    scrollState.scrollSpeed = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const uint8_t head = depthWave.waveHead;
        renderScroller();
        ASSERT_EQ(scrollState.scrollIndex, 0);
        ASSERT_EQ(scrollState.scrollX, -145);
        ASSERT_EQ(scrollState.scrollFrac, 1);
        ASSERT_EQ(depthWave.waveHead, static_cast<uint8_t>(head + 1));
    }
}

TEST_F(Scroller, TheFirstAdvanceComesInTheFourthFrameFromTheStartValues) {
    EXPECT_EQ(scrollState.scrollIndex, 0);
    EXPECT_EQ(scrollState.scrollX, -145);
    EXPECT_EQ(scrollState.scrollFrac, 1);
    EXPECT_EQ(scrollState.scrollSpeed, 4);
    const int16_t xs[] = {-149, -153, -157, SCROLL_RESET_X};
    for (int frame = 0; frame < 4; ++frame) {
        renderScroller();
        EXPECT_EQ(scrollState.scrollX, xs[frame]);
        EXPECT_EQ(scrollState.scrollIndex, frame == 3 ? 1 : 0);
        // The first characters after the leading spaces stand beyond column 309.
        EXPECT_EQ(screenNow(), std::vector<uint8_t>(64000, 0)) << "frame " << frame + 1;
    }
    renderScroller();
    EXPECT_NE(screenNow(), std::vector<uint8_t>(64000, 0)) << "frame 5";
}

TEST_F(Scroller, WholeGlyphAdvanceRhythmForEverySpeed) {
    for (uint8_t speed = 0; speed <= 14; ++speed) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        scrollState.scrollIndex = 0;
        scrollState.scrollX = SCROLL_RESET_X;
        scrollState.scrollFrac = 0;
        scrollState.scrollSpeed = speed;
        const int period = speed == 0 ? 0 : (15 + speed - 1) / speed;
        int lastAdvance = 0, advances = 0;
        for (int frame = 1; frame <= 90; ++frame) {
            const uint16_t index = scrollState.scrollIndex;
            const uint8_t frac = scrollState.scrollFrac;
            renderScroller();
            ASSERT_EQ(scrollState.scrollX + scrollState.scrollFrac, SCROLL_RESET_X)
                << "frame " << frame;
            if (scrollState.scrollIndex != index) {
                ASSERT_EQ(scrollState.scrollIndex, index + 1);
                ASSERT_EQ(frame - lastAdvance, period) << "frame " << frame;
                // The frame of the advance moves only what is left of the glyph.
                ASSERT_EQ(15 - frac, speed == 0 ? 0 : 15 - speed * (period - 1));
                lastAdvance = frame;
                ++advances;
            } else {
                ASSERT_EQ(scrollState.scrollFrac, frac + speed);
            }
        }
        EXPECT_EQ(advances, speed == 0 ? 0 : 90 / period);
    }
}

} // namespace

namespace {

TEST_F(Scroller, OverWholePassesOfTheTextAllInkStaysInBytes15680To21775) {
    // Speed 14 and speed 1 take the text past every slot position and, with
    // the wave running, every depth; two passes at speed 14 wrap the text.
    int wraps = 0, frames = 0;
    for (uint8_t speed : {14, 1}) {
        scrollState.scrollSpeed = speed;
        const int count = speed == 14 ? 2 * 2 * 676 + 10 : 15 * 40;
        for (int f = 0; f < count; ++f, ++frames) {
            const uint16_t before = scrollState.scrollIndex;
            renderScroller();
            wraps += scrollState.scrollIndex < before;
            int first = -1, last = -1;
            for (int i = 0; i < 64000; ++i) {
                if (virtualScreen[i] != 0) {
                    last = i;
                    first = first < 0 ? i : first;
                }
            }
            if (first >= 0) {
                ASSERT_GE(first, 15680) << "frame " << frames;
                ASSERT_LE(last, 21775) << "frame " << frames;
            }
            for (int c = 16; c < ROW; ++c) {
                ASSERT_EQ(virtualScreen[FLOOR_ROW * ROW + c], 0) << "row 68, column " << c;
            }
        }
    }
    EXPECT_GE(wraps, 2);
}

} // namespace
