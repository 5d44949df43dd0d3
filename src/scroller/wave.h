// The depth wave: a spring stepped once per scroller frame; a ring keeps its
// last 256 positions, and the scroller's 24 slots take the 24 oldest.
#pragma once

#include "shared/types.h"

// The ring's head and the spring. The ring itself, depthRing, is of no
// account until fillWave writes every entry.
struct DepthWave {
    uint8_t waveHead;      // index of the newest entry
    uint16_t springPos;    // the newest depth
    uint16_t springCentre; // the rest position
    int16_t springVel;
    uint16_t springAcc; // the change of the velocity per step
};
constexpr DepthWave WAVE_AT_START = {0, 282, 282, 9, 1};
extern uint16_t depthRing[256];
extern DepthWave depthWave;

void springStep();
void fillWave();
void advanceWave();

// Back to the start values (WAVE_AT_START).
void resetWave();
