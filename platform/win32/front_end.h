// The show on the software VGA machine in a Win32 window, paced by the retrace
// grid on a high-resolution waitable timer; the window's messages become BIOS
// keys or window comforts (platform/desktop).
#pragma once

#include <cstdint>

#include "platform/desktop/key_router.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/stats.h"
#include "platform/vga/machine.h"
#include "platform/win32/window.h"

namespace win32 {

class FrontEnd : public vga::Listener {
  public:
    FrontEnd(Window& window, bool recordPresents) : screen(window), record(recordPresents) {}

    // Runs the show once; returns its exit code (0 also when a second close
    // request abandoned it).
    int run();
    // The same in two halves, for a listener of its own that forwards here
    // (the scripted test build): start before vga::run, finish with its code.
    void start();
    int finish(int code);

    const desktop::RunStats& stats() const { return runStats; }

    void frame(const vga::State& state, vga::FrameKind kind) override;
    void print(const char* bytes, size_t count) override;
    void pollInput() override;

    // Shows the frame and handles the window's messages.
    void show(const vga::State& state);
    // Handles the window's messages; true when a second close request asks
    // to abandon the show.
    bool pumpEvents();
    // The window was asked to close (its close key is typed for the show).
    bool closing() const { return keys.closing(); }

  private:
    Window& screen;
    bool record;
    desktop::RetraceGrid grid{0};
    desktop::RunStats runStats;
    int64_t lastPump_ns = 0;
    desktop::KeyRouter keys;
};

} // namespace win32
