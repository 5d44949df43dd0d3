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

void springStep() {
    springPos = static_cast<uint16_t>(springPos + static_cast<uint16_t>(springVel));
    // The test uses the new position; landing on the centre still pushes up,
    // which makes the swing 45 above the centre and 36 below.
    if (springPos <= springCentre) {
        springVel = static_cast<int16_t>(static_cast<uint16_t>(springVel) + springAcc);
    } else {
        springVel = static_cast<int16_t>(static_cast<uint16_t>(springVel) - springAcc);
    }
}

void fillWave() {
    // 257 steps: the first lands at index 255 and is overwritten by the last.
    springStep();
    depthRing[255] = springPos;
    uint8_t index = 0;
    do {
        springStep();
        depthRing[index] = springPos;
        ++index;
    } while (index != 0);
    waveHead = 255;
}

void advanceWave() {
    springStep();
    ++waveHead;
    depthRing[waveHead] = springPos;
}
