#include "scroller/wave.h"

constinit uint16_t depthRing[256] = {};
constinit DepthWave depthWave = WAVE_AT_START;

void resetWave() {
    depthWave = WAVE_AT_START;
}

void springStep() {
    DepthWave& w = depthWave;
    w.springPos = static_cast<uint16_t>(w.springPos + static_cast<uint16_t>(w.springVel));
    // The test uses the new position; landing on the centre still pushes up,
    // which makes the swing 45 above the centre and 36 below.
    if (w.springPos <= w.springCentre) {
        w.springVel = static_cast<int16_t>(static_cast<uint16_t>(w.springVel) + w.springAcc);
    } else {
        w.springVel = static_cast<int16_t>(static_cast<uint16_t>(w.springVel) - w.springAcc);
    }
}

void fillWave() {
    // 257 steps: the first lands at index 255 and is overwritten by the last.
    springStep();
    depthRing[255] = depthWave.springPos;
    uint8_t index = 0;
    do {
        springStep();
        depthRing[index] = depthWave.springPos;
        ++index;
    } while (index != 0);
    depthWave.waveHead = 255;
}

void advanceWave() {
    springStep();
    ++depthWave.waveHead;
    depthRing[depthWave.waveHead] = depthWave.springPos;
}
