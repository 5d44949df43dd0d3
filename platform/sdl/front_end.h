// The show on the software VGA machine, shown in a Display: the desktop
// core's windowed show (pacing, keys, Pause and step) with SDL's events and
// screenshots.
#pragma once

#include <cstdint>

#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/windowed/options.h"
#include "platform/windowed/windowed_show.h"

namespace sdl {

class FrontEnd : public windowed::WindowedShow {
  public:
    // As the windowed front ends' command line says (speed, stats, shots,
    // a key script to play).
    FrontEnd(Display& display, const windowed::Options& commandLine)
        : WindowedShow(commandLine), screen(display) {}

  private:
    void draw(const vga::State& state) override { screen.present(state); }
    void pollEvents() override;
    void toggleFullscreen() override { screen.toggleFullscreen(); }
    void screenshot(const vga::State& state, uint64_t frameNumber) override;
    void showPaused(bool paused) override { screen.showPaused(paused); }
    void seekShown(int percent) override { screen.showSeek(percent); }

    Display& screen;
    bool shotsFolderReady = false;
};

} // namespace sdl
