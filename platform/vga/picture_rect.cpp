/*
 * With integer scaling, an output below 320 x 240 falls through to the fractional fit.
 */
#include "platform/vga/picture_rect.h"

namespace vga {

Rect pictureRect(int width, int height, bool integerScaling) {
    if (integerScaling) {
        const int n = width / 320 < height / 240 ? width / 320 : height / 240;
        if (n >= 1) {
            return {(width - 320 * n) / 2, (height - 240 * n) / 2, 320 * n, 240 * n};
        }
    }
    int w = width;
    int h = width * 3 / 4;
    // 1000 x 600: h = 750 is too tall, so 800 x 600 at x = 100.
    if (h > height) {
        h = height;
        w = height * 4 / 3;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

} // namespace vga
