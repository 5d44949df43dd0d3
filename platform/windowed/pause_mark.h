// What a window draws over the picture (platform/vga/picture_rect.h says
// where the picture goes).
#pragma once

#include "platform/vga/picture_rect.h"

namespace windowed {

// The pause mark, shown while the show is paused where no title says so
// (fullscreen): two white bars on a black box, sized by the picture. Beside
// the picture, in the output's top-left corner, where the black bars around
// it leave room; else in the picture's top-right corner, which every screen
// of the show leaves black (the text screen's prompt and hint are on its
// left, the picture's top rows are black across). Presentation only: drawn
// over the window's picture, never into the machine's screen, a screenshot
// or a frame. `width` x `height`: the output the picture is in.
struct PauseMark {
    vga::Rect box;
    vga::Rect bars[2];
};
PauseMark pauseMark(const vga::Rect& picture, int width, int height);

} // namespace windowed
