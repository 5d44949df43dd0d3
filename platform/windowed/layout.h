// Where the emulated screen goes in a window or canvas of any size.
#pragma once

namespace windowed {

// Where the 4:3 picture goes in an output of width x height pixels.
struct Rect {
    int x, y, w, h;
};
// The largest 4:3 rectangle that fits, centred (letterbox or pillarbox). With
// integerScaling, the largest whole multiple of 320 x 240 that fits, if any.
Rect pictureRect(int width, int height, bool integerScaling);

// The pause mark, shown inside the picture while the show is paused where no
// title says so (fullscreen): two white bars on a black box in the picture's
// top-left corner, where the show draws nothing. Presentation only: drawn
// over the window's picture, never into the machine's screen, a screenshot
// or a frame.
struct PauseMark {
    Rect box;
    Rect bars[2];
};
PauseMark pauseMark(const Rect& picture);

} // namespace windowed
