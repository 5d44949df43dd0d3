// The show on the software VGA machine, shown in a Display: the desktop
// core's windowed show (pacing, keys, Pause and step) with SDL's events and
// screenshots.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/windowed/desktop_show.h"
#include "platform/windowed/options.h"

namespace sdl {

class FrontEnd : public windowed::DesktopShow<Display> {
  public:
    // As the windowed front ends' command line says (speed, stats, shots,
    // a key script to play).
    FrontEnd(Display& display, const windowed::Options& commandLine)
        : DesktopShow(display, commandLine) {}

  private:
    void pollEvents() override;
    bool writeShot(const std::string& path, const vga::State& state, std::string& error) override;
};

} // namespace sdl
