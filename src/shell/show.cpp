#include "shell/show.h"

#include "palette/cycle.h"
#include "palette/fader.h"
#include "resources/font.h"
#include "resources/picture.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/memory.h"
#include "shared/services.h"
#include "shared/state_blocks.h"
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

namespace {
// Where the show stands between two frames: the phase it is in and, in a
// fade, the frames of the fade it has taken. Every phase step takes at most
// one frame, so that the show can be left between any two of them and taken
// up again from its static state alone.
enum ShowPhase : uint8_t {
    PHASE_HINT,      // the hint to print, the text screen's fade to set up
    PHASE_TEXT_FADE, // the text screen fades out
    PHASE_SET_UP,    // the picture, its palette and the mode to set up
    PHASE_FADE_IN,   // the picture fades in under the scroller
    PHASE_LOOP,      // the frame loop
    PHASE_EXIT_FADE, // the fade-out after the key that ended the loop
    PHASE_ENDED      // back in text mode: only the exit is left
};
constexpr uint8_t SHOW_PHASE_AT_START = PHASE_HINT;
constexpr uint8_t FADE_FRAME_AT_START = 0;
} // namespace

constinit uint8_t showPhase = SHOW_PHASE_AT_START;
constinit uint8_t fadeFrame = FADE_FRAME_AT_START;

constinit const StateBlock showPlace[] = {STATE_BLOCK(showPhase), STATE_BLOCK(fadeFrame),
                                          STATE_BLOCK(DetailLevel), STATE_BLOCKS_END};

void resetShow() {
    showPhase = SHOW_PHASE_AT_START;
    fadeFrame = FADE_FRAME_AT_START;
    DetailLevel = DETAIL_LEVEL_AT_START;
    resetFont();
    resetWave();
    resetScroller();
    resetCycle();
    resetPages();
    resetWindow();
}

bool showStep() {
    switch (showPhase) {
    case PHASE_HINT:
        // Hint, then the text screen fades out from the colours the DAC
        // shows.
        printText(hintText);
        // While the hint is on the screen: the glyph metrics, the wave and
        // the scroller's glyphs made ahead (about a second at DOSBox's 3,000
        // cycles), so that no frame waits for them. Nothing here depends on
        // what the show does before its fade-in, nor calls a service.
        loadFontMetrics();
        fillWave();
        prepareScroller();
        readDacBlock(targetPalette);
        currentPalette = targetPalette;
        fadeSetup();
        fadeFrame = 0;
        showPhase = PHASE_TEXT_FADE;
        [[fallthrough]];
    case PHASE_TEXT_FADE:
        waitRetrace();
        fadeOutStep();
        if (++fadeFrame == FADE_STEPS) {
            showPhase = PHASE_SET_UP;
        }
        return true;
    case PHASE_SET_UP:
        // The fade rates come from the picture palette as stored, before
        // colours 128-143 become copies of 0-15.
        loadPicturePalette();
        fadeSetup();
        setVideoMode(MODE_13H);
        copyHighlightColours();
        setDacBlock(currentPalette); // all black since the text fade
        decodePicture();
        fadeFrame = 0;
        showPhase = PHASE_FADE_IN;
        [[fallthrough]];
    case PHASE_FADE_IN:
        fadeInStep();
        renderScroller();
        if (++fadeFrame == FADE_STEPS) {
            cycleStart();
            clearPage();
            showPhase = PHASE_LOOP;
        }
        return true;
    case PHASE_LOOP: {
        // The window goes first, while the beam is still above it (screen
        // rows 64-82 are shown about 5 ms after the retrace, the band's rows
        // 165-199 after 11), so that on a slow machine each refresh shows
        // one frame whole. The bytes are those of the scroller first: the
        // window finds the colour the scroller would have left in force,
        // and the frame ends with the one the window leaves (the scroller's
        // glyphs set their own colours, and the two write apart on the
        // screen).
        colourOffset = colourAfterScroller();
        windowFrame();
        const uint8_t windowColour = colourOffset;
        renderScroller();
        colourOffset = windowColour;
        cycleFrame();
        if (!keyWaiting() || applyKey(readKey())) {
            return true;
        }
        // Exit fade from the colours on screen, where the cycle has moved
        // 128-207.
        copyBytes(targetPalette.rgb + CYCLED_FIRST_BYTE, currentPalette.rgb + CYCLED_FIRST_BYTE,
                  CYCLED_BYTES);
        fadeSetup();
        fadeFrame = 0;
        showPhase = PHASE_EXIT_FADE;
        return true;
    }
    case PHASE_EXIT_FADE:
        fadeOutStep();
        renderScroller();
        if (++fadeFrame == FADE_STEPS) {
            setVideoMode(MODE_TEXT);
            showPhase = PHASE_ENDED;
            return false;
        }
        return true;
    default:
        return false;
    }
}

void runShow() {
    makeTransitions();
    while (showStep()) {
    }
    exitProgram(SHOW_EXIT_CODE);
}
