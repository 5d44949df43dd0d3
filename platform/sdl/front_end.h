// The show on the software VGA machine, shown in a Display and paced by the
// desktop core's pacing; the window's events become BIOS keys or window
// comforts (fullscreen, Pause and step, screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/key_router.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/stats.h"
#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"

namespace sdl {

// Monotonic clock in nanoseconds; sleeps until an absolute time on it.
int64_t now_ns();
void sleepUntil_ns(int64_t deadline_ns);

using desktop::RunStats;

struct FrontEndOptions {
    desktop::LoopSpeed speed;
    bool stats = false;      // fill RunStats' summaries
    std::string shots = "."; // the screenshots' folder
    bool play = false;       // type `script` instead of the keyboard's keys
    std::vector<vga::KeyPress> script;
};

class FrontEnd : public vga::Listener, private desktop::FrameHost {
  public:
    FrontEnd(Display& display, FrontEndOptions frontEndOptions);

    // Runs the show once; returns its exit code (0 also when a second close
    // request abandoned it).
    int run();
    const RunStats& stats() const { return runStats; }
    // Every key the show received, after which frame.
    const desktop::KeyLog& keyLog() const { return keys.log(); }

  private:
    void frame(const vga::State& state, vga::FrameKind kind) override;
    void print(const char* bytes, size_t count) override;

    int64_t now_ns() override { return sdl::now_ns(); }
    void sleepUntil_ns(int64_t deadline_ns) override;
    void present() override;

    void pumpEvents();
    void screenshot();

    Display& screen;
    FrontEndOptions options;
    desktop::Pacing pacing;
    desktop::KeyRouter keys;
    RunStats runStats;
    const vga::State* current = nullptr; // the frame being shown
    uint64_t frameNumber = 0;
    int64_t lastPresent_ns = 0;
    bool shownPaused = false;
    bool abandon = false;
    bool shotsFolderReady = false;
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
};

} // namespace sdl
