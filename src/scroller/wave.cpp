#include "scroller/wave.h"

constinit uint16_t depthRing[256] = {};
constinit DepthWave depthWave = WAVE_AT_START;
constinit uint8_t& waveHead = depthWave.waveHead;
constinit uint16_t& springPos = depthWave.springPos;
constinit uint16_t& springCentre = depthWave.springCentre;
constinit int16_t& springVel = depthWave.springVel;
constinit uint16_t& springAcc = depthWave.springAcc;

void resetWave() {
    depthWave = WAVE_AT_START;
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
