// What a window draws over the picture (platform/vga/picture_rect.h says
// where the picture goes).
#pragma once

#include "platform/vga/picture_rect.h"

namespace windowed {

// The pause mark, shown inside the picture while the show is paused where no
// title says so (fullscreen): two white bars on a black box in the picture's
// top-left corner, where the show draws nothing. Presentation only: drawn
// over the window's picture, never into the machine's screen, a screenshot
// or a frame.
struct PauseMark {
    vga::Rect box;
    vga::Rect bars[2];
};
PauseMark pauseMark(const vga::Rect& picture);

} // namespace windowed
