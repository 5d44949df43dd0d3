// The message window, screen rows 64-82: pages come and go through eight
// table-driven transitions, resting 128 frames between two.
#pragma once

#include "shell/types.h"

// RowMap: 19 bytes, one per window row. 1-19 shows that row of pageBuffer
// over the background, 0 the background alone.
constexpr uint8_t WINDOW_ROWS = 19;
constexpr uint16_t WINDOW_SCREEN_ROW = 64;
constexpr uint8_t TRANSITION_COUNT = 8;
constexpr uint16_t WINDOW_REST = 128;

// TransitionRecord: steps, switchStep, then steps maps of 19 bytes, map 0
// first.
extern const uint8_t* const TransitionTable[TRANSITION_COUNT];

extern uint8_t windowStep;       // 0 at rest; else maps still to show
extern uint16_t windowIdle;      // frames left in the rest
extern uint16_t transitionIndex; // the loaded record

void windowFrame();
void composeWindow(const uint8_t* map);

// Back to the start values (at rest, 10 frames to go, record 1 loaded).
void resetWindow();
