// The show's static state as blocks of bytes, for a host that keeps the show
// between two frames and takes it up again later (the software VGA machine's
// checkpoints). Each part of the engine with state of its own lists it in a
// table of blocks ended by STATE_BLOCKS_END; allShowState (shell/state.cpp)
// names every table. What a part makes once before the first frame and only
// reads after is listed too: a block costs a copy, a missing one a wrong
// frame. The DOS program keeps nothing and links none of the tables.
#pragma once

#include "shared/types.h"

struct StateBlock {
    void* bytes;
    uint32_t size;
    const char* name; // as the source names it
};

#define STATE_BLOCK(object)                                                                        \
    StateBlock {                                                                                   \
        &(object), sizeof(object), #object                                                         \
    }
#define STATE_BLOCKS_END                                                                           \
    StateBlock {                                                                                   \
        nullptr, 0, nullptr                                                                        \
    }

// The tables of the parts whose state is their own (shell/state.cpp lists
// the rest, which their headers name).
extern const StateBlock showPlace[];          // shell/show.cpp
extern const StateBlock bandState[];          // scroller/band.cpp
extern const StateBlock depthTablesState[];   // scroller/depth_tables.cpp
extern const StateBlock laneGlyphsState[];    // scroller/lane_glyphs.cpp
extern const StateBlock paintersOrderState[]; // scroller/painters_order.cpp
extern const StateBlock scrollerState[];      // scroller/scroller.cpp
extern const StateBlock pagesState[];         // window/pages.cpp
extern const StateBlock windowState[];        // window/transitions.cpp

// The tables of every part, ended by a null pointer.
extern const StateBlock* const allShowState[];
