#include "palette/cycle.h"

#include "palette/fader.h"
#include "shell/show.h"

constinit uint8_t cycleTarget[CYCLE_COMPONENTS] = {};
constinit uint8_t cycleRate[CYCLE_COMPONENTS] = {};
constinit uint8_t cycleAccum[CYCLE_COMPONENTS] = {};
constinit uint8_t cyclePhase = 0;
constinit uint8_t cycleCountdown = 0;

void resetCycle() {
    cyclePhase = 0;
    cycleCountdown = 0;
}

void copyHighlightColours() {}
void setPlainTarget() {}
void setSwappedTarget() {}
void cyclePrepare() {}
void cycleTick() { uploadPalette(208); }
void cycleStart() { cycleCountdown = CYCLE_PERIOD; }
void cycleFrame() {
    if (DetailLevel >= 2) {
        cycleTick();
    }
}
