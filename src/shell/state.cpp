/*
 * Gathers the addresses and sizes of the show's static objects into one list of tables, so that a
 * host can copy them out and back without knowing the parts. The two tables built here cover
 * objects declared in the parts' headers; the other tables are defined beside the state they list.
 * Sizes are taken with sizeof, so a header must declare its object with the full type, array
 * bounds included. A block holding a pointer keeps the address, not the bytes it points at.
 */
#include "palette/cycle.h"
#include "palette/fader.h"
#include "resources/font.h"
#include "resources/messages.h"
#include "resources/picture.h"
#include "resources/scroll_text.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/state_blocks.h"

namespace {
// The state the parts' headers name.
constinit const StateBlock namedState[] = {STATE_BLOCK(targetPalette),  STATE_BLOCK(currentPalette),
                                           STATE_BLOCK(fadeRate),       STATE_BLOCK(fadeAccum),
                                           STATE_BLOCK(cycleTarget),    STATE_BLOCK(cycleRate),
                                           STATE_BLOCK(cycleAccum),     STATE_BLOCK(cyclePhase),
                                           STATE_BLOCK(cycleCountdown), STATE_BLOCK(glyphWidth),
                                           STATE_BLOCK(glyphHeight),    STATE_BLOCK(glyphCount),
                                           STATE_BLOCK(glyphBytes),     STATE_BLOCK(colourOffset),
                                           STATE_BLOCK(glyphInk),       STATE_BLOCK(glyphInkRows),
                                           STATE_BLOCK(glyphPixel128),  STATE_BLOCK(scrollState),
                                           STATE_BLOCK(behindMode),     STATE_BLOCK(depthRing),
                                           STATE_BLOCK(depthWave),      STATE_BLOCKS_END};
// The intro in force: the resource pointers its start set (they stay put
// through the show; a snapshot keeps which intro it was of).
constinit const StateBlock introState[] = {
    STATE_BLOCK(FontResource), STATE_BLOCK(PictureResource),  STATE_BLOCK(pictureResourceBytes),
    STATE_BLOCK(scrollText),   STATE_BLOCK(scrollTextLength), STATE_BLOCK(MessageTable),
    STATE_BLOCKS_END};
} // namespace

// No counts are stored: a walk ends a table at its null entry and the list at the final nullptr,
// which must stay last.
constinit const StateBlock* const allShowState[] = {
    showPlace,          namedState,    introState, bandState,   depthTablesState, laneGlyphsState,
    paintersOrderState, scrollerState, pagesState, windowState, nullptr};
