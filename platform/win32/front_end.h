// The show on the software VGA machine in a Win32 window, paced by the
// desktop core's pacing on a high-resolution waitable timer; the window's
// messages become BIOS keys or window comforts (fullscreen, Pause and step).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/key_router.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/stats.h"
#include "platform/vga/key_script.h"
#include "platform/vga/machine.h"
#include "platform/win32/window.h"

namespace win32 {

// Monotonic clock in nanoseconds (the performance counter); sleeps until an
// absolute time on it.
int64_t now_ns();
void sleepUntil_ns(int64_t deadline_ns);

struct FrontEndOptions {
    desktop::LoopSpeed speed;
    bool stats = false; // fill RunStats' summaries
    bool play = false;  // type `script` instead of the keyboard's keys
    std::vector<vga::KeyPress> script;
    // Test builds (intro-test.exe): the frame at which the show stands
    // still; that frame stays on screen, and one line on standard output
    // says where the client area is, until the window is closed. 0: never.
    uint64_t freezeFrame = 0;
};

class FrontEnd : public vga::Listener, private desktop::FrameHost {
  public:
    FrontEnd(Window& window, FrontEndOptions frontEndOptions);

    // Runs the show once; returns its exit code (0 also when a second close
    // request abandoned it).
    int run();
    const desktop::RunStats& stats() const { return runStats; }
    // Every key the show received, after which frame.
    const desktop::KeyLog& keyLog() const { return keys.log(); }

  private:
    void frame(const vga::State& state, vga::FrameKind kind) override;
    void print(const char* bytes, size_t count) override;

    int64_t now_ns() override { return win32::now_ns(); }
    void sleepUntil_ns(int64_t deadline_ns) override;
    void present() override;

    void pumpEvents();
    void standStill();

    Window& screen;
    FrontEndOptions options;
    desktop::Pacing pacing;
    desktop::KeyRouter keys;
    desktop::RunStats runStats;
    const vga::State* current = nullptr; // the frame being shown
    uint64_t frameNumber = 0;
    int64_t lastPresent_ns = 0;
    bool shownPaused = false;
    bool abandon = false;
    bool closeSeen = false;
    bool shotNoted = false;
};

} // namespace win32
