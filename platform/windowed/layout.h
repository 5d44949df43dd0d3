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

// The pause mark, shown while the show is paused where no title says so
// (fullscreen): two white bars on a black box, sized by the picture. Beside
// the picture, in the output's top-left corner, where the black bars around
// it leave room; else in the picture's top-right corner, which every screen
// of the show leaves black (the text screen's prompt and hint are on its
// left, the picture's top rows are black across). Presentation only: drawn
// over the window's picture, never into the machine's screen, a screenshot
// or a frame. `width` x `height`: the output the picture is in.
struct PauseMark {
    Rect box;
    Rect bars[2];
};
PauseMark pauseMark(const Rect& picture, int width, int height);

// Where a window opens: a client area of 320s x 240s (s the scale asked
// for) centred in the work area (the display less its panels), or, where its
// frame (the client with `border` around it: the title bar, the edges) would
// not fit, the largest 4:3 client whose frame does. Never off the work area
// unless even 320 x 240 is too large for it.
struct Border {
    int left, top, right, bottom;
};
Rect openingWindow(int scale, const Rect& work, const Border& border);

} // namespace windowed
