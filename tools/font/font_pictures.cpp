// font-pictures: pictures of the font and the scroller for people, written as
// PNG files into a folder (the README shows them from docs/images/):
//
//   font-sheet.png      the 62 glyphs of FontResource through the first glyph
//                       ramp (colours 1-7), four times their size
//   font-depths.png     lines of text drawn by the scroller's scaled drawing
//                       at the nearest, middle and farthest depth
//   scroller-frame.png  screen rows 160-199 of one headless frame of the show
//
//   font-pictures <folder> [frame]     (frame 150 by default: the title in view)

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/output_file_posix.h"
#include "platform/files/quote.h"
#include "platform/png/png_frame.h"
#include "platform/vga/machine.h"
#include "platform/vga/recorder.h"
#include "resources/font.h"
#include "scroller/glyph_scaler.h"
#include "scroller/scroller.h"
#include "shared/memory.h"
#include "tools/start_tool.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// The show's first glyph ramp (colours 1-8) in 6-bit DAC components, and the
// highlight copy 129-136 as the colour cycle shows it with red and blue
// swapped. Used for the font pictures, and for the frame when its DAC does
// not hold the show's palette.
constexpr uint8_t RAMP[8][3] = {{60, 60, 60}, {28, 52, 60}, {0, 40, 60}, {0, 28, 52},
                                {0, 16, 48},  {0, 8, 40},   {0, 0, 28},  {0, 0, 18}};

std::array<Rgb, 256> fallbackPalette() {
    std::array<Rgb, 256> p{};
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            p[1 + i][k] = vga::expand6to8(RAMP[i][k]);
            p[129 + i][k] = vga::expand6to8(RAMP[i][2 - k]);
        }
    }
    return p;
}

struct Image {
    int width, height;
    std::vector<uint8_t> rgb;
    Image(int w, int h, Rgb ground) : width(w), height(h), rgb(size_t(w) * h * 3) {
        for (int i = 0; i < w * h; ++i) {
            std::memcpy(&rgb[size_t(i) * 3], ground.data(), 3);
        }
    }
    void block(int x, int y, int scale, Rgb colour) {
        for (int j = 0; j < scale; ++j) {
            for (int i = 0; i < scale; ++i) {
                std::memcpy(&rgb[(size_t(y * scale + j) * width + x * scale + i) * 3],
                            colour.data(), 3);
            }
        }
    }
};

bool writePng(const std::string& path, const Image& image) {
    std::string error;
    if (!png_frame::writeRgbPng(path, static_cast<uint32_t>(image.width),
                                static_cast<uint32_t>(image.height), image.rgb.data(), error)) {
        std::fprintf(stderr, "font-pictures: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool fontSheet(const std::string& path, const std::array<Rgb, 256>& palette) {
    constexpr int SCALE = 4, COLUMNS = 16, ROWS = 4, CELL_W = 16, CELL_H = 20;
    Image image(COLUMNS * CELL_W + 1, ROWS * CELL_H + 1, {40, 40, 40});
    for (int g = 0; g < 62; ++g) {
        const int x0 = 1 + (g % COLUMNS) * CELL_W, y0 = 1 + (g / COLUMNS) * CELL_H;
        for (int r = 0; r < 19; ++r) {
            for (int c = 0; c < 15; ++c) {
                image.block(x0 + c, y0 + r, 1, palette[FontResource[9 + g * 285 + r * 15 + c]]);
            }
        }
    }
    Image big(image.width * SCALE, image.height * SCALE, {0, 0, 0});
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb c;
            std::memcpy(c.data(), &image.rgb[(size_t(y) * image.width + x) * 3], 3);
            big.block(x, y, SCALE, c);
        }
    }
    return writePng(path, big);
}

