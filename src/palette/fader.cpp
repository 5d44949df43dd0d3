#include "palette/fader.h"

#include "shared/services.h"

constinit Palette targetPalette = {};
constinit Palette currentPalette = {};
constinit uint8_t fadeRate[768] = {};
constinit uint8_t fadeAccum[768] = {};

void uploadPalette(uint16_t colours) {
    waitRetrace();
    writeDac(currentPalette.rgb, colours);
}

void fadeSetup() {
    // Components are 0-63, so 4 x the value is at most 252 and fits the byte.
    for (uint16_t i = 0; i < 768; ++i) {
        fadeRate[i] = static_cast<uint8_t>(targetPalette.rgb[i] << 2);
        fadeAccum[i] = 0;
    }
}

namespace {
// Adds the rate to the accumulator; true when the byte carried. After 64
// steps a component of rate 4t has carried exactly t times and its
// accumulator is back at 0.
inline bool carry(uint16_t i) {
    const uint16_t sum = static_cast<uint16_t>(fadeAccum[i] + fadeRate[i]);
    fadeAccum[i] = static_cast<uint8_t>(sum);
    return sum >= 256;
}
} // namespace

void fadeInStep() {
    for (uint16_t i = 0; i < 768; ++i) {
        if (carry(i) && currentPalette.rgb[i] != targetPalette.rgb[i]) {
            ++currentPalette.rgb[i];
        }
    }
    uploadPalette(256);
}

void fadeOutStep() {
    for (uint16_t i = 0; i < 768; ++i) {
        if (carry(i) && currentPalette.rgb[i] != 0) {
            --currentPalette.rgb[i];
        }
    }
    uploadPalette(256);
}
