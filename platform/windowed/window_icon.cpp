/*
 * Renders the show's picture as a square RGBA icon. The run data is unpacked to palette indices,
 * each icon pixel is mapped back into the picture at sixteen points, and the colours found there
 * are averaged.
 */
#include "platform/windowed/window_icon.h"

#include "resources/picture.h"

namespace windowed {

std::vector<uint8_t> windowIcon(int size) {
    std::vector<uint8_t> picture(PICTURE_WIDTH * PICTURE_HEIGHT);
    decodeRunData(PictureResource + PICTURE_RUN_DATA_OFFSET, picture.data(), PICTURE_WIDTH);
    const uint8_t* palette = PictureResource + PICTURE_PALETTE_OFFSET;
    // The square the picture is centred in, in the picture's pixels (its
    // rows 1.2 times as tall), sampled 4 x 4 times per icon pixel.
    const double square = PICTURE_WIDTH * 1.04;
    const double left = (square - PICTURE_WIDTH) / 2;
    const double top = (square - PICTURE_HEIGHT * 1.2) / 2;
    constexpr int SAMPLES = 4;
    std::vector<uint8_t> icon(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid: the first is 0.125 of an icon
                    // pixel in.
                    const double px = (x + (sx + 0.5) / SAMPLES) * square / size - left;
                    const double py = ((y + (sy + 0.5) / SAMPLES) * square / size - top) / 1.2;
                    // Tested before the casts below, which truncate toward zero and would turn
                    // -0.5 into column 0.
                    if (px < 0 || py < 0 || px >= PICTURE_WIDTH || py >= PICTURE_HEIGHT) {
                        continue; // black around the picture
                    }
                    const uint8_t* rgb =
                        palette +
                        picture[static_cast<int>(py) * PICTURE_WIDTH + static_cast<int>(px)] * 3;
                    for (int c = 0; c < 3; ++c) {
                        // Six bits to eight, as the DAC shows them.
                        const int v = rgb[c] & 0x3F;
                        // The top bits repeat at the bottom, so 63 gives 252 | 3 = 255.
                        sum[c] += (v << 2) | (v >> 4);
                    }
                }
            }
            uint8_t* out = &icon[(static_cast<size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Adding 8 rounds to nearest; skipped samples still count in the 16, so the
                // picture's edge blends into black.
                out[c] =
                    static_cast<uint8_t>((sum[c] + SAMPLES * SAMPLES / 2) / (SAMPLES * SAMPLES));
            }
            out[3] = 255;
        }
    }
    return icon;
}

} // namespace windowed
