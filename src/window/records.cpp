// The eight transition records. Every map is worked out from the rule of its
// transition: by the compiler, or where the program's size counts
// (INTRO_MADE_TABLES, the DOS program) by makeTransitions when the show
// starts, so that it carries the rules and not the 3,607 bytes of their maps.
// Either way a frame of a transition copies rows and computes nothing.
#include "window/transitions.h"

namespace {

constexpr uint8_t RECORD_STEP_COUNTS[TRANSITION_COUNT] = {20, 20, 20, 20, 40, 10, 39, 20};
constexpr uint8_t RECORD_SWITCH_STEPS[TRANSITION_COUNT] = {5, 10, 10, 10, 20, 5, 20, 10};

constexpr uint16_t recordBytes(uint8_t number) {
    return static_cast<uint16_t>(RECORD_MAPS + WINDOW_ROWS * RECORD_STEP_COUNTS[number]);
}

constexpr uint16_t recordOffset(uint8_t number) {
    uint16_t offset = 0;
    for (uint8_t n = 0; n < number; ++n) {
        offset = static_cast<uint16_t>(offset + recordBytes(n));
    }
    return offset;
}

constexpr uint16_t TABLE_BYTES = recordOffset(TRANSITION_COUNT);

// A page row outside 1-19 is not shown: stored as 0.
constexpr uint8_t pageRow(int row) {
    return row >= 1 && row <= 19 ? static_cast<uint8_t>(row) : 0;
}

constexpr void identityMap(uint8_t* map) {
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        map[i] = pageRow(i + 1);
    }
}

constexpr void emptyMap(uint8_t* map) {
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        map[i] = 0;
    }
}

constexpr void copyMap(uint8_t* map, const uint8_t* from) {
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        map[i] = from[i];
    }
}

constexpr int minimum(int a, int b) {
    return a < b ? a : b;
}

// Rounded down toward minus infinity, for a positive divisor.
constexpr int floorDivide(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Flip: the old page turns over about the centre line and back, the new page
// opens from that line. Maps 1-4 squash the page toward row 9; 6-10 are the
// same read from the bottom up.
constexpr uint8_t FLIP_SQUASH[4][WINDOW_ROWS] = {
    {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 0},
    {0, 0, 0, 2, 3, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 2, 5, 7, 10, 13, 16, 19, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 3, 10, 16, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr void flipMap(uint8_t* map, int m) {
    if (m == 0) {
        identityMap(map);
    } else if (m <= 4) {
        copyMap(map, FLIP_SQUASH[m - 1]);
    } else if (m == 5) {
        emptyMap(map);
        map[9] = 9;
    } else {
        uint8_t upright[WINDOW_ROWS] = {};
        flipMap(upright, 10 - m);
        for (int i = 0; i < WINDOW_ROWS; ++i) {
            map[i] = upright[18 - i];
        }
        if (m == 8) {
            // Half-way back up, the page's upper rows sit one row lower than
            // the mirrored squash would put them.
            map[12] = 6;
            map[13] = 5;
            map[14] = 4;
            map[15] = 3;
        }
    }
}

// Centre wipe: rows within j - 1 of the centre row 9 show nothing.
constexpr void wipeMap(uint8_t* map, int j) {
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        const int distance = i >= 9 ? i - 9 : 9 - i;
        map[i] = distance >= j ? pageRow(i + 1) : 0;
    }
}

// Split: the halves slide j rows into (or out of) the line between window
// rows 9 and 10.
constexpr void splitMap(uint8_t* map, int j) {
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        map[i] = j == 0 ? pageRow(i + 1) : i <= 9 ? pageRow(i + 1 - j) : pageRow(i + j);
    }
}

// Zoom about page row 10: scales 2-7 (page row 10 + q fills window rows
// a + q s to a + q s + s - 1), then the sevenfold page thinned out.
constexpr int ZOOM_SCALE[7] = {0, 2, 3, 4, 5, 6, 7};
constexpr int ZOOM_FIRST_ROW[7] = {0, 9, 9, 7, 7, 6, 6};

constexpr bool zoomKeeps(int m, int i) {
    const int r = i % 6;
    if (m == 7) {
        return r == 0 || r == 1 || r == 3 || r == 4;
    }
    if (m == 8) {
        return r == 0 || r == 4;
    }
    return r == 4;
}

constexpr void zoomMap(uint8_t* map, int m) {
    if (m == 0) {
        identityMap(map);
    } else if (m == 10) {
        emptyMap(map);
    } else if (m <= 6) {
        for (int i = 0; i < WINDOW_ROWS; ++i) {
            map[i] = pageRow(10 + floorDivide(i - ZOOM_FIRST_ROW[m], ZOOM_SCALE[m]));
        }
    } else {
        zoomMap(map, 6);
        for (int i = 0; i < WINDOW_ROWS; ++i) {
            if (!zoomKeeps(m, i)) {
                map[i] = 0;
            }
        }
    }
}

// Fold: the page's top j rows folded down over the rows below, the space
// above the fold empty. At j = 1 only page row 2 is hidden.
constexpr void foldMap(uint8_t* map, int j) {
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        if (j == 0) {
            map[i] = pageRow(i + 1);
        } else if (j == 1) {
            map[i] = i == 0 ? 0 : i == 1 ? 1 : pageRow(i + 1);
        } else if (i <= j - 2) {
            map[i] = 0;
        } else if (i <= 2 * j - 2) {
            map[i] = pageRow(2 * j - 1 - i);
        } else {
            map[i] = pageRow(i + 1);
        }
    }
}

