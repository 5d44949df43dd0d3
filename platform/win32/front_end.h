// The show on the software VGA machine in a Win32 window: the desktop core's
// windowed show (pacing, keys, Pause and step) with the performance counter,
// a high-resolution waitable timer and the window's messages.
#pragma once

#include <cstdint>

#include "platform/desktop/windowed_show.h"
#include "platform/win32/window.h"

namespace win32 {

// Monotonic clock in nanoseconds (the performance counter); sleeps until an
// absolute time on it.
int64_t now_ns();
void sleepUntil_ns(int64_t deadline_ns);

struct FrontEndOptions : desktop::ShowOptions {
    // Test builds (intro-test.exe): the frame at which the show stands
    // still; that frame stays on screen, and one line on standard output
    // says where the client area is, until the window is closed. 0: never.
    uint64_t freezeFrame = 0;
};

class FrontEnd : public desktop::WindowedShow {
  public:
    FrontEnd(Window& window, const FrontEndOptions& frontEndOptions)
        : WindowedShow(frontEndOptions), screen(window), freezeFrame(frontEndOptions.freezeFrame) {}

  private:
    int64_t clock_ns() override { return win32::now_ns(); }
    void sleepTo_ns(int64_t deadline_ns) override { win32::sleepUntil_ns(deadline_ns); }
    void draw(const vga::State& state) override { screen.present(state); }
    void pollEvents() override;
    void toggleFullscreen() override { screen.toggleFullscreen(); }
    void screenshot(const vga::State& state, uint64_t frameNumber) override;
    void showPaused(bool paused) override { screen.showPaused(paused); }
    void frameTaken(const vga::State& state, uint64_t frameNumber) override;

    Window& screen;
    uint64_t freezeFrame;
    bool closeSeen = false;
    bool shotNoted = false;
};

} // namespace win32
