// The message window, screen rows 64-82: pages come and go through eight
// table-driven transitions, resting 128 frames between two.
#pragma once

#include "shared/types.h"

// RowMap: 19 bytes, one per window row from the top (window row i is screen
// row 64 + i). 1-19 shows that row of pageBuffer over the background, 0 the
// background alone. The identity map (window row i shows page row i + 1) is
// where a page rests; page row 0, the glyphs' top row, is never shown.
constexpr uint8_t WINDOW_ROWS = 19;
using RowMap = uint8_t[WINDOW_ROWS];
constexpr uint16_t WINDOW_SCREEN_ROW = 64;
constexpr uint16_t WINDOW_BYTES = SCREEN_WIDTH * WINDOW_ROWS;
constexpr uint8_t TRANSITION_COUNT = 8;
constexpr uint16_t WINDOW_REST_FRAMES = 128;

// TransitionRecord, 2 + 19 x steps bytes: steps (frames of the transition and
// number of maps), switchStep (the next page is rendered when this many steps
// remain), then the steps RowMaps, map 0 (the identity) first.
constexpr uint8_t RECORD_STEPS = 0;
constexpr uint8_t RECORD_SWITCH_STEP = 1;
constexpr uint8_t RECORD_MAPS = 2;

// The eight records, used in the order 0, 1, ..., 7, 0, ...
extern const uint8_t* const TransitionTable[TRANSITION_COUNT];
// Makes their maps where the program is built to make them rather than carry
// them (INTRO_MADE_TABLES): before the show's first step, in runShow.
void makeTransitions();

// Map k of a record.
inline const uint8_t* recordMap(const uint8_t* record, uint8_t k) {
    return record + RECORD_MAPS + k * WINDOW_ROWS;
}

extern uint8_t windowStep;       // 0 at rest; else maps still to show
extern uint16_t windowIdle;      // frames left in the rest
extern uint16_t transitionIndex; // the loaded record: the one running or next

// Once per frame of the loop: counts the rest down, or shows the next map of
// the running transition and renders the next page at its switch step.
void windowFrame();
// Background, then the page rows the map names (page bytes 0 are
// transparent), to screen rows 64-82: with byte lanes through windowStrip,
// without them row by row straight to the screen, only the rows that change.
void composeWindow(const uint8_t* map);

// Back to the start values (at rest, 10 frames to go, record 1 loaded).
void resetWindow();
