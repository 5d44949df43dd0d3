// Runs the show on the software VGA machine and numbers its frames from 1 over
// the whole run, typing scripted keys right after given frames. Every frame
// check of the project goes through this.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/key_script.h"
#include "platform/vga/machine.h"
#include "platform/vga/script_player.h"

namespace vga {

class Recorder : public vga::Listener {
  public:
    // frameLimit 0: no limit; otherwise the show is stopped once that many
    // frames have been taken.
    Recorder(std::vector<KeyPress> keys, uint64_t frameLimit);

    // Resets the machine, runs the show and returns its exit code, or
    // vga::EXIT_STOPPED when the frame limit stopped it.
    int run();

    uint64_t frames() const { return frameCount; }
    // Keys that could not be typed because the BIOS queue was full.
    uint64_t droppedKeys() const { return dropped; }

  protected:
    // One frame, numbered from 1; the screen and DAC as they stand.
    virtual void takeFrame(uint64_t number, const vga::State& state, vga::FrameKind kind) = 0;

    // Called from takeFrame: the show stops once takeFrame has returned (and
    // run() returns vga::EXIT_STOPPED). Stopping there, outside takeFrame,
    // leaves no object of the caller's unwound by the machine's stop().
    void requestStop() { stopRequested = true; }

  private:
    void frame(const vga::State& state, vga::FrameKind kind) final;
    void typeKeysAfter(uint64_t number);

    ScriptPlayer script;
    uint64_t limit;
    uint64_t frameCount = 0;
    uint64_t dropped = 0;
    bool stopRequested = false;
};

} // namespace vga
