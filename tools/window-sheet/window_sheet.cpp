// window-sheet: runs the show headless and writes a PNG contact sheet of the
// message window's eight transitions. Each record gets a block: its name
// drawn with the show's own font, then every frame of one transition, the
// window rows (screen rows 64-82) as the screen showed them, left to right
// and row by row in the order they were shown.
//
// The transitions taken are the show's second to ninth (records 2-7, 0, 1),
// so that each one takes a real page away and brings the next one in.

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/output_file_posix.h"
#include "platform/png/png_frame.h"
#include "platform/vga/recorder.h"
#include "resources/font.h"
#include "tools/start_tool.h"
#include "window/transitions.h"

namespace {

constexpr int WIDTH = 320;
constexpr int COLUMNS = 5;     // frames per line of a block
constexpr int GAP = 2;         // between frames
constexpr int LABEL_ROWS = 20; // the record's name above its frames
constexpr int BLOCK_GAP = 8;   // between blocks
constexpr uint32_t LOOP_START = 128;
constexpr uint8_t GAP_COLOUR[3] = {40, 40, 48};

const char* const NAMES[TRANSITION_COUNT] = {
    "0 FLIP", "1 CENTRE WIPE", "2 SPLIT",      "3 ZOOM",
    "4 FOLD", "5 BLINDS",      "6 LENS SLIDE", "7 ROW DISSOLVE",
};

struct WindowFrame {
    std::vector<uint8_t> rows; // 320 x 19 colour indexes
    std::array<uint8_t, 768> dac;
};

class SheetRecorder : public vga::Recorder {
  public:
    // The ninth transition starts in loop frame 10 + 1213 + 148 at the
    // latest; the limit only guards against a window that never moves.
    SheetRecorder() : Recorder({}, LOOP_START + 4000) {}
    bool complete() const { return started >= 10; }
    std::vector<WindowFrame> taken[TRANSITION_COUNT];

  protected:
    void takeFrame(uint64_t number, const vga::State& s, vga::FrameKind) override {
        if (number <= LOOP_START) {
            return;
        }
        // A frame in which a map was composed: the one before it left a
        // transition running.
        if (runningStep > 0 && started >= 2) {
            WindowFrame f;
            f.rows.assign(s.vram + WINDOW_SCREEN_ROW * WIDTH,
                          s.vram + (WINDOW_SCREEN_ROW + WINDOW_ROWS) * WIDTH);
            std::memcpy(f.dac.data(), s.dac, 768);
            taken[runningRecord].push_back(std::move(f));
        }
        if (runningStep == 0 && windowStep != 0) {
            ++started;
            if (started == 10) {
                vga::stop();
            }
        }
        runningStep = windowStep;
        runningRecord = transitionIndex;
    }

  private:
    uint8_t runningStep = 0;
    uint16_t runningRecord = 0;
    int started = 0;
};

struct Image {
    int width, height;
    std::vector<uint8_t> rgb;
    void put(int x, int y, const uint8_t* colour) {
        std::memcpy(&rgb[(static_cast<size_t>(y) * width + x) * 3], colour, 3);
    }
};

// Colour indexes through the DAC; with `inkOnly`, index 0 leaves the image
// as it is.
void putIndexed(Image& image, int x, int y, const uint8_t* pixels, int rows,
                const std::array<uint8_t, 768>& dac, bool inkOnly = false) {
    const vga::DacColours colours = vga::expandDac(dac.data());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < WIDTH; ++c) {
            const uint8_t index = pixels[r * WIDTH + c];
            if (inkOnly && index == 0) {
                continue;
            }
            image.put(x + c, y + r, colours[index]);
        }
    }
}

// Written atomically, so a failed write leaves an existing sheet as it was.
bool writePng(const char* path, const Image& image) {
    std::string error;
    if (!png_frame::writeRgbPng(path, static_cast<uint32_t>(image.width),
                                static_cast<uint32_t>(image.height), image.rgb.data(), error)) {
        std::fprintf(stderr, "window-sheet: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (const int code = tools::startTool(argc, argv, "window-sheet", 1, 1, "OUTPUT.png");
        code >= 0) {
        return code;
    }
    SheetRecorder recorder;
    recorder.run();
    if (!recorder.complete()) {
        std::fprintf(stderr, "the window did not run nine transitions in %llu frames\n",
                     static_cast<unsigned long long>(recorder.frames()));
        return 1;
    }

    int height = 0;
    for (uint8_t n = 0; n < TRANSITION_COUNT; ++n) {
        const int steps = TransitionTable[n][RECORD_STEPS];
        if (static_cast<int>(recorder.taken[n].size()) != steps) {
            std::fprintf(stderr, "record %d: %zu frames taken, %d expected\n", n,
                         recorder.taken[n].size(), steps);
            return 1;
        }
        const int lines = (steps + COLUMNS - 1) / COLUMNS;
        height += LABEL_ROWS + lines * (WINDOW_ROWS + GAP) + BLOCK_GAP;
    }
    Image image{COLUMNS * (WIDTH + GAP) + GAP, height + GAP, {}};
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.put(x, y, GAP_COLOUR);
        }
    }

    int y = GAP;
    for (uint8_t n = 0; n < TRANSITION_COUNT; ++n) {
        const auto& frames = recorder.taken[n];
        // The name, in the show's font and ramp 4, with the palette of the
        // transition's first frame.
        std::vector<uint8_t> label(WIDTH * LABEL_ROWS, 0);
        std::vector<uint8_t> text = {TEXT_COLOUR, 32};
        for (const char* c = NAMES[n]; *c != 0; ++c) {
            text.push_back(static_cast<uint8_t>(*c));
        }
        text.push_back(TEXT_END);
        drawTextLine(text.data(), label.data(), 2);
        putIndexed(image, GAP, y, label.data(), LABEL_ROWS, frames.front().dac, true);
        y += LABEL_ROWS;
        for (size_t f = 0; f < frames.size(); ++f) {
            const int x = GAP + static_cast<int>(f % COLUMNS) * (WIDTH + GAP);
            const int top = y + static_cast<int>(f / COLUMNS) * (WINDOW_ROWS + GAP);
            putIndexed(image, x, top, frames[f].rows.data(), WINDOW_ROWS, frames[f].dac);
        }
        y += static_cast<int>((frames.size() + COLUMNS - 1) / COLUMNS) * (WINDOW_ROWS + GAP) +
             BLOCK_GAP;
    }
    if (!writePng(argv[1], image)) {
        return 1;
    }
    std::printf("%s: %d x %d\n", argv[1], image.width, image.height);
    return 0;
}
