#include "platform/vga/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/vga/work_memory.h"
#include "shared/services.h"
#include "shell/show.h"

namespace vga {
namespace {

State machineState;
Listener quietListener;
Listener* listener = &quietListener;
bool showRunning = false; // in step()
bool stopped = false;     // stop() called in the step under way
bool showEnded = false;
int showExitCode = 0;

// A stopped step goes on to its end without a listener.
Listener& hearer() {
    return stopped ? quietListener : *listener;
}

void trace(const char* format, unsigned value) {
    if (stopped) {
        return;
    }
    char line[48];
    std::snprintf(line, sizeof line, format, value);
    hearer().trace(line);
}

void clearText(State& s) {
    for (int cell = 0; cell < TEXT_ROWS * TEXT_COLUMNS; ++cell) {
        s.text[cell * 2] = ' ';
        s.text[cell * 2 + 1] = TEXT_ATTRIBUTE;
    }
    s.cursorRow = 0;
    s.cursorColumn = 0;
}

void newLine(State& s) {
    // On the bottom row the cursor stays where it is and the text moves instead. The column is
    // left alone in both cases, so a bare LF goes straight down.
    if (s.cursorRow + 1 < TEXT_ROWS) {
        ++s.cursorRow;
        return;
    }
    // Scroll the text screen up by one row; the new row is blank.
    std::memmove(s.text, s.text + TEXT_COLUMNS * 2, (TEXT_ROWS - 1) * TEXT_COLUMNS * 2);
    uint8_t* last = s.text + (TEXT_ROWS - 1) * TEXT_COLUMNS * 2;
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
        last[column * 2] = ' ';
        last[column * 2 + 1] = TEXT_ATTRIBUTE;
    }
}

// Teletype output as DOS does it: CR to column 0, LF one row down (scrolling at
// the bottom), every other byte a character at the cursor.
void teletype(State& s, uint8_t c) {
    if (c == '\r') {
        s.cursorColumn = 0;
    } else if (c == '\n') {
        newLine(s);
    } else {
        uint8_t* cell = s.text + (s.cursorRow * TEXT_COLUMNS + s.cursorColumn) * 2;
        cell[0] = c;
        cell[1] = TEXT_ATTRIBUTE;
        // Wraps as soon as column 79 is filled, so the cursor always stands on a real cell when
        // the next character arrives.
        if (++s.cursorColumn == TEXT_COLUMNS) {
            s.cursorColumn = 0;
            newLine(s);
        }
    }
}

// Components of the default mode-13h colours: 16 EGA colours, 16 greys, then
// three intensities x three saturations of a 24-step hue circle, 8 black.
constexpr uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// One row for each block of 24 hues, giving the component value for levels 0 to 4; a higher lowest
// value means a paler colour.
constexpr uint8_t HUE_LEVELS[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};
// For each of the 24 hue steps, the level (0-4) of red, green and blue.
constexpr uint8_t HUE_STEPS[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

// EGA colour i of the 64 (bits: blue, green, red at 2/3 and 1/3 intensity).
void egaColour(uint8_t i, uint8_t* rgb) {
    // Colour 20 has bits 2 and 4 set: red gets 0x2A, green 0x15 and blue 0, which is brown.
    rgb[0] = static_cast<uint8_t>(((i >> 2) & 1) * 0x2A + ((i >> 5) & 1) * 0x15);
    rgb[1] = static_cast<uint8_t>(((i >> 1) & 1) * 0x2A + ((i >> 4) & 1) * 0x15);
    rgb[2] = static_cast<uint8_t>((i & 1) * 0x2A + ((i >> 3) & 1) * 0x15);
}

} // namespace

constexpr uint8_t TEXT_PALETTE_REGISTERS[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};

uint8_t textColourDacIndex(uint8_t colour) {
    return TEXT_PALETTE_REGISTERS[colour & 15];
}

void standardDac(uint8_t mode, uint8_t dac[768]) {
    // Entries that are not filled below stay black: 64-255 in text mode, 248-255 in mode 13h.
    std::memset(dac, 0, 768);
    if (mode != MODE_13H) {
        for (uint8_t i = 0; i < 64; ++i) {
            egaColour(i, dac + i * 3);
        }
        return;
    }
    for (uint8_t i = 0; i < 16; ++i) {
        egaColour(TEXT_PALETTE_REGISTERS[i], dac + i * 3);
        dac[(16 + i) * 3] = dac[(16 + i) * 3 + 1] = dac[(16 + i) * 3 + 2] = GREYS[i];
    }
    for (int block = 0; block < 9; ++block) {
        for (int step = 0; step < 24; ++step) {
            // The hue blocks start behind the 16 EGA colours and 16 greys. Block 0, step 1 is
            // entry 33, whose levels 1, 0, 4 give 0x10, 0x00, 0x3F.
            uint8_t* rgb = dac + (32 + block * 24 + step) * 3;
            for (int c = 0; c < 3; ++c) {
                rgb[c] = HUE_LEVELS[block][HUE_STEPS[step][c]];
            }
        }
    }
}

void attach(Listener* l) {
    // The pointer is never null, so the services can call the listener without a check.
    listener = l ? l : &quietListener;
}

State& state() {
    return machineState;
}

void reset() {
    State& s = machineState;
    s = State{};
    s.mode = MODE_TEXT;
    clearText(s);
    for (const char* c = "C:\\>INTRO\r\n"; *c; ++c) {
        teletype(s, static_cast<uint8_t>(*c));
    }
    standardDac(MODE_TEXT, s.dac);
    resetShow();
    stopped = false;
    showEnded = false;
    showExitCode = 0;
}

bool step() {
    if (showEnded) {
        return false;
    }
    stopped = false;
    showRunning = true;
    const bool goesOn = showStep();
    showRunning = false;
    if (!goesOn) {
        // What runShow does last: the exit, here a code for the caller.
        trace("exit %u", SHOW_EXIT_CODE);
        showEnded = true;
        showExitCode = SHOW_EXIT_CODE;
    }
    return goesOn && !stopped;
}

int exitCode() {
    return showExitCode;
}

bool ended() {
    return showEnded;
}

int run() {
    while (step()) {
    }
    return stopped ? EXIT_STOPPED : showExitCode;
}

void stop() {
    if (!showRunning) {
        std::fputs("vga::stop() called outside the show\n", stderr);
        std::abort();
    }
    stopped = true;
}

bool stopping() {
    return stopped;
}

namespace {
template <class Each> void eachBlock(Each&& each) {
    each(&machineState, sizeof machineState);
    each(&showEnded, sizeof showEnded);
    for (const StateBlock* const* table = allShowState; *table != nullptr; ++table) {
        for (const StateBlock* block = *table; block->bytes != nullptr; ++block) {
            each(block->bytes, block->size);
        }
    }
    for (const StateBlock* block = workMemoryState; block->bytes != nullptr; ++block) {
        each(block->bytes, block->size);
    }
}
} // namespace

size_t snapshotBytes() {
    size_t total = 0;
    eachBlock([&total](void*, size_t size) { total += size; });
    return total;
}

void saveSnapshot(uint8_t* to) {
    eachBlock([&to](void* bytes, size_t size) {
        std::memcpy(to, bytes, size);
        to += size;
    });
}

void loadSnapshot(const uint8_t* from) {
    eachBlock([&from](void* bytes, size_t size) {
        std::memcpy(bytes, from, size);
        from += size;
    });
    stopped = false;
}

bool typeKey(uint8_t ascii) {
    State& s = machineState;
    if (s.keyCount == KEY_QUEUE_SIZE) {
        return false;
    }
    s.keys[s.keyCount++] = ascii;
    return true;
}

} // namespace vga

