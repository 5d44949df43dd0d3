// The show on the software VGA machine in a Win32 window: the desktop core's
// windowed show (pacing, keys, Pause and step) with the window's messages and
// screenshots through the Windows Imaging Component (png.h); the clock is the
// performance counter, the sleep a high-resolution waitable timer
// (windowed::now_ns and windowed::sleepUntil_ns, defined here).
#pragma once

#include <cstdint>

#include "platform/win32/window.h"
#include "platform/windowed/options.h"
#include "platform/windowed/windowed_show.h"

namespace win32 {

class FrontEnd : public windowed::WindowedShow {
  public:
    // As the windowed front ends' command line says. freezeFrame, in test
    // builds (intro-test.exe): the frame at which the show stands still; that
    // frame stays on screen, and one line on standard output says where the
    // client area is, until the window is closed. 0: never.
    FrontEnd(Window& window, const windowed::Options& commandLine, uint64_t freezeFrame = 0)
        : WindowedShow(commandLine), screen(window), freeze(freezeFrame) {}

  private:
    void draw(const vga::State& state) override { screen.present(state); }
    void pollEvents() override;
    void toggleFullscreen() override { screen.toggleFullscreen(); }
    void screenshot(const vga::State& state, uint64_t frameNumber) override;
    void showPaused(bool paused) override { screen.showPaused(paused); }
    void seekShown(int percent) override { screen.showSeek(percent); }
    void frameTaken(const vga::State& state, uint64_t frameNumber) override;

    Window& screen;
    uint64_t freeze;
    bool closeSeen = false;
    bool shotsFolderReady = false;
};

} // namespace win32
