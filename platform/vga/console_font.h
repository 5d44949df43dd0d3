// The 8 x 16 font of the text screen, one glyph per code page 437 character:
// 16 rows from the top, bit 7 the leftmost dot.
#pragma once

#include <cstdint>

namespace vga {

extern const uint8_t CONSOLE_FONT[256][16];

} // namespace vga
