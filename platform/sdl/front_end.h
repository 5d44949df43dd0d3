// The show on the software VGA machine, shown in a Display and paced by the
// desktop core's pacing; the window's events become BIOS keys or window
// comforts (fullscreen, Pause and step, screenshots).
#pragma once

#include <cstdint>

#include "platform/desktop/key_router.h"
#include "platform/desktop/options.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/stats.h"
#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/vga/machine.h"

namespace sdl {

class FrontEnd : public vga::Listener, private desktop::FrameHost {
  public:
    // As the windowed front ends' command line says (speed, stats, shots,
    // a key script to play).
    FrontEnd(Display& display, const desktop::Options& commandLine);

    // Runs the show once; returns its exit code (0 also when a second close
    // request abandoned it).
    int run();
    const desktop::RunStats& stats() const { return runStats; }
    // Every key the show received, after which frame.
    const desktop::KeyLog& keyLog() const { return keys.log(); }

  private:
    void frame(const vga::State& state, vga::FrameKind kind) override;
    void print(const char* bytes, size_t count) override;

    int64_t now_ns() override { return desktop::now_ns(); }
    void sleepUntil_ns(int64_t deadline_ns) override;
    void present() override;

    void pumpEvents();
    void screenshot();

    Display& screen;
    desktop::Options options;
    desktop::Pacing pacing;
    desktop::KeyRouter keys;
    desktop::RunStats runStats;
    const vga::State* current = nullptr; // the frame being shown
    uint64_t frameNumber = 0;
    bool shownPaused = false;
    bool abandon = false;
    bool shotsFolderReady = false;
};

} // namespace sdl
