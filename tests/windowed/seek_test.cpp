// Seeking in the windowed show, in-process: the windowed core with a window
// that draws into memory and acts at its presents as a person would (Pause,
// the steps, keys, Escape), at full speed. Every frame it presented must be
// the headless capture's frame of the same number for the run as it was
// finally played (the key log --record writes), screen and DAC.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/vga/recorder.h"
#include "platform/windowed/windowed_show.h"

using windowed::InputAction;

namespace {

uint64_t digest(uint8_t mode, const uint8_t* screen, size_t bytes, const uint8_t* dac) {
    uint64_t h = 1469598103934665603ull ^ mode;
    const auto mix = [&h](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    };
    mix(screen, bytes);
    mix(dac, 768);
    return h;
}

struct Shown {
    uint64_t frame;
    uint64_t digest;
};

// A window in memory: each present is recorded, then `onPresent` may act.
class MemoryWindow : public windowed::WindowedShow {
  public:
    explicit MemoryWindow(const windowed::Options& options) : WindowedShow(options) {}

    // At every frame shown (keys typed there come after it), and at every
    // present.
    std::function<void(MemoryWindow&)> onFrame;
    std::function<void(MemoryWindow&)> onPresent;
    std::vector<Shown> shown;

    void send(const InputAction& action) { route(action); }
    void type(uint8_t code) { route(InputAction::key(code)); }
    void step(int frames) { route(InputAction::step(frames)); }
    void pause() { route(InputAction::of(InputAction::Kind::Pause)); }
    // The frame of the last present.
    uint64_t onScreen() const { return shown.empty() ? 0 : shown.back().frame; }

  private:
    void draw(const vga::State& s) override {
        const bool text = s.mode != 0x13;
        shown.push_back({frames(), text ? digest(s.mode, s.text, sizeof s.text, s.dac)
                                        : digest(s.mode, s.vram, sizeof s.vram, s.dac)});
    }
    void pollEvents() override {
        if (onPresent) {
            onPresent(*this);
        }
    }
    void frameTaken(const vga::State&, uint64_t) override {
        if (onFrame) {
            onFrame(*this);
        }
    }
    void toggleFullscreen() override {}
    void screenshot(const vga::State&, uint64_t) override {}
    void showPaused(bool) override {}
};

windowed::Options fastOptions() {
    windowed::Options options;
    options.speed.unlimited = true;
    options.speed.pacedRetraces = false;
    return options;
}

// The capture's frames of `keys` (up to `last`), as digests.
class DigestRecorder : public vga::Recorder {
  public:
    DigestRecorder(std::vector<vga::KeyPress> keys, uint64_t last)
        : Recorder(std::move(keys), last) {}
    std::vector<uint64_t> digests;

