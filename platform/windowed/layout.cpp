/*
 * Integer geometry for the picture, the pause mark and the opening window; each function works
 * from its arguments alone and keeps no state. The pause mark needs the rectangle pictureRect gave
 * for the same output, and openingWindow uses pictureRect to shrink a window that is too large.
 */
#include "platform/windowed/layout.h"

namespace windowed {

Rect pictureRect(int width, int height, bool integerScaling) {
    if (integerScaling) {
        const int n = width / 320 < height / 240 ? width / 320 : height / 240;
        // Below 320 x 240 no whole multiple fits, and the fractional fit underneath takes over.
        if (n >= 1) {
            return {(width - 320 * n) / 2, (height - 240 * n) / 2, 320 * n, 240 * n};
        }
    }
    int w = width;
    int h = width * 3 / 4;
    // Width decides first, then height if that is too tall: 1920 x 1080 would need 1440 rows, so
    // it becomes 1440 x 1080 at x 240.
    if (h > height) {
        h = height;
        w = height * 4 / 3;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

PauseMark pauseMark(const Rect& picture, int width, int height) {
    // Sized by the picture: a tenth of its height tall, at least 6 pixels,
    // inside the top rows the show leaves black (0-39 of 200).
    const int tall = picture.h / 10 > 6 ? picture.h / 10 : 6;
    const int bar = (tall + 2) / 3;
    const int margin = (tall + 3) / 4;
    // Three bar widths: two bars and a gap as wide as one.
    const int boxW = 3 * bar + 2 * margin;
    const int boxH = tall + 2 * margin;
    const int inset = picture.h / 30;
    PauseMark mark{};
    // A 1440 x 1080 picture at x 240 has a box of 162 and an inset of 36, so it needs 234 columns
    // and the mark goes beside it.
    const bool besideLeft = picture.x >= boxW + 2 * inset && height >= boxH + 2 * inset;
    const bool above = picture.y >= boxH + 2 * inset && width >= boxW + 2 * inset;
    if (besideLeft || above) {
        mark.box = {inset, inset, boxW, boxH};
    } else {
        mark.box = {picture.x + picture.w - inset - boxW, picture.y + inset, boxW, boxH};
    }
    mark.bars[0] = {mark.box.x + margin, mark.box.y + margin, bar, tall};
    mark.bars[1] = {mark.box.x + margin + 2 * bar, mark.box.y + margin, bar, tall};
    return mark;
}

Rect openingWindow(int scale, const Rect& work, const Border& border) {
    const int roomW = work.w - border.left - border.right;
    const int roomH = work.h - border.top - border.bottom;
    int w = 320 * (scale < 1 ? 1 : scale);
    int h = 240 * (scale < 1 ? 1 : scale);
    if (w > roomW || h > roomH) {
        const Rect fits = pictureRect(roomW, roomH, false);
        w = fits.w < 320 ? 320 : fits.w;
        h = fits.h < 240 ? 240 : fits.h;
    }
    const int frameW = w + border.left + border.right;
    const int frameH = h + border.top + border.bottom;
    int x = work.x + (work.w - frameW) / 2;
    int y = work.y + (work.h - frameH) / 2;
    // A frame larger than the work area would get a negative offset; pinning it keeps its top left
    // corner, and so the title bar, in view.
    x = x < work.x ? work.x : x;
    y = y < work.y ? work.y : y;
    // The frame was centred, but the caller gets the client area inside it.
    return {x + border.left, y + border.top, w, h};
}

} // namespace windowed
