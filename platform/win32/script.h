// Test builds of intro.exe (intro-test.exe, never intro.exe itself): the show
// in the window as intro.exe runs it, with keys from a key script typed as
// intro-capture types them (key K right after recorded frame R, R = 0 before
// the show; frames numbered by the software VGA machine's rule), and a frame
// at which it stands still: that frame stays on screen until the window is
// closed, and one line tells where its client area is:
//   frozen at frame R, client area X Y W H
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/recorder.h"
#include "platform/vga/key_script.h"
#include "platform/win32/front_end.h"

namespace win32 {

class ScriptedShow : public headless::Recorder {
  public:
    ScriptedShow(FrontEnd& frontEnd, Window& window, std::vector<vga::KeyPress> keys,
                 uint64_t freezeFrame)
        : Recorder(std::move(keys), 0), shell(frontEnd), screen(window), freeze(freezeFrame) {}

    // Runs the show (FrontEnd::run's work); returns its exit code.
    int runShow();

  private:
    void takeFrame(uint64_t number, const vga::State& state, vga::FrameKind kind) override;
    void print(const char* bytes, size_t count) override { shell.print(bytes, count); }
    void pollInput() override { shell.pollInput(); }

    FrontEnd& shell;
    Window& screen;
    uint64_t freeze;
};

} // namespace win32