// The scaled drawing at three depths: 246 (nearest), 282 and 327 (farthest).
bool fontDepths(const std::string& path, const std::array<Rgb, 256>& palette) {
    constexpr int SCALE = 3;
    const char* lines[] = {"THE QUICK BROWN FOX", "JUMPS OVER LAZY DOG", "0123456789 !\"'),-.:@*",
                           "#$%&(+/;<=>?[\\]"};
    const uint16_t depths[] = {246, 282, 327};
    constexpr int LINE_ROWS = 22;
    Image image(320 * SCALE, 3 * 4 * LINE_ROWS * SCALE, {0, 0, 0});
    int band = 0;
    for (uint16_t z : depths) {
        for (const char* text : lines) {
            fillBytes(virtualScreen, 0, VIRTUAL_SCREEN_BYTES);
            colourOffset = 0;
            behindMode = 0;
            const int advance = (15 * 256 + z - 1) / z + 1;
            int x = 4;
            for (const char* p = text; *p != 0 && x + advance < 316; ++p, x += advance) {
                drawScaledGlyph(static_cast<uint8_t>(*p - 32), static_cast<uint16_t>(48 * 320 + x),
                                z);
            }
            for (int r = 0; r < LINE_ROWS - 1; ++r) {
                for (int c = 0; c < 320; ++c) {
                    image.block(c, band * LINE_ROWS + r, SCALE,
                                palette[virtualScreen[(47 + r) * 320 + c]]);
                }
            }
            ++band;
        }
    }
    return writePng(path, image);
}

class FrameGrabber : public vga::Recorder {
  public:
    FrameGrabber(uint32_t frame) : Recorder({}, frame), wanted(frame) {}
    vga::State grabbed{};

  protected:
    void takeFrame(uint64_t number, const vga::State& state, vga::FrameKind) override {
        if (number == wanted) {
            grabbed = state;
        }
    }

  private:
    uint32_t wanted;
};

bool scrollerFrame(const std::string& path, uint32_t frame) {
    static FrameGrabber grabber(frame);
    grabber.run();
    if (grabber.frames() < frame || grabber.grabbed.mode != 0x13) {
        std::fprintf(stderr, "font-pictures: frame %u is not a frame of the show\n", frame);
        return false;
    }
    // The frame's own colours once the show's palette is in the DAC; the
    // glyph ramps otherwise.
    const vga::DacColours colours = vga::expandDac(grabber.grabbed.dac);
    std::array<Rgb, 256> palette{};
    bool ramp = true;
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) {
            palette[i][k] = colours[i][k];
            ramp = ramp && (i < 1 || i > 7 || grabber.grabbed.dac[i * 3 + k] == RAMP[i - 1][k]);
        }
    }
    if (!ramp) {
        palette = fallbackPalette();
    }
    constexpr int SCALE = 3, FIRST_ROW = 160, ROWS = 40;
    Image image(320 * SCALE, ROWS * SCALE, {0, 0, 0});
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < 320; ++c) {
            image.block(c, r, SCALE, palette[grabber.grabbed.vram[(FIRST_ROW + r) * 320 + c]]);
        }
    }
    return writePng(path, image);
}

} // namespace

int main(int argc, char** argv) {
    if (const int code = tools::startTool(argc, argv, "font-pictures", 1, 2, "<folder> [frame]");
        code >= 0) {
        return code;
    }
    const std::string folder = argv[1];
    uint32_t frame = 150;
    if (argc == 3) {
        const std::string text = argv[2];
        const unsigned long long value =
            text.size() <= 10 && !text.empty() &&
                    text.find_first_not_of("0123456789") == std::string::npos
                ? std::strtoull(text.c_str(), nullptr, 10)
                : ~0ull;
        if (value > UINT32_MAX) {
            std::fprintf(stderr, "font-pictures: frame %s is not a whole number 0-4294967295\n",
                         files::inQuotes(text).c_str());
            return 2;
        }
        frame = static_cast<uint32_t>(value);
    }
    const auto palette = fallbackPalette();
    loadFontMetrics();
    bool ok = fontSheet(folder + "/font-sheet.png", palette);
    ok = fontDepths(folder + "/font-depths.png", palette) && ok;
    ok = scrollerFrame(folder + "/scroller-frame.png", frame) && ok;
    return ok ? 0 : 1;
}
