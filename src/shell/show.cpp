#include "shell/show.h"

#include "palette/cycle.h"
#include "palette/fader.h"
#include "resources/font.h"
#include "resources/picture.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/memory.h"
#include "shared/services.h"
#include "window/pages.h"
#include "window/transitions.h"

constexpr uint8_t DETAIL_LEVEL_AT_START = 3;
constinit uint8_t DetailLevel = DETAIL_LEVEL_AT_START;

constinit const char hintText[] = "                                  \r\n"
                                  "  Hint:  +/- Change scroll speed  \r\n"
                                  "         [SPACE] Hurry scroll     \r\n"
                                  "         [ENTER] Next message     \r\n"
                                  "                                  \r\n"
                                  " This version should work better. \r\n"
                                  "                                  \r\n"
                                  "$";
static_assert(sizeof(hintText) == HINT_TEXT_BYTES + 2, "seven lines of 34 + CR LF, '$', NUL");

namespace {
constexpr uint8_t KEY_SPACE = 32;
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_PLUS = 43;
constexpr uint8_t KEY_MINUS = 45;
constexpr uint8_t KEY_LEVEL_0 = 49; // "1"
constexpr uint8_t KEY_LEVEL_3 = 52; // "4"
constexpr uint16_t ENTER_IDLE_FRAMES = 5;

// Colours 128-207 of a Palette: the ones the colour cycle moves.
constexpr uint16_t CYCLED_FIRST_BYTE = 128 * 3;
constexpr uint16_t CYCLED_BYTES = 80 * 3;
} // namespace

bool applyKey(uint8_t ascii) {
    if (ascii == KEY_SPACE) {
        scrollState.scrollIndex = nextCharacter(scrollState.scrollIndex);
    } else if (ascii == KEY_ENTER) {
        windowIdle = ENTER_IDLE_FRAMES;
    } else if (ascii == KEY_PLUS) {
        if (static_cast<uint8_t>(scrollState.scrollSpeed + 1) != glyphWidth) {
            ++scrollState.scrollSpeed;
        }
    } else if (ascii == KEY_MINUS) {
        if (scrollState.scrollSpeed != 0) {
            --scrollState.scrollSpeed;
        }
    } else if (ascii >= KEY_LEVEL_0 && ascii <= KEY_LEVEL_3) {
        DetailLevel = static_cast<uint8_t>(ascii - KEY_LEVEL_0);
    } else {
        return false;
    }
    return true;
}

bool isCommandKey(uint8_t ascii) {
    return ascii == KEY_SPACE || ascii == KEY_ENTER || ascii == KEY_PLUS || ascii == KEY_MINUS ||
           (ascii >= KEY_LEVEL_0 && ascii <= KEY_LEVEL_3);
}

void resetShow() {
    DetailLevel = DETAIL_LEVEL_AT_START;
    resetFont();
    resetWave();
    resetScroller();
    resetCycle();
    resetPages();
    resetWindow();
}

void runShow() {
    // Hint, then the text screen fades out from the colours the DAC shows.
    printText(hintText);
    // While the hint is on the screen: the glyph metrics, the wave and the
    // scroller's glyphs made ahead (about a second at DOSBox's 3,000
    // cycles), so that no frame waits for them. Nothing here depends on what
    // the show does before its fade-in, nor calls a service.
    loadFontMetrics();
    fillWave();
    prepareScroller();
    readDacBlock(targetPalette);
    currentPalette = targetPalette;
    fadeSetup();
    for (uint8_t frame = 0; frame < FADE_STEPS; ++frame) {
        waitRetrace();
        fadeOutStep();
    }

    // Set-up. The fade rates come from the picture palette as stored, before
    // colours 128-143 become copies of 0-15.
    loadPicturePalette();
    fadeSetup();
    setVideoMode(MODE_13H);
    copyHighlightColours();
    setDacBlock(currentPalette); // all black since the text fade
    decodePicture();

    for (uint8_t frame = 0; frame < FADE_STEPS; ++frame) {
        fadeInStep();
        renderScroller();
    }

    cycleStart();
    clearPage();

    for (;;) {
        // The window goes first, while the beam is still above it (screen
        // rows 64-82 are shown about 5 ms after the retrace, the band's rows
        // 165-199 after 11), so that on a slow machine each refresh shows one
        // frame whole. The bytes are those of the scroller first: the window
        // finds the colour the scroller would have left in force, and the
        // frame ends with the one the window leaves (the scroller's glyphs
        // set their own colours, and the two write apart on the screen).
        colourOffset = colourAfterScroller();
        windowFrame();
        const uint8_t windowColour = colourOffset;
        renderScroller();
        colourOffset = windowColour;
        cycleFrame();
        if (keyWaiting() && !applyKey(readKey())) {
            break;
        }
    }

    // Exit fade from the colours on screen, where the cycle has moved 128-207.
    copyBytes(targetPalette.rgb + CYCLED_FIRST_BYTE, currentPalette.rgb + CYCLED_FIRST_BYTE,
              CYCLED_BYTES);
    fadeSetup();
    for (uint8_t frame = 0; frame < FADE_STEPS; ++frame) {
        fadeOutStep();
        renderScroller();
    }

    setVideoMode(MODE_TEXT);
    exitProgram(0);
}
