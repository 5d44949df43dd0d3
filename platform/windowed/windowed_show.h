// The show on the software VGA machine in a window of any toolkit or in the
// page: numbers its frames, paces them (Pacing, on the platform's now_ns and
// sleepUntil_ns), routes the window's input (KeyRouter: keys, Pause and the
// steps, close requests, a key script to play) and keeps the --stats
// figures. A front end supplies the drawing and the window's events (the SDL
// window, intro.exe, the web page).
//
// Seeking: the show is deterministic, so frame N of a run is reached by
// running the show again with the keys of the run's history, unpaced and
// unpresented, up to frame N: from the newest checkpoint before N
// (checkpoints.h), taken while the show played and sought, or from power-on
// (forward, it simply runs on to it unpresented). The frame reached is
// presented and held as by Pause. The steps back (F9) and forward (F10)
// while paused, and --at, are seeks.
//
// A seek that takes longer than SEEK_SHOWN_NS keeps the window answering:
// its events are handled every so often and seekShown() says how far it has
// gone. While a seek runs, and while a step waits to be taken, the window's
// actions wait their turn and are acted on in the order they came, once the
// show stands on the frame (F9 F9 F9 F12 writes the frame three back); the
// steps that come in a row add up. A close request does not wait: it ends
// the seek where it stands and closes the show as a close does, through its
// fade.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/vga/machine.h"
#include "platform/windowed/checkpoints.h"
#include "platform/windowed/key_router.h"
#include "platform/windowed/options.h"
#include "platform/windowed/pacing.h"
#include "platform/windowed/stats.h"

namespace windowed {

class WindowedShow : public vga::Listener, private FrameHost {
  public:
    // As the windowed front ends' command line says (speed, stats, a key
    // script to play, the frame to open at).
    explicit WindowedShow(const Options& commandLine);

    // Runs the show once, opened paused on frame `at` if not 0 (--at);
    // returns its exit code (0 also when a second close request abandoned
    // it).
    int run() { return run(options.at); }
    int run(uint64_t at);
    const RunStats& stats() const { return runStats; }
    // Every key the show received, after which frame: the run as it was
    // finally played.
    const KeyLog& keyLog() const { return keys.log(); }
    // The frame the show has reached (as intro-capture numbers them).
    uint64_t frames() const { return frameNumber; }
    bool paused() const { return keys.pause().paused(); }
    // A seek is running the show to its frame.
    bool seeking() const { return seekTarget != 0; }
    // How far the seek has gone, 0-100.
    int seekPercent() const;
    const Checkpoints& checkpoints() const { return kept; }

  protected:
    // The front end's part. Shows the frame in the window.
    virtual void draw(const vga::State& state) = 0;
    // Hands every waiting window event to route().
    virtual void pollEvents() = 0;
    virtual void toggleFullscreen() = 0;
    virtual void screenshot(const vga::State& state, uint64_t frameNumber) = 0;
    virtual void showPaused(bool paused) = 0;
    // Each frame that is shown, numbered from 1, before it is paced (not the
    // frames a seek runs through); keys routed here are typed after it.
    virtual void frameTaken(const vga::State& state, uint64_t frameNumber) {
        (void)state;
        (void)frameNumber;
    }
    // The show stands on the frame a seek was for, about to be held there
    // (presented already); the seek took took_ns from the key. `opening`:
    // the seek of --at.
    virtual void seekArrived(uint64_t frameNumber, bool opening, int64_t took_ns) {
        (void)frameNumber;
        (void)opening;
        (void)took_ns;
    }

    // A long seek is under way: called every SEEK_SLICE frames it runs
    // through (a page gives the browser its turn here).
    static constexpr uint64_t SEEK_SLICE = 16'384;
    virtual void seekGoesOn(uint64_t frameNumber) { (void)frameNumber; }
    // A seek has run this long: from here the window's events are handled
    // during it, and seekShown(percent) says how far it has gone (in the
    // title or the picture), at most every SEEK_SHOWN_EVERY_NS; -1 once it is
    // over (arrived or ended by a close).
    static constexpr int64_t SEEK_SHOWN_NS = 200'000'000;
    static constexpr int64_t SEEK_SHOWN_EVERY_NS = 50'000'000;
    virtual void seekShown(int percent) { (void)percent; }

    // The checkpoints' spacing and count (checkpoints.h; tests choose small
    // ones), before run().
    void keepCheckpoints(uint64_t spacing, size_t most) { kept = Checkpoints(spacing, most); }

    // What one window event means: acted on, or, while a seek runs or a
    // step waits, kept to be acted on in turn.
    void route(const InputAction& action);
    KeyRouter& keyRouter() { return keys; }

    const Options options;

  private:
    void frame(const vga::State& state, vga::FrameKind kind) final;
    void print(const char* bytes, size_t count) override;
    // Holds the show while paused; a step there starts a seek (back: the run
    // is stopped and begun again from power-on).
    void holdWhilePaused();
    void seekTo(uint64_t target);
    // The show from power-on, or from the newest checkpoint before `target`.
    void powerOn();
    void restoreFor(uint64_t target);
    // On the way of a seek: the window's events, and how far it has gone.
    void seekAnswers();
    void endSeekShown();
    // The actions kept during a seek or before a step, in turn.
    void act(const InputAction& action);
    void actOnWaiting();
    bool mustWait(const InputAction& action) const;
    // The keys after a frame have changed: the checkpoints past it go.
    void noticeCuts();

    int64_t now_ns() final { return windowed::now_ns(); }
    void sleepUntil_ns(int64_t deadline_ns) final;
    void present() final;

    Pacing pacing;
    KeyRouter keys;
    RunStats runStats;
    const vga::State* current = nullptr; // the frame being shown
    uint64_t frameNumber = 0;
    uint64_t seekTarget = 0;     // the frame a seek runs to; 0: none
    int64_t seekStart_ns = 0;    // when it was asked for
    bool opening = false;        // the seek is --at's
    bool runAgain = false;       // the run was stopped to seek back
    uint64_t printedEver = 0;    // bytes printed by the runs so far
    uint64_t printedThisRun = 0; // and by this run
    bool shownPaused = false;
    bool abandon = false;
    Checkpoints kept;
    uint64_t cutsSeen = 0;
    uint64_t seekFrom = 0;           // the frame a seek started from
    int64_t seekShownAt_ns = 0;      // when its progress was last shown; 0: not yet
    std::deque<InputAction> waiting; // actions that wait their turn
    static constexpr size_t MOST_WAITING = 256;
};

} // namespace windowed
