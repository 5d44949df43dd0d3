// The highlight colour cycle: colours 128-207 glide between their own colours
// (the plain set) and the same with red and blue exchanged (the swapped set),
// CYCLE_PERIOD ticks each way, at detail levels 2 and 3.
#pragma once

#include "shared/types.h"

constexpr uint8_t CYCLE_PERIOD = 64;
constexpr uint16_t CYCLE_COMPONENTS = 240; // colours 128-207

// HighlightCycle. Entry j pairs with currentPalette component 384 + j.
extern uint8_t cycleTarget[CYCLE_COMPONENTS];
extern uint8_t cycleRate[CYCLE_COMPONENTS];
extern uint8_t cycleAccum[CYCLE_COMPONENTS];
extern uint8_t cyclePhase;     // 0: aiming at the swapped set; 1: at the plain set
extern uint8_t cycleCountdown; // ticks left until the next flip

void copyHighlightColours();
void setPlainTarget();
void setSwappedTarget();
void cyclePrepare();
void cycleTick();
void cycleStart();
void cycleFrame();

// Back to the start values (cyclePhase 0).
void resetCycle();
