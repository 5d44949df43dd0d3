// Where a window opens on the screen.
#pragma once

#include "platform/vga/picture_rect.h"

namespace windowed {

// What a window manager or the system puts around a window's client area.
struct Border {
    int left, top, right, bottom;
};

// Where a window opens: a client area of 320s x 240s (s the scale asked
// for) centred in the work area (the display less its panels), or, where its
// frame (the client with `border` around it: the title bar, the edges) would
// not fit, the largest 4:3 client whose frame does. Never off the work area
// unless even 320 x 240 is too large for it.
vga::Rect openingWindow(int scale, const vga::Rect& work, const Border& border);

} // namespace windowed