using vga::machineState;

void printText(const char* text) {
    size_t length = 0;
    while (text[length] != '$') {
        ++length;
    }
    vga::trace("print %u", static_cast<unsigned>(length));
    for (size_t i = 0; i < length; ++i) {
        vga::teletype(machineState, static_cast<uint8_t>(text[i]));
    }
    vga::hearer().print(text, length);
}

void exitProgram(uint8_t code) {
    // The machine runs the show a step at a time (vga::step), never runShow,
    // which alone exits.
    std::fprintf(stderr, "exitProgram(%u) on the software VGA machine\n", code);
    std::abort();
}

void setVideoMode(uint8_t mode) {
    vga::trace("mode %02Xh", mode);
    // A mode set clears both the text and the mode-13h screen and reloads the DAC, but leaves
    // queued keys and a retrace under way as they are.
    machineState.mode = mode;
    vga::clearText(machineState);
    std::memset(machineState.vram, 0, sizeof machineState.vram);
    vga::standardDac(mode, machineState.dac);
}

void readDacBlock(Palette& palette) {
    vga::trace("dac read %u", 256);
    std::memcpy(palette.rgb, machineState.dac, 768);
}

void setDacBlock(const Palette& palette) {
    vga::trace("dac set %u", 256);
    for (int i = 0; i < 768; ++i) {
        machineState.dac[i] = palette.rgb[i] & 0x3F;
    }
    // Ends the retrace under way; without this the next waitRetrace would return at once and
    // record no frame.
    machineState.frameRule.dacUploaded();
}

void waitRetrace() {
    if (!machineState.frameRule.retraceWait()) {
        vga::trace("retrace under way", 0);
        return;
    }
    ++machineState.retraces;
    vga::trace("retrace begun", 0);
    vga::hearer().frame(machineState, vga::FrameKind::Retrace);
}

void writeDac(const uint8_t* rgb, uint16_t colours) {
    vga::trace("dac upload %u", colours);
    // The DAC keeps six bits; 16 components at a time where the machine has
    // byte lanes (the colour cycle uploads 208 colours every frame).
    const int components = colours * 3;
    int i = 0;
    if constexpr (HAS_BYTE_LANES) {
        for (; i + 16 <= components; i += 16) {
            storeLanes(machineState.dac + i, loadLanes(rgb + i) & 0x3F);
        }
    }
    for (; i < components; ++i) {
        machineState.dac[i] = rgb[i] & 0x3F;
    }
    machineState.frameRule.dacUploaded();
}

bool keyWaiting() {
    if (machineState.frameRule.keyCheck()) {
        vga::hearer().frame(machineState, vga::FrameKind::KeyCheck);
    }
    vga::hearer().pollInput();
    const bool waiting = machineState.keyCount != 0;
    vga::trace("key test %u", waiting);
    return waiting;
}

uint8_t readKey() {
    vga::hearer().pollInput();
    vga::State& s = machineState;
    // The BIOS waits for a key; the show reads one only after keyWaiting.
    while (s.keyCount == 0 && !vga::stopping()) {
        vga::hearer().pollInput();
    }
    if (s.keyCount == 0) {
        return 0; // a stopped step, whose end is lost anyway
    }
    const uint8_t ascii = s.keys[0];
    std::memmove(s.keys, s.keys + 1, --s.keyCount);
    vga::trace("key read %u", ascii);
    return ascii;
}

uint8_t* videoMemory() {
    // The show draws straight into the state's own array, so its pixels appear in the next frame
    // without a service call or trace line.
    return machineState.vram;
}
