#include "scroller/wave.h"

constinit uint16_t depthRing[256] = {};
constinit uint8_t waveHead = 0;
constinit uint16_t springPos = 282;
constinit uint16_t springCentre = 282;
constinit int16_t springVel = 9;
constinit uint16_t springAcc = 1;

void resetWave() {
    waveHead = 0;
    springPos = 282;
    springCentre = 282;
    springVel = 9;
    springAcc = 1;
}

void springStep() {}
void fillWave() {}
void advanceWave() {}
