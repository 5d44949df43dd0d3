// How a windowed front end paces the show. Frames where the show waits for
// the retrace are presented on the retrace grid. At detail levels 0 and 1 the
// frame loop never waits: on its own machine it ran as fast as that machine
// allowed, so the window runs it at a period machine's rate, the loop frames
// spread evenly over the wall clock and the process asleep between them,
// while the window still presents at the retrace rate. `--speed max` runs it
// as fast as this machine allows, presenting once per tick.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vga/machine.h"
#include "platform/windowed/cadence.h"
#include "platform/windowed/clock.h"
#include "platform/windowed/pause.h"
#include "platform/windowed/retrace_grid.h"

namespace windowed {

// Loop frames per second of the DOS program at detail levels 0 and 1, in
// thousandths: a fast 386, the machine the show was made for. Measured once
// and fixed here, so that they do not drift when the DOS program gets faster:
// INTRO.COM's benchmark build in DOSBox 0.74-3 (normal core, cputype=386,
// cycles=fixed 9000, the lowest setting at which level 3 holds 70 frames a
// second), over a whole pass of 30 transitions with their rests, counted
// against the BIOS tick in emulated time: level 0 4,556 loop frames in 580
// ticks, level 1 4,546 in 590 ticks. Command, on commit 8b4bb13 (engine as
// on cd2f46d), 2026-12-24:
//   cmake --build --preset ci -j6 --target intro-dos-test-bench
//   bench/measure-cycles.sh report 9000
constexpr uint64_t PERIOD_RATE_LEVEL0_MFPS = 143'020;
constexpr uint64_t PERIOD_RATE_LEVEL1_MFPS = 140'280;
// --speed takes 1 to this many loop frames per second.
constexpr uint64_t MAX_SPEED_FPS = 10'000'000;

struct LoopSpeed {
    bool unlimited = false; // --speed max
    // false: the frames where the show waits for the retrace run as fast as
    // the machine allows too, presented once per tick (the page's pace=0,
    // for tests).
    bool pacedRetraces = true;
    // The rate at detail levels 0 and 1, in thousandths of a frame a second.
    uint64_t rate_mfps[2] = {PERIOD_RATE_LEVEL0_MFPS, PERIOD_RATE_LEVEL1_MFPS};
};

// "max", or loop frames per second (1 to MAX_SPEED_FPS, up to three decimals)
// for both levels. False for anything else.
bool parseSpeed(const std::string& text, LoopSpeed& speed);

// What a front end does for the pacing: its clock, its sleep (the
// platform's, clock.h, or a simulated clock in a test), its present.
class FrameHost {
  public:
    virtual int64_t now_ns() = 0;
    virtual void sleepUntil_ns(int64_t deadline_ns) = 0;
    // Shows the frame as it stands and handles the window's events.
    virtual void present() = 0;

  protected:
    ~FrameHost() = default;
};

class Pacing {
  public:
    Pacing(const LoopSpeed& loopSpeed, int64_t start_ns) : speed(loopSpeed), grid(start_ns) {}

    // A frame of the machine, of `kind`, at `detailLevel`: sleeps and
    // presents as the frame needs. Returns when the show may go on.
    void frame(FrameHost& host, vga::FrameKind kind, uint8_t detailLevel);
    // A frame reached by a step while paused: presented at once.
    void stepped(FrameHost& host);
    // Presents the frame as it stands once a tick while the show is held.
    void hold(FrameHost& host, const PauseControl& pause);

    // Times the grid or the loop's rate started again after a stall.
    uint64_t resyncs() const { return grid.resyncs() + loopResyncs; }

  private:
    void periodFrame(FrameHost& host, uint8_t detailLevel);

    LoopSpeed speed;
    RetraceGrid grid;
    Cadence loop{0, 1, 1};    // when the current loop frame's time on screen ends
    bool loopRunning = false; // the frames before were loop frames at loopLevel
    uint8_t loopLevel = 0;
    uint64_t loopResyncs = 0;
};

} // namespace windowed
