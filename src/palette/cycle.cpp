#include "palette/cycle.h"

#include "palette/fader.h"
#include "shared/detail_level.h"

constinit uint8_t cycleTarget[CYCLE_COMPONENTS] = {};
constinit uint8_t cycleRate[CYCLE_COMPONENTS] = {};
constinit uint8_t cycleAccum[CYCLE_COMPONENTS] = {};
constinit uint8_t cyclePhase = 0;
constinit uint8_t cycleCountdown = 0;

namespace {
// Colours 128-207 start at component 384 of a Palette.
constexpr uint16_t CYCLED_FIRST = 128 * 3;
// Colours 128-143 (the highlight colours) are copies of colours 0-15.
constexpr uint16_t HIGHLIGHT_COMPONENTS = 16 * 3;
// Colours 144-207 start at component 432.
constexpr uint16_t GRADIENT_FIRST = 144 * 3;
constexpr uint16_t CYCLED_COLOURS = CYCLE_COMPONENTS / 3;
// Colours of the cycle: currentPalette up to the end of colour 207.
constexpr uint16_t CYCLE_UPLOAD_COLOURS = 208;
} // namespace

void resetCycle() {
    fillBytes(cycleTarget, 0, CYCLE_COMPONENTS);
    fillBytes(cycleRate, 0, CYCLE_COMPONENTS);
    fillBytes(cycleAccum, 0, CYCLE_COMPONENTS);
    cyclePhase = 0;
    cycleCountdown = 0;
}

void copyHighlightColours() {
    copyBytes(targetPalette.rgb + CYCLED_FIRST, targetPalette.rgb, HIGHLIGHT_COMPONENTS);
}

void setPlainTarget() {
    copyBytes(cycleTarget, targetPalette.rgb, HIGHLIGHT_COMPONENTS);
    copyBytes(cycleTarget + HIGHLIGHT_COMPONENTS, targetPalette.rgb + GRADIENT_FIRST,
              CYCLE_COMPONENTS - HIGHLIGHT_COMPONENTS);
}

void setSwappedTarget() {
    for (uint16_t k = 0; k < CYCLED_COLOURS; ++k) {
        const uint8_t* rgb = targetPalette.rgb + CYCLED_FIRST + 3 * k;
        cycleTarget[3 * k] = rgb[2];
        cycleTarget[3 * k + 1] = rgb[1];
        cycleTarget[3 * k + 2] = rgb[0];
    }
}

void cyclePrepare() {
    for (uint16_t j = 0; j < CYCLE_COMPONENTS; ++j) {
        // The byte difference target - current; for 6-bit components a value
        // of 64 or more is a negative distance, and its negation is |d|.
        uint8_t distance =
            static_cast<uint8_t>(cycleTarget[j] - currentPalette.rgb[CYCLED_FIRST + j]);
        if (distance >= 64) {
            distance = static_cast<uint8_t>(-distance);
        }
        cycleRate[j] = static_cast<uint8_t>(distance << 2);
        cycleAccum[j] = 0;
    }
}

void cycleTick() {
    for (uint16_t j = 0; j < CYCLE_COMPONENTS; ++j) {
        const uint16_t sum = static_cast<uint16_t>(cycleAccum[j] + cycleRate[j]);
        cycleAccum[j] = static_cast<uint8_t>(sum);
        if (sum >= 256) {
            uint8_t& value = currentPalette.rgb[CYCLED_FIRST + j];
            if (value < cycleTarget[j]) {
                ++value;
            } else if (value > cycleTarget[j]) {
                --value;
            }
        }
    }
    uploadPalette(CYCLE_UPLOAD_COLOURS);
}

void cycleStart() {
    setSwappedTarget();
    cyclePrepare();
    cycleCountdown = CYCLE_PERIOD;
}

void cycleFrame() {
    // Levels 0 and 1 leave the cycle standing: no tick, no wait.
    if (DetailLevel < 2) {
        return;
    }
    cycleTick();
    if (--cycleCountdown != 0) {
        return;
    }
    cycleCountdown = CYCLE_PERIOD;
    if (cyclePhase != 0) {
        setSwappedTarget();
        cyclePhase = 0;
    } else {
        setPlainTarget();
        cyclePhase = 1;
    }
    cyclePrepare();
}
