#include "scroller/scroller.h"

#include "scroller/band.h"
#include "scroller/wave.h"
#include "shell/memory.h"

constinit uint16_t scrollIndex = 0;
constinit int16_t scrollX = -145;
constinit uint8_t scrollFrac = 1;
constinit uint8_t scrollSpeed = 4;
constinit uint8_t behindMode = 0;

void resetScroller() {
    scrollIndex = 0;
    scrollX = -145;
    scrollFrac = 1;
    scrollSpeed = 4;
    behindMode = 0;
}

void renderScroller() {
    fillBytes(virtualScreen, 0, VIRTUAL_SCREEN_BYTES);
    advanceWave();
    presentBand();
}

void drawScaledGlyph(uint8_t, uint16_t, uint16_t) {}