  protected:
    void takeFrame(uint64_t, const vga::State& s, vga::FrameKind) override {
        digests.push_back(s.mode != 0x13 ? digest(s.mode, s.text, sizeof s.text, s.dac)
                                         : digest(s.mode, s.vram, sizeof s.vram, s.dac));
    }
};

// Every frame in `shown` is the capture's frame of `keys`.
void expectCaptureFrames(const std::vector<Shown>& shown, const std::vector<vga::KeyPress>& keys,
                         const char* what) {
    uint64_t last = 0;
    for (const Shown& s : shown) {
        last = std::max(last, s.frame);
    }
    DigestRecorder capture(keys, last);
    capture.run();
    ASSERT_GE(capture.digests.size(), last) << what;
    int wrong = 0;
    for (const Shown& s : shown) {
        if (s.digest != capture.digests[s.frame - 1] && ++wrong <= 3) {
            ADD_FAILURE() << what << ": the present of frame " << s.frame
                          << " is not the capture's frame";
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

std::string codes(const windowed::KeyLog& log) {
    std::string s;
    for (const vga::KeyPress& k : log.entries()) {
        s += static_cast<char>(k.ascii);
    }
    return s;
}

} // namespace

TEST(Seek, StepsBackAndForwardShowTheCaptureFramesOfTheRun) {
    MemoryWindow window(fastOptions());
    // Keys typed along the way (paced and unpaced frames), Pause at frame
    // 400, then the steps while paused: each taken at the present after the
    // one before has arrived.
    const std::vector<int> steps = {-1, -1, -1, 70, -70, -70, 1, 1, -1, 70};
    std::vector<uint64_t> pausedFrames; // the frame on screen after each step
    size_t next = 0;
    size_t shownWhilePaused = 0;
    bool pausedOnce = false;
    window.onFrame = [&](MemoryWindow& w) {
        if (pausedOnce) {
            return;
        }
        switch (w.frames()) {
        case 150:
            w.type('+');
            break;
        case 200:
            w.type('1');
            break; // unpaced loop frames
        case 260:
            w.type(' ');
            break;
        case 300:
            w.type('4');
            break;
        case 330:
            w.type('\r');
            break;
        case 400:
            w.pause();
            pausedOnce = true;
            break;
        default:
            break;
        }
    };
    window.onPresent = [&](MemoryWindow& w) {
        if (!w.paused()) {
            return;
        }
        if (next > pausedFrames.size()) {
            pausedFrames.push_back(w.onScreen());
        }
        if (next < steps.size()) {
            w.step(steps[next++]);
        } else if (pausedFrames.size() == steps.size()) {
            shownWhilePaused = w.shown.size();
            w.type('x'); // ends the pause, swallowed
            w.type(27);  // ends the show
        }
    };
    ASSERT_EQ(window.run(), 0);
    const std::vector<uint64_t> want = {399, 398, 397, 467, 397, 327, 328, 329, 328, 398};
    EXPECT_EQ(pausedFrames, want);
    // The swallowed 'x' is not in the run; the Escape came after frame 398.
    EXPECT_EQ(codes(window.keyLog()), "+1 4\r\x1b");
    EXPECT_EQ(window.keyLog().entries().back().afterFrame, 398u);
    EXPECT_EQ(window.stats().seeks, steps.size());
    // Up to the pause's end, the run of the keys before it (frame 467 came
    // before the Escape); then the run as finally played.
    std::vector<vga::KeyPress> typed = window.keyLog().entries();
    typed.pop_back();
    const std::vector<Shown> before(window.shown.begin(),
                                    window.shown.begin() + static_cast<long>(shownWhilePaused));
    expectCaptureFrames(before, typed, "steps");
    const std::vector<Shown> after(window.shown.begin() + static_cast<long>(shownWhilePaused) - 1,
                                   window.shown.end());
    expectCaptureFrames(after, window.keyLog().entries(), "played on");
}

TEST(Seek, PlayingOnFromThePastForgetsTheKeysAfterIt) {
    MemoryWindow window(fastOptions());
    enum { Running, SteppedBack, PlayingOn } phase = Running;
    size_t shownBeforeCut = 0;
    window.onFrame = [&](MemoryWindow& w) {
        const uint64_t f = w.frames();
        if (phase == Running && f == 300) {
            w.type('+'); // to be forgotten
        } else if (phase == Running && f == 340) {
            w.pause();
        } else if (phase == PlayingOn && f == 290) {
            w.type('-');
        } else if (phase == PlayingOn && f == 330) {
            w.type(27);
        }
    };
    window.onPresent = [&](MemoryWindow& w) {
        if (!w.paused()) {
            return;
        }
        if (phase == Running) {
            w.step(-70); // to 270, before the '+'
            phase = SteppedBack;
        } else if (phase == SteppedBack) {
            ASSERT_EQ(w.frames(), 270u);
            shownBeforeCut = w.shown.size() - 1;
            w.pause(); // Pause again goes on
            phase = PlayingOn;
        }
    };
    ASSERT_EQ(window.run(), 0);
    // The record is the run as finally played: no '+'; the '-' and Escape
    // typed after it went on.
    ASSERT_EQ(window.keyLog().script(), "290:45\n330:27\n");
    // What was shown from the step back on is that run's, to its last frame.
    const std::vector<Shown> after(window.shown.begin() + static_cast<long>(shownBeforeCut),
                                   window.shown.end());
    expectCaptureFrames(after, window.keyLog().entries(), "played on");
    EXPECT_EQ(window.frames(), 330u + 64) << "the exit fade follows the Escape's frame";
}

TEST(Seek, AtOpensPausedOnTheFrameOfTheScriptedRunAndStepsPastTheEndHoldTheLast) {
    // One whole pass: Escape after frame 4,694, 4,758 frames in all.
    windowed::Options options = fastOptions();
    options.play = true;
    options.keys = {{4694, 27}};
    options.at = 4700; // in the exit fade
    MemoryWindow window(options);
    std::vector<uint64_t> held;
    size_t shownBeforeCut = 0;
    const std::vector<int> steps = {70, 1, -1, -70};
    window.onPresent = [&](MemoryWindow& w) {
        if (!w.paused() || held.size() > steps.size()) {
            return;
        }
        held.push_back(w.onScreen());
        if (held.size() <= steps.size()) {
            w.step(steps[held.size() - 1]);
            return;
        }
        // Before the script's Escape: going on forgets it (and the rest of
        // the script); a new one ends the show.
        shownBeforeCut = w.shown.size();
        w.type(27); // ends the pause
        w.type(27);
    };
    ASSERT_EQ(window.run(), 0);
    // --at's frame; past the end the last frame, and no further; back.
    EXPECT_EQ(held, (std::vector<uint64_t>{4700, 4758, 4758, 4757, 4687}));
    const std::vector<Shown> before(window.shown.begin(),
                                    window.shown.begin() + static_cast<long>(shownBeforeCut));
    expectCaptureFrames(before, {{4694, 27}}, "the pass");
    EXPECT_EQ(window.keyLog().script(), "4687:27\n");
    EXPECT_EQ(window.frames(), 4687u + 64);
    const std::vector<Shown> after(window.shown.begin() + static_cast<long>(shownBeforeCut) - 1,
                                   window.shown.end());
    expectCaptureFrames(after, window.keyLog().entries(), "played on");
}

TEST(Seek, AScriptSteppedBackIntoAndPlayedOnGivesTheKeyboardTheShow) {
    windowed::Options options = fastOptions();
    options.play = true;
    options.keys = {{140, '+'}, {200, '+'}, {260, '2'}, {5000, 27}};
    MemoryWindow window(options);
    enum { Running, Back, On } phase = Running;
    size_t shownBeforeCut = 0;
    window.onFrame = [&](MemoryWindow& w) {
        if (phase == Running && w.frames() == 240) {
            w.type('-'); // ignored: the script plays
            w.pause();
        } else if (phase == On && w.frames() == 190) {
            w.type('-'); // the keyboard plays now
            w.type(27);
        }
    };
    window.onPresent = [&](MemoryWindow& w) {
        if (!w.paused()) {
            return;
        }
        if (phase == Running) {
            w.step(-70); // to 170, before the second '+'
            phase = Back;
        } else if (phase == Back) {
            shownBeforeCut = w.shown.size();
            w.type('1'); // ends the pause, swallowed
            phase = On;
        }
    };
    ASSERT_EQ(window.run(), 0);
    EXPECT_EQ(window.keyLog().script(), "140:43\n190:45\n190:27\n");
    // '-' read in the loop frame of 190, Escape in the next; the exit fade.
    EXPECT_EQ(window.frames(), 191u + 64) << "the script's own keys came back";
    const std::vector<Shown> before(window.shown.begin(),
                                    window.shown.begin() + static_cast<long>(shownBeforeCut));
    expectCaptureFrames(before, options.keys, "the script");
    const std::vector<Shown> after(window.shown.begin() + static_cast<long>(shownBeforeCut) - 1,
                                   window.shown.end());
    expectCaptureFrames(after, window.keyLog().entries(), "played on");
}

TEST(Seek, TheHintIsPrintedOnceHoweverOftenTheShowIsRunAgain) {
    windowed::Options options = fastOptions();
    options.at = 20; // on the text screen, the hint printed
    MemoryWindow window(options);
    int steps = 0;
    window.onPresent = [&](MemoryWindow& w) {
        if (w.paused() && steps < 3) {
            w.step(-1);
            ++steps;
        } else if (w.paused()) {
            w.type(27); // ends the pause
            w.type(27); // ends the show
        }
    };
    testing::internal::CaptureStdout();
    ASSERT_EQ(window.run(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.size(), 7u * 36) << out;
    EXPECT_EQ(window.stats().seeks, 4u);
}
