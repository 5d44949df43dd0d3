// The show on the software VGA machine in a Win32 window: the desktop core's
// windowed show (pacing, keys, Pause and step) with the window's messages and
// screenshots through the Windows Imaging Component (png.h); its clock is
// clock_win32.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/window.h"
#include "platform/windowed/desktop_show.h"
#include "platform/windowed/options.h"

namespace win32 {

class FrontEnd : public windowed::DesktopShow<Window> {
  public:
    // As the windowed front ends' command line says. freezeFrame, in test
    // builds (intro-test.exe): the frame at which the show stands still; that
    // frame stays on screen, and one line on standard output says where the
    // client area is, until the window is closed. 0: never.
    FrontEnd(Window& window, const windowed::Options& commandLine, uint64_t freezeFrame = 0)
        : DesktopShow(window, commandLine), freeze(freezeFrame) {}

  private:
    void pollEvents() override;
    bool writeShot(const std::string& path, const vga::State& state, std::string& error) override;
    void frameTaken(const vga::State& state, uint64_t frameNumber) override;

    uint64_t freeze;
    bool closeSeen = false;
};

} // namespace win32
