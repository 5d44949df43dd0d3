#include "window/transitions.h"

#include "shell/memory.h"
#include "shell/services.h"
#include "window/pages.h"

namespace {
constexpr uint16_t WINDOW_IDLE_AT_START = 10;
constexpr uint16_t TRANSITION_AT_START = 1;
constexpr uint16_t PAGE_WIDTH = 320;
} // namespace

constinit uint8_t windowStep = 0;
constinit uint16_t windowIdle = WINDOW_IDLE_AT_START;
constinit uint16_t transitionIndex = TRANSITION_AT_START;

void resetWindow() {
    windowStep = 0;
    windowIdle = WINDOW_IDLE_AT_START;
    transitionIndex = TRANSITION_AT_START;
}

void windowFrame() {
    const uint8_t* record = TransitionTable[transitionIndex];
    if (windowStep == 0) {
        --windowIdle;
        if (windowIdle == 0) {
            windowIdle = WINDOW_REST;
            windowStep = record[RECORD_STEPS];
        }
        return;
    }
    composeWindow(recordMap(record, static_cast<uint8_t>(windowStep - 1)));
    --windowStep;
    if (windowStep == 0) {
        transitionIndex = static_cast<uint16_t>((transitionIndex + 1) % TRANSITION_COUNT);
    } else if (windowStep == record[RECORD_SWITCH_STEP]) {
        renderPage();
    }
}

void composeWindow(const uint8_t* map) {
    copyBytes(windowStrip, savedBackground, WINDOW_BYTES);
    for (uint8_t i = 0; i < WINDOW_ROWS; ++i) {
        const uint8_t v = map[i];
        if (v == 0) {
            continue;
        }
        const uint8_t* from = pageBuffer + v * PAGE_WIDTH;
        uint8_t* to = windowStrip + i * PAGE_WIDTH;
        for (uint16_t c = 0; c < PAGE_WIDTH; ++c) {
            if (from[c] != 0) {
                to[c] = from[c];
            }
        }
    }
    copyBytes(videoMemory() + WINDOW_SCREEN_ROW * SCREEN_WIDTH, windowStrip, WINDOW_BYTES);
}
