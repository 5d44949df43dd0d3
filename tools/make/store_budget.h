// The glyph store's budget of an intro: the bytes the scroller's glyphs take
// in it where the machine has no byte lanes (the DOS program, the page), and
// the glyphs of the scroll text that do not fit, which those machines then
// draw from the font row by row (the same pixels, slower on a 386).
#pragma once

#include <cstdint>

#include "resources/intro_block.h"

namespace intro_make {

struct StoreBudget {
    uint32_t bytes = 0;     // the store's bytes the glyphs take
    uint32_t capacity = 0;  // the store's size
    uint32_t notStored = 0; // characters of the text not stored whole at some depth
};

// The rows of a glyph (bit r for row r) the scroller draws at some depth of
// the wave, as the engine steps through them and the floor row cuts them,
// with the intro of `view` in force.
uint32_t scrollerGlyphRows(const IntroView& view);

// Plays the start of the show's preparation on the engine as those machines
// build it, with the intro of `view` in force.
StoreBudget glyphStoreBudget(const IntroView& view);

} // namespace intro_make
