#include "platform/windowed/pause_mark.h"

namespace windowed {

PauseMark pauseMark(const vga::Rect& picture, int width, int height) {
    // Sized by the picture: a tenth of its height tall, at least 6 pixels,
    // inside the top rows the show leaves black (0-39 of 200).
    const int tall = picture.h / 10 > 6 ? picture.h / 10 : 6;
    const int bar = (tall + 2) / 3;
    const int margin = (tall + 3) / 4;
    const int boxW = 3 * bar + 2 * margin;
    const int boxH = tall + 2 * margin;
    const int inset = picture.h / 30;
    PauseMark mark{};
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

} // namespace windowed
