// Where the machine's picture goes in an output of any size (a window, a
// canvas, a video frame): the monitor shows every mode as 4:3.
#pragma once

namespace vga {

struct Rect {
    int x, y, w, h;
};

// The largest 4:3 rectangle that fits in width x height pixels, centred
// (letterbox or pillarbox). With integerScaling, the largest whole multiple
// of 320 x 240 that fits, if any.
Rect pictureRect(int width, int height, bool integerScaling);

} // namespace vga
