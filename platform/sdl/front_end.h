// The show on the software VGA machine, shown in a Display and paced by the
// retrace grid; the window's events become BIOS keys or window comforts.
#pragma once

#include <cstdint>

#include "platform/desktop/key_router.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/retrace_grid.h"
#include "platform/desktop/stats.h"
#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/vga/machine.h"

namespace desktop {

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
