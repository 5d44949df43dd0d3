// The show on the software VGA machine, shown in a Display: the desktop
// core's windowed show (pacing, keys, Pause and step) with SDL's clock, events
// and screenshots.
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop/windowed_show.h"
#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/vga/textscreen.h"

namespace sdl {

// Monotonic clock in nanoseconds; sleeps until an absolute time on it.
int64_t now_ns();
void sleepUntil_ns(int64_t deadline_ns);

using desktop::RunStats;

struct FrontEndOptions : desktop::ShowOptions {
    std::string shots = "."; // the screenshots' folder
};

class FrontEnd : public desktop::WindowedShow {
  public:
    FrontEnd(Display& display, const FrontEndOptions& frontEndOptions)
        : WindowedShow(frontEndOptions), screen(display), shots(frontEndOptions.shots) {}

  private:
    int64_t clock_ns() override { return sdl::now_ns(); }
    void sleepTo_ns(int64_t deadline_ns) override { sdl::sleepUntil_ns(deadline_ns); }
    void draw(const vga::State& state) override { screen.present(state); }
    void pollEvents() override;
    void toggleFullscreen() override { screen.toggleFullscreen(); }
    void screenshot(const vga::State& state, uint64_t frameNumber) override;
    void showPaused(bool paused) override { screen.showPaused(paused); }

    Display& screen;
    std::string shots;
    bool shotsFolderReady = false;
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
};

} // namespace sdl
