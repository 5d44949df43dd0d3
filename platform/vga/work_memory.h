// The software VGA machine's work memory (memory.cpp) as blocks of state,
// for the machine's snapshots: every buffer but the glyph store, and the
// pointers to them (the page buffers trade places).
#pragma once

#include "shared/state_blocks.h"

namespace vga {
extern const StateBlock workMemoryState[];
}
