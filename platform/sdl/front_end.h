// The show on the software VGA machine, shown in a Display and paced by the
// retrace grid; the window's events become BIOS keys or window comforts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/key_router.h"
#include "platform/desktop/retrace_grid.h"
#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/vga/machine.h"

namespace desktop {

// Monotonic clock in nanoseconds; sleeps until an absolute time on it.
int64_t now_ns();
void sleepUntil_ns(int64_t deadline_ns);

struct RunStats {
    uint64_t showFrames = 0; // frames the machine reported
    uint64_t presents = 0;
    std::vector<int64_t> present_ns;  // when each present returned (when recording)
    std::vector<int64_t> wakeLate_ns; // how late each sleep to a tick woke (when recording)
    uint64_t resyncs = 0;
};

class FrontEnd : public vga::Listener {
  public:
    FrontEnd(Display& display, bool recordPresents) : screen(display), record(recordPresents) {}

    // Runs the show once; returns its exit code (0 also when a second close
    // request abandoned it).
    int run();
    const RunStats& stats() const { return runStats; }

  private:
    void frame(const vga::State& state, vga::FrameKind kind) override;
    void print(const char* bytes, size_t count) override;
    void pollInput() override;

    void show(const vga::State& state);
    void pumpEvents();

    Display& screen;
    bool record;
    RetraceGrid grid{0};
    RunStats runStats;
    int64_t lastPump_ns = 0;
    KeyRouter keys;
};

} // namespace desktop
