// The eight transition records against the maps their transitions are
// defined by: the listed tables verbatim, and hand-worked maps of the
// transitions given by a rule.
#include <gtest/gtest.h>

#include "window_support.h"

using namespace window_test;

namespace {

// Turns a map upside down: the page row in the top window row goes to the bottom one.
Bytes reversed(Bytes m) {
    return Bytes(m.rbegin(), m.rend());
}

// A map names the page row shown in each window row, and 0 means that the picture behind shows
// instead. Page row 0 therefore can't be named.
Bytes emptyMap() {
    return Bytes(WINDOW_ROWS, 0);
}

// The show plays a record from its highest map down to map 0. Record 2 shows the old page for maps
// 19 to 10 and the new page from map 9, so its switch step 10 is the last map with the old page.
// In records 1 to 7 the map at the switch step is empty, which hides the change.
TEST(TransitionRecords, StepsAndSwitchSteps) {
    const struct {
        uint8_t steps, switchStep;
    } expected[TRANSITION_COUNT] = {{20, 5},  {20, 10}, {20, 10}, {20, 10},
                                    {40, 20}, {10, 5},  {39, 20}, {20, 10}};
    unsigned total = 0;
    for (uint8_t n = 0; n < TRANSITION_COUNT; ++n) {
        EXPECT_EQ(steps(n), expected[n].steps) << "record " << int(n);
        EXPECT_EQ(switchStep(n), expected[n].switchStep) << "record " << int(n);
        total += steps(n);
    }
    // 4 * 20 + 40 + 10 + 39 + 20, the number of frames on the contact sheet.
    EXPECT_EQ(total, 189u);
}

TEST(TransitionRecords, RecordsFollowOneAnotherAsConsecutiveBytes) {
    for (uint8_t n = 0; n + 1 < TRANSITION_COUNT; ++n) {
        // A record is two bytes and then one byte per window row for each map: record 0 takes 2 +
        // 19 * 20 = 382 bytes.
        EXPECT_EQ(record(n + 1), record(n) + 2 + WINDOW_ROWS * steps(n)) << "record " << int(n);
    }
}

TEST(TransitionRecords, EveryRecordStartsFromTheIdentityAndNamesOnlyPageRows) {
    for (uint8_t n = 0; n < TRANSITION_COUNT; ++n) {
        // Map 0 is played last, so each transition ends with its page in its resting place, page
        // row i + 1 in window row i.
        EXPECT_EQ(mapOf(n, 0), identityMap()) << "record " << int(n);
        for (uint8_t k = 0; k < steps(n); ++k) {
            for (uint8_t v : mapOf(n, k)) {
                EXPECT_LE(v, 19) << "record " << int(n) << " map " << int(k);
            }
        }
    }
}

TEST(TransitionRecords, TheTransitionsThatRunBackwardsAreSymmetric) {
    // Records 0-6 bring the new page in through the old page's maps in
    // reverse: map k equals map steps - k (record 6: 40 - k).
    const int mirror[7] = {20, 20, 20, 20, 40, 10, 40};
    for (uint8_t n = 0; n < 7; ++n) {
        // Starts at 1, because the mirror of map 0 would lie past the record's end.
        for (int k = 1; k < steps(n); ++k) {
            const int other = mirror[n] - k;
            // Record 6 has 39 maps, so the partner of its map 1 would be map 39, which it does not
            // hold.
            if (other < steps(n)) {
                EXPECT_EQ(mapOf(n, k), mapOf(n, static_cast<uint8_t>(other)))
                    << "record " << int(n) << " map " << k;
            }
        }
    }
}

TEST(FlipRecord, SquashesTurnsOverAndOpens) {
    // Maps 1 to 4, each flatter than the one before. The same four serve for maps 19 to 16, and
    // turned over for maps 9 to 6.
    const Bytes squash[4] = {
        {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 0},
        {0, 0, 0, 2, 3, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 2, 5, 7, 10, 13, 16, 19, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 3, 10, 16, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (uint8_t m = 1; m <= 4; ++m) {
        EXPECT_EQ(mapOf(0, m), squash[m - 1]) << "map " << int(m);
        EXPECT_EQ(mapOf(0, static_cast<uint8_t>(20 - m)), squash[m - 1]) << "map " << 20 - m;
    }
    // Map 5 is the page seen edge on: a single line in window row 9.
    Bytes line = emptyMap();
    line[9] = 9;
    EXPECT_EQ(mapOf(0, 5), line);

    EXPECT_EQ(mapOf(0, 6), reversed(squash[3]));
    EXPECT_EQ(mapOf(0, 7), reversed(squash[2]));
    Bytes eight = reversed(squash[1]);
    // Turning squash map 2 over gives 5, 4, 3, 2 in window rows 12 to 15, but map 8 holds 6, 5, 4,
    // 3 there. This check pins down the plain reversal before the four rows are replaced.
    EXPECT_EQ((Bytes{eight.begin() + 12, eight.begin() + 16}), (Bytes{5, 4, 3, 2}));
    eight[12] = 6;
    eight[13] = 5;
    eight[14] = 4;
    eight[15] = 3;
    EXPECT_EQ(mapOf(0, 8), eight);
    EXPECT_EQ(mapOf(0, 9), reversed(squash[0]));

    Bytes upsideDown(WINDOW_ROWS);
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        // Page rows 19 down to 1; row 0 is left out, as in the identity.
        upsideDown[i] = static_cast<uint8_t>(19 - i);
    }
    EXPECT_EQ(mapOf(0, 10), upsideDown);
}

// The gap starts at window row 9 and grows by a row on each side per map: map 5 blanks the 2 * 5 -
// 1 = 9 rows from 5 to 13, and map 9 leaves just the two edge rows.
TEST(CentreWipeRecord, EatsFromTheCentreAndFillsFromTheEdges) {
    Bytes one = identityMap();
    one[9] = 0;
    EXPECT_EQ(mapOf(1, 1), one);
    EXPECT_EQ(mapOf(1, 5), (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 16, 17, 18, 19}));
    EXPECT_EQ(mapOf(1, 9), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19}));
    EXPECT_EQ(mapOf(1, 10), emptyMap());
}

