#include "window/transitions.h"

#include "shell/memory.h"
#include "shell/services.h"
#include "window/pages.h"

constinit uint8_t windowStep = 0;
constinit uint16_t windowIdle = 10;
constinit uint16_t transitionIndex = 1;

void resetWindow() {
    windowStep = 0;
    windowIdle = 10;
    transitionIndex = 1;
}

void windowFrame() {}
void composeWindow(const uint8_t*) {}
