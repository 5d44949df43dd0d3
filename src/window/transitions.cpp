#include "window/transitions.h"

#include "shared/memory.h"
#include "shared/services.h"
#include "shared/state_blocks.h"
#include "window/pages.h"

namespace {
constexpr uint16_t WINDOW_IDLE_FRAMES_AT_START = 10;
constexpr uint16_t TRANSITION_AT_START = 1;

// Without byte lanes a page row goes over the ground a machine word at a time
// (80 words of 4 on a 386), with the mask pages.cpp made for it: the ground's
// bytes where the page's are 0, the page's elsewhere.
using Word = uintptr_t;
static_assert(SCREEN_WIDTH % sizeof(Word) == 0, "a row is whole words");

#if !INTRO_BYTE_LANES
inline void overlayWord(uint8_t* to, const uint8_t* ground, const uint8_t* page,
                        const uint8_t* keep) {
    Word g, p, k;
    __builtin_memcpy(&g, ground, sizeof g);
    __builtin_memcpy(&p, page, sizeof p);
    __builtin_memcpy(&k, keep, sizeof k);
    const Word v = (g & k) | p;
    __builtin_memcpy(to, &v, sizeof v);
}
// `bytes` of a row, four words a step (spans of the window are whole steps),
// two steps a turn of the loop after an odd one.
constexpr size_t STEP = 4 * sizeof(Word);
inline void overlayStep(uint8_t* to, const uint8_t* ground, const uint8_t* page,
                        const uint8_t* keep) {
    for (size_t w = 0; w < STEP; w += sizeof(Word)) {
        overlayWord(to + w, ground + w, page + w, keep + w);
    }
}
void overlayWords(uint8_t* to, const uint8_t* ground, const uint8_t* page, const uint8_t* keep,
                  size_t bytes) {
    size_t c = 0;
    if (bytes / STEP % 2 != 0) {
        overlayStep(to, ground, page, keep);
        c = STEP;
    }
    for (; c < bytes; c += 2 * STEP) {
        overlayStep(to + c, ground + c, page + c, keep + c);
        overlayStep(to + c + STEP, ground + c + STEP, page + c + STEP, keep + c + STEP);
    }
}
constexpr uint8_t ROW_WORDS = SCREEN_WIDTH / sizeof(Word);
static_assert(SCREEN_WIDTH % STEP == 0, "a row is whole steps");
#endif
// What screen rows 64-82 hold where the machine has no byte lanes: the page
// row of each window row (0: the ground alone; NOT_COMPOSED: none known) and
// the page they were taken from.
constexpr uint8_t NOT_COMPOSED = 0xFF;
constinit uint8_t stripRows[WINDOW_ROWS] = {NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED,
                                            NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED,
                                            NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED,
                                            NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED,
                                            NOT_COMPOSED, NOT_COMPOSED, NOT_COMPOSED};
constinit const uint8_t* stripPage = nullptr;
// The words of each window row that may hold ink (all where none is known),
// first, then end: the ink of the page row shown.
constexpr uint8_t ALL_INK_FIRST = 0;
constexpr uint8_t ALL_INK_END = SCREEN_WIDTH / sizeof(uintptr_t);
constinit uint8_t shownInkFirst[WINDOW_ROWS] = {};
constinit uint8_t shownInkEnd[WINDOW_ROWS] = {
    ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END,
    ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END,
    ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END, ALL_INK_END};

// The page shown has new bytes: every row that shows it is composed again.
void pageChanged() {
    stripPage = nullptr;
}
} // namespace

constinit uint8_t windowStep = 0;
constinit uint16_t windowIdle = WINDOW_IDLE_FRAMES_AT_START;
constinit uint16_t transitionIndex = TRANSITION_AT_START;

void resetWindow() {
    windowStep = 0;
    windowIdle = WINDOW_IDLE_FRAMES_AT_START;
    fillBytes(stripRows, NOT_COMPOSED, WINDOW_ROWS);
    fillBytes(shownInkFirst, ALL_INK_FIRST, WINDOW_ROWS);
    fillBytes(shownInkEnd, ALL_INK_END, WINDOW_ROWS);
    pageChanged();
    transitionIndex = TRANSITION_AT_START;
}