TEST(SplitRecord, HalvesSlideIntoTheCentreLine) {
    // The upper half is a step ahead: map 1 has moved it down a row, over page row 10, while the
    // lower half still rests. In map 9 the halves have moved 9 and 8 rows.
    EXPECT_EQ(mapOf(2, 1),
              (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(mapOf(2, 9), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 19, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mapOf(2, 10), emptyMap());
}

TEST(ZoomRecord, MagnifiesAboutTheCentreAndThinsOut) {
    EXPECT_EQ(mapOf(3, 1),
              (Bytes{5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14}));
    EXPECT_EQ(mapOf(3, 3),
              (Bytes{8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12}));
    EXPECT_EQ(mapOf(3, 6),
              (Bytes{9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 10, 10, 11, 11, 11, 11, 11, 11}));
    // From here the zoom thins out: map 7 blanks every third window row, and map 9 keeps just rows
    // 4, 10 and 16.
    EXPECT_EQ(mapOf(3, 7),
              (Bytes{9, 9, 0, 9, 9, 0, 10, 10, 0, 10, 10, 0, 10, 11, 0, 11, 11, 0, 11}));
    EXPECT_EQ(mapOf(3, 8), (Bytes{9, 0, 0, 0, 9, 0, 10, 0, 0, 0, 10, 0, 10, 0, 0, 0, 11, 0, 11}));
    EXPECT_EQ(mapOf(3, 9), (Bytes{0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 11, 0, 0}));
    EXPECT_EQ(mapOf(3, 10), emptyMap());
}

TEST(FoldRecord, FoldsDownFromTheTopEdge) {
    // Map 1 hides only page row 2; the general fold would show page rows 1
    // and 2 in window rows 0 and 1.
    EXPECT_EQ(mapOf(4, 1),
              (Bytes{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(mapOf(4, 2),
              (Bytes{0, 2, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // Half way, the top nine window rows are empty and page rows 10 to 1 hang upside down below
    // them.
    EXPECT_EQ(mapOf(4, 10), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(mapOf(4, 19), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19}));
    EXPECT_EQ(mapOf(4, 20), emptyMap());
}

TEST(BlindsRecord, BandsOfFiveCloseAndOpen) {
    // Each map blanks one more row per band: map 1 clears window rows 3, 8, 13 and 18, and map 4
    // leaves rows 4, 9 and 14.
    EXPECT_EQ(mapOf(5, 1),
              (Bytes{1, 2, 3, 0, 5, 6, 7, 8, 0, 10, 11, 12, 13, 0, 15, 16, 17, 18, 0}));
    EXPECT_EQ(mapOf(5, 4), (Bytes{0, 0, 0, 0, 5, 0, 0, 0, 0, 10, 0, 0, 0, 0, 15, 0, 0, 0, 0}));
    EXPECT_EQ(mapOf(5, 5), emptyMap());
}

TEST(LensSlideRecord, SlidesThePageThroughTheLens) {
    // This is map 3 itself. Map 2 is one page row less throughout, and each later map one more;
    // map 1 fits neither and is listed in full.
    const Bytes lens = {3, 6, 8, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 14, 16, 19};
    EXPECT_EQ(mapOf(6, 1),
              (Bytes{2, 4, 5, 6, 7, 8, 9, 9, 10, 10, 11, 11, 12, 13, 14, 15, 16, 17, 19}));
    Bytes two = lens;
    for (auto& v : two) {
        --v;
    }
    EXPECT_EQ(mapOf(6, 2), two);
    // The first frame of the 39-step record shows map 38, equal to map 2.
    EXPECT_EQ(mapOf(6, 38), two);
    for (int m = 3; m <= 19; ++m) {
        Bytes expected = lens;
        for (auto& v : expected) {
            // A row that would pass page row 19 shows nothing. In map 19 the offset is 16, so the
            // first entry gives 3 + 16 = 19 and the rest are blank.
            v = v + m - 3 > 19 ? 0 : static_cast<uint8_t>(v + m - 3);
        }
        // Map 12 departs from the rule: window rows 6 and 7 come to 10 + 9 = 19 but are blank in
        // the record.
        if (m == 12) {
            EXPECT_EQ(expected[6], 19);
            EXPECT_EQ(expected[7], 19);
            expected[6] = 0;
            expected[7] = 0;
        }
        EXPECT_EQ(mapOf(6, static_cast<uint8_t>(m)), expected) << "map " << m;
        EXPECT_EQ(mapOf(6, static_cast<uint8_t>(40 - m)), expected) << "map " << 40 - m;
    }
    EXPECT_EQ(mapOf(6, 20), emptyMap());
}

TEST(RowDissolveRecord, RowsGoAndComeInTheirGroupOrders) {
    // Each window row occurs once in either list: a single row and nine pairs make 19.
    const std::vector<Bytes> goes = {{5},     {11, 16}, {1, 14}, {3, 8},  {4, 13},
                                     {9, 18}, {7, 12},  {6, 17}, {2, 10}, {0, 15}};
    const std::vector<Bytes> comes = {{13},    {4, 8},  {1, 17}, {6, 11}, {9, 15},
                                      {2, 18}, {5, 12}, {3, 16}, {7, 14}, {0, 10}};
    Bytes expected = identityMap();
    // expected carries over from group to group, since rows that have gone stay away. Group 0
    // gives map 19 and group 9 the empty map 10.
    for (int g = 0; g < 10; ++g) {
        for (uint8_t row : goes[g]) {
            expected[row] = 0;
        }
        EXPECT_EQ(mapOf(7, static_cast<uint8_t>(19 - g)), expected) << "map " << 19 - g;
    }
    EXPECT_EQ(expected, emptyMap());
    for (int g = 0; g < 10; ++g) {
        for (uint8_t row : comes[g]) {
            // Puts the row back to its resting value, so the last group, at map 0, completes the
            // identity.
            expected[row] = static_cast<uint8_t>(row + 1);
        }
        EXPECT_EQ(mapOf(7, static_cast<uint8_t>(9 - g)), expected) << "map " << 9 - g;
    }
}

} // namespace
