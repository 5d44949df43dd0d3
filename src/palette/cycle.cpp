#include "palette/cycle.h"

#include "palette/fader.h"
#include "shared/detail_level.h"

// The start values, here and in resetCycle: every target, rate and
// accumulator byte 0 (= {}), aiming at the swapped set, no tick counted.
constexpr uint8_t CYCLE_BYTE_AT_START = 0;
constexpr uint8_t CYCLE_PHASE_AT_START = 0;
constexpr uint8_t CYCLE_COUNTDOWN_AT_START = 0;

constinit uint8_t cycleTarget[CYCLE_COMPONENTS] = {};
constinit uint8_t cycleRate[CYCLE_COMPONENTS] = {};
constinit uint8_t cycleAccum[CYCLE_COMPONENTS] = {};
constinit uint8_t cyclePhase = CYCLE_PHASE_AT_START;
constinit uint8_t cycleCountdown = CYCLE_COUNTDOWN_AT_START;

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

// The rate of a component from current to target: the distance to go, times
// 4, so that CYCLE_PERIOD ticks carry its accumulator over once per step.
inline uint8_t rateToward(uint8_t target, uint8_t current) {
    // The byte difference target - current; for 6-bit components a value of
    // 64 or more is a negative distance, and its negation is |d|.
    uint8_t distance = static_cast<uint8_t>(target - current);
    if (distance >= 64) {
        distance = static_cast<uint8_t>(-distance);
    }
    return static_cast<uint8_t>(distance << 2);
}
} // namespace

void resetCycle() {
    fillBytes(cycleTarget, CYCLE_BYTE_AT_START, CYCLE_COMPONENTS);
    fillBytes(cycleRate, CYCLE_BYTE_AT_START, CYCLE_COMPONENTS);
    fillBytes(cycleAccum, CYCLE_BYTE_AT_START, CYCLE_COMPONENTS);
    cyclePhase = CYCLE_PHASE_AT_START;
    cycleCountdown = CYCLE_COUNTDOWN_AT_START;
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
    for (size_t j = 0; j < CYCLE_COMPONENTS; ++j) {
        cycleRate[j] = rateToward(cycleTarget[j], currentPalette.rgb[CYCLED_FIRST + j]);
        cycleAccum[j] = 0;
    }
}

namespace {
// Entry j aims at target.
inline void aimEntry(size_t j, uint8_t target) {
    cycleTarget[j] = target;
    cycleRate[j] = rateToward(target, currentPalette.rgb[CYCLED_FIRST + j]);
}

// Entries first to end - 1 (whole colours) aim at the colours of from +
// first on: red at byte redAt of each colour (0 in the plain set, 2 in the
// swapped one), green at byte 1, blue at byte 2 - redAt.
[[gnu::noinline]] void aimColours(size_t first, size_t end, const uint8_t* from, size_t redAt) {
    const size_t blueAt = 2 - redAt;
    for (size_t j = first; j < end; j += 3) {
        const uint8_t* rgb = from + j;
        aimEntry(j, rgb[redAt]);
        aimEntry(j + 1, rgb[1]);
        aimEntry(j + 2, rgb[blueAt]);
    }
}

// setSwappedTarget or setPlainTarget, then cyclePrepare, in one pass over
// the entries (the flip's instructions count: it shares a frame with a
// tick), and a whole glide's ticks to go.
[[gnu::noinline]] void aimAt(bool swapped) {
    fillBytes(cycleAccum, 0, CYCLE_COMPONENTS);
    // The plain set takes colours 128-143 from 0-15, the swapped set from
    // 128-143 themselves.
    const uint8_t redAt = swapped ? 2 : 0;
    aimColours(0, HIGHLIGHT_COMPONENTS, targetPalette.rgb + (swapped ? CYCLED_FIRST : 0), redAt);
    aimColours(HIGHLIGHT_COMPONENTS, CYCLE_COMPONENTS, targetPalette.rgb + CYCLED_FIRST, redAt);
    cycleCountdown = CYCLE_PERIOD;
}

// One step of entry j toward its target where its accumulator carries over.
inline void tickEntry(size_t j) {
    if (__builtin_add_overflow(cycleAccum[j], cycleRate[j], &cycleAccum[j])) {
        uint8_t& value = currentPalette.rgb[CYCLED_FIRST + j];
        if (value < cycleTarget[j]) {
            ++value;
        } else if (value > cycleTarget[j]) {
            --value;
        }
    }
}
} // namespace

void cycleTick() {
    if constexpr (HAS_BYTE_LANES) {
        // 16 components at a time and without a branch: the carry out of the
        // accumulator is where the sum came out below the old accumulator;
        // -1 in a lane is a step, up where the value is below its target,
        // down where it is above.
        static_assert(CYCLE_COMPONENTS % sizeof(ByteLanes) == 0, "whole lanes");
        for (uint16_t j = 0; j < CYCLE_COMPONENTS; j += sizeof(ByteLanes)) {
            const ByteLanes accum = loadLanes(cycleAccum + j);
            const ByteLanes sum = accum + loadLanes(cycleRate + j);
            storeLanes(cycleAccum + j, sum);
            const ByteLanes carry = reinterpret_cast<ByteLanes>(sum < accum);
            uint8_t* const values = currentPalette.rgb + CYCLED_FIRST + j;
            const ByteLanes value = loadLanes(values);
            const ByteLanes target = loadLanes(cycleTarget + j);
            const ByteLanes up = reinterpret_cast<ByteLanes>(value < target) & carry;
            const ByteLanes down = reinterpret_cast<ByteLanes>(value > target) & carry;
            storeLanes(values, value - up + down);
        }
        uploadPalette(CYCLE_UPLOAD_COLOURS);
        return;
    }
    for (size_t j = 0; j < CYCLE_COMPONENTS; ++j) {
        tickEntry(j);
    }
    uploadPalette(CYCLE_UPLOAD_COLOURS);
}

void cycleStart() {
    aimAt(true);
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
    aimAt(cyclePhase != 0);
    cyclePhase = cyclePhase != 0 ? 0 : 1;
}