void windowFrame() {
    const uint8_t* record = TransitionTable[transitionIndex];
    if (windowStep == 0) {
        preparePage(); // the next page, a little in every frame of the rest
        --windowIdle;
        if (windowIdle == 0) {
            windowIdle = WINDOW_REST_FRAMES;
            windowStep = record[RECORD_STEPS];
        }
        return;
    }
    composeWindow(recordMap(record, static_cast<uint8_t>(windowStep - 1)));
    --windowStep;
    if (windowStep == 0) {
        transitionIndex = static_cast<uint16_t>((transitionIndex + 1) % TRANSITION_COUNT);
    } else if (windowStep == record[RECORD_SWITCH_STEP]) {
        showPreparedPage();
        pageChanged();
    }
}

void composeWindow(const uint8_t* map) {
#if INTRO_BYTE_LANES
    // Row by row: a page row is laid over the ground as it goes into the
    // strip, so the strip is written once.
    for (uint8_t i = 0; i < WINDOW_ROWS; ++i) {
        uint8_t* const to = windowStrip + i * SCREEN_WIDTH;
        const uint8_t* const ground = savedBackground + i * SCREEN_WIDTH;
        const uint8_t v = map[i];
        static_assert(SCREEN_WIDTH % sizeof(ByteLanes) == 0, "a row is whole lanes");
        if (v == 0) {
            for (size_t c = 0; c < SCREEN_WIDTH; c += sizeof(ByteLanes)) {
                storeLanes(to + c, loadLanes(ground + c));
            }
            continue;
        }
        const uint8_t* const from = pageBuffer + v * SCREEN_WIDTH;
        for (size_t c = 0; c < SCREEN_WIDTH; c += sizeof(ByteLanes)) {
            const ByteLanes page = loadLanes(from + c);
            const ByteLanes keep = reinterpret_cast<ByteLanes>(page == 0);
            storeLanes(to + c, (loadLanes(ground + c) & keep) | page);
        }
    }
    copyBytes(videoMemory() + WINDOW_SCREEN_ROW * SCREEN_WIDTH, windowStrip, WINDOW_BYTES);
#else
    // Row by row, only the rows whose page row differs from what the screen
    // holds (the same page row of the same page shows the same bytes): a
    // frame of a transition changes 7 of the 19 on average. Of such a row
    // only the words where the page row shown or the one to show has ink can
    // change (elsewhere both show the ground), and only those are composed
    // and written, straight to the screen.
    uint8_t* const screen = videoMemory() + WINDOW_SCREEN_ROW * SCREEN_WIDTH;
    for (uint8_t i = 0; i < WINDOW_ROWS; ++i) {
        const uint8_t v = map[i];
        if (v == stripRows[i] && (v == 0 || pageBuffer == stripPage)) {
            continue;
        }
        const PageRowMask row = v == 0 ? PageRowMask{nullptr, ROW_WORDS, 0} : pageMaskRow(v);
        // The words of the row shown with ink and of the row to show.
        const uint8_t first = row.first < shownInkFirst[i] ? row.first : shownInkFirst[i];
        const uint8_t end = row.end > shownInkEnd[i] ? row.end : shownInkEnd[i];
        stripRows[i] = v;
        shownInkFirst[i] = row.first;
        shownInkEnd[i] = row.end;
        if (first >= end) {
            continue;
        }
        // Whole steps of four words.
        const uint16_t from = static_cast<uint16_t>(first * sizeof(Word) / STEP * STEP);
        const uint16_t bytes =
            static_cast<uint16_t>((end * sizeof(Word) + STEP - 1) / STEP * STEP - from);
        const uint16_t at = static_cast<uint16_t>(i * SCREEN_WIDTH + from);
        if (v == 0) {
            copyBytes(screen + at, savedBackground + at, bytes);
        } else {
            overlayWords(screen + at, savedBackground + at, pageBuffer + v * SCREEN_WIDTH + from,
                         row.keep + from, bytes);
        }
    }
    stripPage = pageBuffer;
#endif
}

constinit const StateBlock windowState[] = {
    STATE_BLOCK(windowStep), STATE_BLOCK(windowIdle),    STATE_BLOCK(transitionIndex),
    STATE_BLOCK(stripRows),  STATE_BLOCK(shownInkFirst), STATE_BLOCK(shownInkEnd),
    STATE_BLOCKS_END};
