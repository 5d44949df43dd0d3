#include "palette/fader.h"

#include "shell/services.h"

constinit Palette targetPalette = {};
constinit Palette currentPalette = {};
constinit uint8_t fadeRate[768] = {};
constinit uint8_t fadeAccum[768] = {};

void uploadPalette(uint16_t colours) {
    waitRetrace();
    writeDac(currentPalette.rgb, colours);
}

void fadeSetup() {}
void fadeInStep() { uploadPalette(256); }
void fadeOutStep() { uploadPalette(256); }
