// picture-sheet PALETTE.txt PICTURE.png OUT_DIR
//
// The README's pictures: OUT_DIR/picture.png, the picture under the show's
// palette at three times its size, and OUT_DIR/picture-cycle.png, the picture
// as the colour cycle shows it at the start of the loop (the plain gradient),
// halfway through the first glide (tick 32) and at its end (tick 64, red and
// blue exchanged), at twice its size. Square pixels; the show's are 1.2 times
// as tall as wide.
#include <cstdio>
#include <string>

#include "platform/files/output_file_posix.h"
#include "platform/intro/codec.h"
#include "tools/start_tool.h"

using namespace picture_tool;

namespace {

// The gradient's colours after `tick` ticks of the first glide: every
// component moves floor(tick x distance / 64) units toward the swapped value.
Palette glide(const Palette& plain, int tick) {
    Palette out = plain;
    for (int c = 144; c < 208; ++c) {
        for (int k = 0; k < 3; ++k) {
            const int from = plain[c * 3 + k];
            const int to = plain[c * 3 + 2 - k];
            const int moved = tick * (to > from ? to - from : from - to) / 64;
            out[c * 3 + k] = static_cast<uint8_t>(to > from ? from + moved : from - moved);
        }
    }
    return out;
}

// The picture at `scale`, drawn at row `top` of an RGB sheet `width` wide.
void draw(std::vector<uint8_t>& sheet, int width, int top, int scale, const IndexedImage& image,
          const Palette& palette) {
    const vga::DacColours colours = vga::expandDac(palette.data());
    for (int y = 0; y < image.height * scale; ++y) {
        for (int x = 0; x < image.width * scale; ++x) {
            const int v = image.pixels[static_cast<size_t>(y / scale) * image.width + x / scale];
            uint8_t* out = sheet.data() + (static_cast<size_t>(top + y) * width + x) * 3;
            for (int k = 0; k < 3; ++k) {
                out[k] = colours[v][k];
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (const int code =
            tools::startTool(argc, argv, "picture-sheet", 3, 3, "PALETTE.txt PICTURE.png OUT_DIR");
        code >= 0) {
        return code;
    }
    try {
        const Palette palette = readPaletteText(argv[1]);
        const IndexedImage image = readIndexedPng(argv[2]);
        checkPicture(image, palette);
        const std::string dir = argv[3];

        int scale = 3;
        int width = image.width * scale;
        std::vector<uint8_t> sheet(static_cast<size_t>(width) * image.height * scale * 3);
        draw(sheet, width, 0, scale, image, palette);
        writeRgbPng(dir + "/picture.png", width, image.height * scale, sheet);

        scale = 2;
        width = image.width * scale;
        const int gap = 8;
        const int panel = image.height * scale;
        sheet.assign(static_cast<size_t>(width) * (3 * panel + 2 * gap) * 3, 0);
        int top = 0;
        for (int tick : {0, 32, 64}) {
            draw(sheet, width, top, scale, image, glide(palette, tick));
            top += panel + gap;
        }
        writeRgbPng(dir + "/picture-cycle.png", width, 3 * panel + 2 * gap, sheet);
    } catch (const Error& e) {
        std::fprintf(stderr, "picture-sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
