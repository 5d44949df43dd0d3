// The show on the software VGA machine in a window of any toolkit: numbers
// its frames, paces them (Pacing, on the platform's now_ns and sleepUntil_ns),
// routes the window's input (KeyRouter: keys, Pause and step, close requests,
// a key script to play) and keeps the --stats figures. A front end supplies
// the drawing and the window's events (the SDL window, intro.exe).
#pragma once

#include <cstdint>

#include "platform/vga/machine.h"
#include "platform/windowed/key_router.h"
#include "platform/windowed/options.h"
#include "platform/windowed/pacing.h"
#include "platform/windowed/stats.h"

namespace windowed {

class WindowedShow : public vga::Listener, private FrameHost {
  public:
    // As the windowed front ends' command line says (speed, stats, a key
    // script to play).
    explicit WindowedShow(const Options& commandLine);

    // Runs the show once; returns its exit code (0 also when a second close
    // request abandoned it).
    int run();
    const RunStats& stats() const { return runStats; }
    // Every key the show received, after which frame.
    const KeyLog& keyLog() const { return keys.log(); }

  protected:
    // The front end's part. Shows the frame in the window.
    virtual void draw(const vga::State& state) = 0;
    // Hands every waiting window event to route().
    virtual void pollEvents() = 0;
    virtual void toggleFullscreen() = 0;
    virtual void screenshot(const vga::State& state, uint64_t frameNumber) = 0;
    virtual void showPaused(bool paused) = 0;
    // Each frame of the machine, numbered from 1, before it is paced.
    virtual void frameTaken(const vga::State& state, uint64_t frameNumber) {
        (void)state;
        (void)frameNumber;
    }

    // What one window event means, acted on.
    void route(const InputAction& action);

    const Options options;

  private:
    void frame(const vga::State& state, vga::FrameKind kind) final;
    void print(const char* bytes, size_t count) override;

    int64_t now_ns() final { return windowed::now_ns(); }
    void sleepUntil_ns(int64_t deadline_ns) final;
    void present() final;

    Pacing pacing;
    KeyRouter keys;
    RunStats runStats;
    const vga::State* current = nullptr; // the frame being shown
    uint64_t frameNumber = 0;
    bool shownPaused = false;
    bool abandon = false;
};

} // namespace windowed
