/*
 * Turns a PNG of another size and other colours into the indexed picture an intro needs. The size
 * is read from the file's header and limited before decoding, then the image is scaled with its
 * aspect kept and centred in the ink area. Each output pixel is the average of the source pixels
 * it covers, shifted by the dither offset if asked for, and becomes the nearest palette entry a
 * picture may use. Failures are thrown as picture_tool::Error.
 */
#include "tools/make/fit.h"

#include <array>
#include <climits>

#include "platform/files/read_file.h"
#include "platform/png/png_read.h"

namespace intro_make {
namespace {

constexpr int INK_LEFT = picture_tool::FIRST_INK_COLUMN;
constexpr int INK_TOP = picture_tool::FIRST_INK_ROW;
constexpr int INK_WIDTH = picture_tool::LAST_INK_COLUMN - INK_LEFT + 1; // 248
constexpr int INK_HEIGHT = picture_tool::LAST_INK_ROW - INK_TOP + 1;    // 102
constexpr size_t PNG_FILE_LIMIT = 64u << 20;

// The 4 x 4 Bayer matrix, 0-15.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// The offset step of ordered dithering in 8-bit components: -30 to +30.
constexpr int DITHER_STEP = 2;

// PNG stores its numbers with the highest byte first. The step through unsigned char stops a byte
// above 127 from being sign-extended over the others. The caller makes sure four bytes are there.
uint32_t be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

} // namespace

picture_tool::IndexedImage fitPicture(const std::string& path, const picture_tool::Palette& palette,
                                      Dither dither) {
    std::string bytes;
    std::string error;
    if (!files::readWholeFile(path, PNG_FILE_LIMIT, bytes, error)) {
        throw picture_tool::Error(error);
    }
    // The header's size, before anything is decoded.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        throw picture_tool::Error(path + ": not a PNG file");
    }
    // The test above guarantees 24 bytes, which covers the width at 16-19 and the height at 20-23.
    const uint32_t width = be32(bytes, 16);
    const uint32_t height = be32(bytes, 20);
    // Zero is refused because both sizes are divisors below. The sides are limited before their
    // product is formed.
    if (width == 0 || height == 0 || width > FIT_LARGEST || height > FIT_LARGEST ||
        static_cast<long>(width) * height > FIT_MOST_PIXELS) {
        throw picture_tool::Error(path + ": " + std::to_string(width) + " x " +
                                  std::to_string(height) + " pixels; --fit takes at most " +
                                  std::to_string(FIT_LARGEST) + " a side and 16 M pixels");
    }
    png_read::Image png;
    if (!png_read::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path,
                             png, error)) {
        throw picture_tool::Error(error);
    }

    // The largest size of the same aspect inside the ink area (rounded down).
    int fitWidth = INK_WIDTH;
    // Tries the full width first. 640 x 480 would be 186 high, over 102, so the height becomes 102
    // and the width 640 * 102 / 480 = 136. Small images are enlarged the same way.
    int fitHeight = static_cast<int>(static_cast<long>(png.height) * INK_WIDTH / png.width);
    if (fitHeight > INK_HEIGHT) {
        fitHeight = INK_HEIGHT;
        fitWidth = static_cast<int>(static_cast<long>(png.width) * INK_HEIGHT / png.height);
    }
    // A very flat or narrow image rounds down to nothing: 1000 x 1 gives a height of 0, raised
    // here to 1 so that it still shows and can be divided by.
    fitWidth = fitWidth < 1 ? 1 : fitWidth;
    fitHeight = fitHeight < 1 ? 1 : fitHeight;
    const int left = INK_LEFT + (INK_WIDTH - fitWidth) / 2;
    const int top = INK_TOP + (INK_HEIGHT - fitHeight) / 2;

    // The picture's entries, 8 bits a component.
    const auto expanded = picture_tool::expandedPalette(palette);
    // Entry 0 stands first, so it wins a tie against an ink colour.
    std::vector<int> entries{0};
    for (int c = picture_tool::FIRST_INK; c <= picture_tool::LAST_INK; ++c) {
        entries.push_back(c);
    }

    picture_tool::IndexedImage image;
    image.width = PICTURE_WIDTH;
    image.height = PICTURE_HEIGHT;
    // Everything starts as entry 0, and whatever the scaled image leaves uncovered stays so.
    image.pixels.assign(static_cast<size_t>(PICTURE_WIDTH) * PICTURE_HEIGHT, 0);
    image.colours = expanded;
    for (int y = 0; y < fitHeight; ++y) {
        // The source rows and columns this pixel covers: at least one.
        const long y0 = static_cast<long>(y) * png.height / fitHeight;
        // One pixel's end is the next one's start, so no source row is lost when shrinking: 480
        // rows into 102 give rows 0-3, then 4-8. When enlarging, both ends can coincide and the
        // row is used again.
        long y1 = static_cast<long>(y + 1) * png.height / fitHeight;
        y1 = y1 > y0 ? y1 : y0 + 1;
        for (int x = 0; x < fitWidth; ++x) {
            const long x0 = static_cast<long>(x) * png.width / fitWidth;
            long x1 = static_cast<long>(x + 1) * png.width / fitWidth;
            x1 = x1 > x0 ? x1 : x0 + 1;
            long sum[3] = {0, 0, 0};
            for (long sy = y0; sy < y1; ++sy) {
                for (long sx = x0; sx < x1; ++sx) {
                    const auto rgb = png.rgb(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy));
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += rgb[k];
                    }
                }
            }
            const long count = (x1 - x0) * (y1 - y0);
            const int px = left + x;
            const int py = top + y;
            // The matrix values 0 to 15 become -30 to 30 in steps of 4 and sum to zero, so the
            // overall brightness is kept. The three components share one offset.
            const int offset =
                dither == Dither::Ordered ? (2 * BAYER[py & 3][px & 3] - 15) * DITHER_STEP : 0;
            int target[3];
            for (int k = 0; k < 3; ++k) {
                // Adding half the count rounds to nearest. The offset may push the target below 0
                // or above 255, which does no harm, as it is only compared and not stored.
                target[k] = static_cast<int>((sum[k] + count / 2) / count) + offset;
            }
            // The nearest entry; of equals, the first.
            long best = LONG_MAX;
            int chosen = 0;
            for (const int e : entries) {
                long d = 0;
                for (int k = 0; k < 3; ++k) {
                    const long diff = target[k] - expanded[e][k];
                    d += diff * diff;
                }
                if (d < best) {
                    best = d;
                    chosen = e;
                }
            }
            image.pixels[static_cast<size_t>(py) * PICTURE_WIDTH + px] =
                static_cast<uint8_t>(chosen);
        }
    }
    return image;
}

} // namespace intro_make
