/*
 * Sizes the client area first, then centres the whole frame and steps back in by the border to
 * return the client's rectangle.
 */
#include "platform/windowed/window_place.h"

namespace windowed {

vga::Rect openingWindow(int scale, const vga::Rect& work, const Border& border) {
    const int roomW = work.w - border.left - border.right;
    const int roomH = work.h - border.top - border.bottom;
    int w = 320 * (scale < 1 ? 1 : scale);
    int h = 240 * (scale < 1 ? 1 : scale);
    if (w > roomW || h > roomH) {
        const vga::Rect fits = vga::pictureRect(roomW, roomH, false);
        w = fits.w < 320 ? 320 : fits.w;
        h = fits.h < 240 ? 240 : fits.h;
    }
    const int frameW = w + border.left + border.right;
    const int frameH = h + border.top + border.bottom;
    int x = work.x + (work.w - frameW) / 2;
    int y = work.y + (work.h - frameH) / 2;
    // A frame larger than the work area centres to a negative offset; pinning it keeps its top
    // left corner visible.
    x = x < work.x ? work.x : x;
    y = y < work.y ? work.y : y;
    return {x + border.left, y + border.top, w, h};
}

} // namespace windowed
