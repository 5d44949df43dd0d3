// The depth wave: a spring stepped once per scroller frame; a ring keeps its
// last 256 positions, and the scroller's 24 slots take the 24 oldest.
#pragma once

#include "shared/types.h"

// DepthWave
extern uint16_t depthRing[256];
extern uint8_t waveHead; // index of the newest entry
extern uint16_t springPos;
extern uint16_t springCentre;
extern int16_t springVel;
extern uint16_t springAcc;

void springStep();
void fillWave();
void advanceWave();

// Back to the start values (282, 282, 9, 1).
void resetWave();
