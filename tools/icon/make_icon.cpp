// make-icon PICTURE.png ICON.png [SIZE]
//
// The desktop icon: the show's picture on black in a square, its rows
// stretched 1.2 times as the show's pixels are (nearest row), centred.
// SIZE (16-1024, default 256): at 256 and its whole multiples an indexed PNG
// with the picture's own colours (each pixel a block at 512 and above); below
// 256 the 256 x 256 icon averaged down (each icon pixel the mean of the area
// it covers), as RGB.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/files/output_file_posix.h"
#include "platform/files/quote.h"
#include "platform/intro/codec.h"
#include "tools/start_tool.h"

using namespace picture_tool;

namespace {

constexpr int BASE_SIZE = 256;
constexpr int SMALLEST = 16;
constexpr int LARGEST = 1024;

IndexedImage baseIcon(const IndexedImage& picture, const std::string& name) {
    // Whole-number arithmetic rounds down: 200 rows become 240, and 214 become 256, the tallest
    // that fits. The check below also keeps left and top from going negative, so the row copies
    // stay inside the icon.
    const int tall = picture.height * 6 / 5;
    if (picture.width > BASE_SIZE || tall > BASE_SIZE) {
        throw Error(name + ": too large for a 256 x 256 icon");
    }
    IndexedImage icon;
    icon.width = BASE_SIZE;
    icon.height = BASE_SIZE;
    icon.colours = picture.colours;
    // The surround is palette index 0, so its colour is whatever the picture's palette holds
    // there.
    icon.pixels.assign(static_cast<size_t>(BASE_SIZE) * BASE_SIZE, 0);
    const int left = (BASE_SIZE - picture.width) / 2;
    const int top = (BASE_SIZE - tall) / 2;
    for (int y = 0; y < tall; ++y) {
        // Rows 0-5 of the icon take picture rows 0, 0, 1, 2, 3, 4: the first of every five is
        // doubled. The result stays below picture.height because tall was rounded down.
        const uint8_t* from =
            picture.pixels.data() + static_cast<size_t>(y * 5 / 6) * picture.width;
        uint8_t* to = icon.pixels.data() + static_cast<size_t>(top + y) * BASE_SIZE + left;
        std::copy(from, from + picture.width, to);
    }
    return icon;
}

// Copying the icon first carries its palette over, then size and pixels are replaced. With a
// factor of 2, columns 4 and 5 both take icon column 2.
IndexedImage blocks(const IndexedImage& icon, int factor) {
    IndexedImage big = icon;
    big.width = icon.width * factor;
    big.height = icon.height * factor;
    big.pixels.assign(static_cast<size_t>(big.width) * big.height, 0);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            big.pixels[static_cast<size_t>(y) * big.width + x] =
                icon.pixels[static_cast<size_t>(y / factor) * icon.width + x / factor];
        }
    }
    return big;
}

// Each of size x size pixels the area-weighted mean of the part of the icon
// it covers.
std::vector<uint8_t> averagedDown(const IndexedImage& icon, int size) {
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    // Icon pixels per output pixel along each side, usually not a whole number: 2.56 for size 100.
    // Output column 1 then covers 2.56 to 5.12, which is 0.44 of column 2, all of 3 and 4, and
    // 0.12 of column 5.
    const double step = static_cast<double>(icon.width) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            double area = 0;
            const double y0 = y * step;
            const double y1 = y0 + step;
            const double x0 = x * step;
            const double x1 = x0 + step;
            // The bound on icon.height matters for the last row, where rounding could put y1 just
            // above 256 and the loop would read past the pixels; the column loop has the same
            // guard.
            for (int sy = static_cast<int>(y0); sy < y1 && sy < icon.height; ++sy) {
                const double h = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < x1 && sx < icon.width; ++sx) {
                    const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) * h;
                    // Palette indices have no meaningful mean, so the colours behind them are
                    // averaged; the result may not be in the palette, hence RGB output.
                    const auto& colour =
                        icon.colours[icon.pixels[static_cast<size_t>(sy) * icon.width + sx]];
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += colour[c] * w;
                    }
                    area += w;
                }
            }
            for (int c = 0; c < 3; ++c) {
                // Dividing by the weights actually added up keeps the mean right when rounding
                // shifts the edges a little. Adding 0.5 makes the truncating cast round to
                // nearest.
                rgb[(static_cast<size_t>(y) * size + x) * 3 + c] =
                    static_cast<uint8_t>(sum[c] / area + 0.5);
            }
        }
    }
    return rgb;
}

} // namespace

int main(int argc, char** argv) {
    if (const int code =
            tools::startTool(argc, argv, "make-icon", 2, 3, "PICTURE.png ICON.png [SIZE]");
        code >= 0) {
        return code;
    }
    try {
        int size = BASE_SIZE;
        if (argc == 4) {
            const std::string text = argv[3];
            size_t used = 0;
            long n = 0;
            try {
                // stol throws both for text without a number and for one too large for a long;
                // either way used becomes 0 and the check below refuses it. Comparing used with
                // the text's length refuses trailing characters, as in "64px".
                n = std::stol(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // Above 256 only whole multiples pass, since blocks() repeats pixels a whole number of
            // times: 768 is 3 x 256, while 300 leaves 44 and is refused.
            if (used == 0 || used != text.size() || n < SMALLEST || n > LARGEST ||
                (n > BASE_SIZE && n % BASE_SIZE != 0)) {
                throw Error("SIZE " + files::inQuotes(text) +
                            ": expected 16 to 256, or 512, 768 or 1024 (whole multiples of 256)");
            }
            size = static_cast<int>(n);
        }
        // The icon is built at 256 x 256 whatever the size asked for, and before any output is
        // written, so a picture that is too large leaves ICON.png untouched.
        const IndexedImage icon = baseIcon(readIndexedPng(argv[1]), argv[1]);
        if (size >= BASE_SIZE) {
            writeIndexedPng(argv[2], size == BASE_SIZE ? icon : blocks(icon, size / BASE_SIZE));
        } else {
            writeRgbPng(argv[2], size, size, averagedDown(icon, size));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
