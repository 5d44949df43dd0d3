// A software VGA machine: the show's services (shared/services.h) on an
// emulated PC with a VGA adapter. Text mode 3 (80 x 25 cells of character and
// attribute), the mode-13h screen, a 256-entry DAC of 6-bit components, a
// retrace clock counted in retraces and the BIOS key queue. It is shared by
// the headless, desktop and web front ends and is fully deterministic: time
// passes only when the show waits for a retrace.
//
// Frames follow the frame rule (frame_rule.h): a retrace wait that begins a
// retrace is a frame, a retrace stays under way until the next DAC upload,
// and a key check with no retrace since the previous one is an unpaced frame.
// The front end sees each frame before the key is read, the screen and the DAC
// as they stand at that moment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/vga/dac.h"
#include "platform/vga/frame_rule.h"

namespace vga {

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;
constexpr uint8_t TEXT_ATTRIBUTE = 0x07; // light grey on black
constexpr int KEY_QUEUE_SIZE = 15;       // the BIOS buffer holds 15 keys
constexpr int EXIT_STOPPED = -1;         // run() ended by stop()

struct State {
    uint8_t mode;                               // 0x03 or 0x13
    uint8_t text[TEXT_ROWS * TEXT_COLUMNS * 2]; // character, attribute
    uint8_t cursorRow;
    uint8_t cursorColumn;
    uint8_t vram[320 * 200];      // mode-13h screen
    uint8_t dac[768];             // 6-bit components
    uint8_t keys[KEY_QUEUE_SIZE]; // ASCII codes, oldest first
    uint8_t keyCount;
    FrameRule frameRule;
    uint64_t retraces; // retraces begun since reset
};

enum class FrameKind {
    Retrace, // a retrace began in waitRetrace: the show is paced here
    KeyCheck // a key check with no retrace since the last one: unpaced
};

// What a front end hears from the machine. Every callback may call typeKey;
// frame and pollInput may call stop().
class Listener {
  public:
    virtual ~Listener() = default;
    virtual void frame(const State& state, FrameKind kind) {
        (void)state;
        (void)kind;
    }
    // One line per service call, without a line end.
    virtual void trace(const char* line) { (void)line; }
    // The bytes printText sends to standard output (without the '$').
    virtual void print(const char* bytes, size_t count) {
        (void)bytes;
        (void)count;
    }
    // The show is about to look at the key queue.
    virtual void pollInput() {}
};

void attach(Listener* listener);
State& state();

// Power-on: text mode 3 with a DOS prompt on it, the mode's standard DAC, an
// empty key queue; and every piece of the show's state at its start value.
void reset();

// Runs the show on to the end of its next frame (the engine's showStep).
// Returns false once the show has ended (exitCode() gives its code) or a
// listener has called stop(); true while it goes on. Between two steps the
// show can be saved (saveSnapshot) and taken up again later.
bool step();

// The code the show exited with, once step() has returned false for its end.
int exitCode();

// Whether the show has ended (and not been loaded from a snapshot since).
bool ended();

// Runs the show from where it stands until it ends. Returns its exit code,
// or EXIT_STOPPED if a listener called stop().
int run();

// One run from power-on with `listener` attached (and detached after):
// resets the machine, calls beforeShow() (to type the keys for before the
// show) and runs the show. Returns run()'s code.
template <class BeforeShow> int runFromPowerOn(Listener& listener, BeforeShow&& beforeShow) {
    attach(&listener);
    reset();
    beforeShow();
    const int code = run();
    attach(nullptr);
    return code;
}

// Called from a listener's callback: the show stops at the end of the step
// under way (step() and run() return then). The listener hears nothing more
// of that step; what the step still does is lost to a later reset() or
// loadSnapshot(), which let the show go on again.
void stop();
// Whether stop() has been called in the step under way (or the last one).
bool stopping();

// Snapshots: the whole show between two steps, as bytes. The machine's state,
// every block of the engine's static state and the work memory but the glyph
// store, which the show makes before its first frame and only reads after (a
// snapshot is for the process that took it, after that frame).
size_t snapshotBytes();
void saveSnapshot(uint8_t* to);
void loadSnapshot(const uint8_t* from);

// Appends a key to the BIOS queue. A key typed into a full queue is dropped:
// returns false then.
bool typeKey(uint8_t ascii);

// The standard DAC contents a mode set loads: 64 EGA colours for text mode 3
// (the rest black), the default 256 colours for mode 13h.
void standardDac(uint8_t mode, uint8_t dac[768]);

// DAC entry shown by text attribute colour 0-15 (the attribute controller's
// default palette registers: 0-5, 20, 7, 56-63).
uint8_t textColourDacIndex(uint8_t colour);

} // namespace vga
