// The proportional fader: every one of the 768 colour components moves at a
// rate proportional to its target, so all arrive together after FADE_STEPS
// steps and every colour keeps its hue.
#pragma once

#include "shared/types.h"

// The colours a fade-in moves toward; also the source of every rate.
extern Palette targetPalette;
// The colours as last computed; uploadPalette sends them to the DAC.
extern Palette currentPalette;
// 4 x the component's value in targetPalette at the last fadeSetup.
extern uint8_t fadeRate[768];
// Fraction accumulators: a carry out of the byte moves a component one unit.
extern uint8_t fadeAccum[768];

void fadeSetup();
void fadeInStep();
void fadeOutStep();

// waitRetrace, then the first `colours` colours of currentPalette to the DAC
// from entry 0 (256 for the fader, 208 for the colour cycle).
void uploadPalette(uint16_t colours);