// Blinds: bands of five page rows (5b to 5b + 4), each showing its first
// 5 - j rows.
constexpr void blindsMap(uint8_t* map, int j) {
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        map[i] = (i + 1) % 5 < 5 - j ? pageRow(i + 1) : 0;
    }
}

// Lens slide: a lens spreads each middle page row over three window rows
// and squeezes the top and bottom; the page moves through it one page row
// per map.
constexpr uint8_t LENS[WINDOW_ROWS] = {3,  6,  8,  9,  9,  10, 10, 10, 11, 11,
                                       11, 12, 12, 12, 13, 13, 14, 16, 19};
constexpr uint8_t LENS_RELAXING[WINDOW_ROWS] = {2,  4,  5,  6,  7,  8,  9,  9,  10, 10,
                                                11, 11, 12, 13, 14, 15, 16, 17, 19};

constexpr void lensMap(uint8_t* map, int m) {
    if (m == 0) {
        identityMap(map);
    } else if (m == 1) {
        copyMap(map, LENS_RELAXING);
    } else if (m == 20) {
        emptyMap(map);
    } else {
        for (int i = 0; i < WINDOW_ROWS; ++i) {
            map[i] = pageRow(LENS[i] + m - 3);
        }
        if (m == 12) {
            map[6] = 0;
            map[7] = 0;
        }
    }
}

// Row dissolve: rows go in one scattered order of groups and come back in
// another; a shown row is at its rest place.
constexpr uint8_t DISSOLVE_OUT[WINDOW_ROWS] = {5,  11, 16, 1, 14, 3, 8,  4, 13, 9,
                                               18, 7,  12, 6, 17, 2, 10, 0, 15};
constexpr uint8_t DISSOLVE_IN[WINDOW_ROWS] = {13, 4, 8,  1, 17, 6, 11, 9, 15, 2,
                                              18, 5, 12, 3, 16, 7, 14, 0, 10};

// Rows in the first `groups` groups: one, then two per group.
constexpr int groupRows(int groups) {
    return groups == 0 ? 0 : 2 * groups - 1;
}

constexpr void dissolveMap(uint8_t* map, int k) {
    if (k >= 10) {
        identityMap(map);
        for (int n = 0; n < groupRows(20 - k); ++n) {
            map[DISSOLVE_OUT[n]] = 0;
        }
    } else {
        emptyMap(map);
        for (int n = 0; n < groupRows(10 - k); ++n) {
            map[DISSOLVE_IN[n]] = pageRow(DISSOLVE_IN[n] + 1);
        }
    }
}

constexpr void transitionMap(uint8_t* map, int number, int k) {
    switch (number) {
    case 0:
        flipMap(map, k <= 10 ? k : 20 - k);
        break;
    case 1:
        wipeMap(map, minimum(k, 20 - k));
        break;
    case 2:
        splitMap(map, minimum(k, 20 - k));
        break;
    case 3:
        zoomMap(map, k <= 10 ? k : 20 - k);
        break;
    case 4:
        foldMap(map, minimum(k, 40 - k));
        break;
    case 5:
        blindsMap(map, minimum(k, 10 - k));
        break;
    case 6:
        lensMap(map, k <= 20 ? k : 40 - k);
        break;
    default:
        dissolveMap(map, k);
        break;
    }
}

struct TransitionBytes {
    uint8_t bytes[TABLE_BYTES];
};

constexpr void fillTransitions(TransitionBytes& table) {
    for (uint8_t number = 0; number < TRANSITION_COUNT; ++number) {
        uint8_t* record = table.bytes + recordOffset(number);
        record[RECORD_STEPS] = RECORD_STEP_COUNTS[number];
        record[RECORD_SWITCH_STEP] = RECORD_SWITCH_STEPS[number];
        for (int k = 0; k < RECORD_STEP_COUNTS[number]; ++k) {
            transitionMap(record + RECORD_MAPS + k * WINDOW_ROWS, number, k);
        }
    }
}

constexpr TransitionBytes builtTransitions() {
    TransitionBytes table{};
    fillTransitions(table);
    return table;
}

#if INTRO_MADE_TABLES
constinit TransitionBytes TRANSITIONS = {};
#else
constexpr TransitionBytes TRANSITIONS = builtTransitions();
#endif

// Every record keeps its switch step inside the transition, starts from the
// identity and never names a page row beyond 19.
constexpr bool recordsSound(const TransitionBytes& table) {
    for (uint8_t number = 0; number < TRANSITION_COUNT; ++number) {
        const uint8_t* record = table.bytes + recordOffset(number);
        const uint8_t steps = record[RECORD_STEPS];
        if (record[RECORD_SWITCH_STEP] < 1 || record[RECORD_SWITCH_STEP] >= steps) {
            return false;
        }
        for (int i = 0; i < WINDOW_ROWS; ++i) {
            if (record[RECORD_MAPS + i] != i + 1) {
                return false;
            }
        }
        for (int n = 0; n < steps * WINDOW_ROWS; ++n) {
            if (record[RECORD_MAPS + n] > 19) {
                return false;
            }
        }
    }
    return true;
}
static_assert(recordsSound(builtTransitions()));

} // namespace

void makeTransitions() {
#if INTRO_MADE_TABLES
    fillTransitions(TRANSITIONS);
#endif
}

constinit const uint8_t* const TransitionTable[TRANSITION_COUNT] = {
    TRANSITIONS.bytes + recordOffset(0), TRANSITIONS.bytes + recordOffset(1),
    TRANSITIONS.bytes + recordOffset(2), TRANSITIONS.bytes + recordOffset(3),
    TRANSITIONS.bytes + recordOffset(4), TRANSITIONS.bytes + recordOffset(5),
    TRANSITIONS.bytes + recordOffset(6), TRANSITIONS.bytes + recordOffset(7),
};
