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
    std::vector<uint64_t> shots;   // the frames of the screenshots
    std::vector<int> seekProgress; // what seekShown was told
    using WindowedShow::keepCheckpoints;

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
    void screenshot(const vga::State&, uint64_t frame) override { shots.push_back(frame); }
    void showPaused(bool) override {}
    void seekShown(int percent) override { seekProgress.push_back(percent); }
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

TEST(Seek, TheWindowsActionsActInTheOrderTheyCame) {
    using K = InputAction::Kind;
    struct Case {
        const char* keys; // typed at one present while paused at frame 400
        std::vector<uint64_t> shots;
        uint64_t heldAt;
    };
    const Case cases[] = {
        {"F9 F9 F9 F12", {397}, 397},
        {"F12 F9", {400}, 399},
        {"F9 F12 F10 F12", {399, 400}, 400},
        {"F9 F9 F12 F9 F12 F12", {398, 397, 397}, 397},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MemoryWindow window(fastOptions());
        bool typed = false;
        bool ended = false;
        window.onFrame = [&typed](MemoryWindow& w) {
            if (w.frames() == 400 && !typed) {
                w.pause();
            }
        };
        window.onPresent = [&](MemoryWindow& w) {
            if (!w.paused() || w.seeking()) {
                return;
            }
            if (!typed) {
                typed = true;
                const std::string keys = c.keys;
                for (size_t at = 0; at < keys.size(); at = keys.find(' ', at) + 1) {
                    const std::string key = keys.substr(at, keys.find(' ', at) - at);
                    w.send(key == "F9"    ? InputAction::step(-1)
                           : key == "F10" ? InputAction::step(1)
                                          : InputAction::of(K::Screenshot));
                    if (keys.find(' ', at) == std::string::npos) {
                        break;
                    }
                }
            } else if (w.shots.size() == c.shots.size() && !ended) {
                ended = true;
                EXPECT_EQ(w.frames(), c.heldAt);
                w.type(27); // ends the pause
                w.type(27); // ends the show
            }
        };
        ASSERT_EQ(window.run(), 0);
        EXPECT_EQ(window.shots, c.shots);
    }
}

TEST(Seek, StepsBackAnywhereInALongRunStartFromCheckpointsAndShowTheCaptureFrames) {
    constexpr uint64_t SPACING = 150;
    constexpr size_t MOST = 16;
    MemoryWindow window(fastOptions());
    window.keepCheckpoints(SPACING, MOST);
    // Keys along the way, every level (unpaced frames too); Pause at 7,000.
    const char commands[] = "+ 1-\r2+ 4 3\r-";
    window.onFrame = [&](MemoryWindow& w) {
        const uint64_t f = w.frames();
        if (!w.paused() && f < 7000 && f % 311 == 150) {
            w.type(static_cast<uint8_t>(commands[(f / 311) % (sizeof commands - 1)]));
        } else if (f == 7000 && !w.paused() && w.keyLog().size() > 10) {
            w.pause();
        }
    };
    const std::vector<int> steps = {-1, -1, -70, -2000, -1, 900, -1, -4000, -1, 70, -1};
    std::vector<uint64_t> held;
    std::vector<uint64_t> ranThrough; // the frames each seek ran through unpresented
    uint64_t seekFramesBefore = 0;
    size_t most = 0;
    std::vector<vga::KeyPress> typedBefore;
    size_t shownBeforeCut = 0;
    window.onPresent = [&](MemoryWindow& w) {
        most = std::max(most, w.checkpoints().count());
        if (!w.paused() || w.seeking()) {
            return;
        }
        if (held.size() < steps.size()) {
            if (!held.empty() || w.frames() == 7000) {
                held.push_back(w.frames());
                ranThrough.push_back(w.stats().seekFrames - seekFramesBefore);
                seekFramesBefore = w.stats().seekFrames;
                w.step(steps[held.size() - 1]);
            }
        } else if (held.size() == steps.size()) {
            held.push_back(w.frames());
            ranThrough.push_back(w.stats().seekFrames - seekFramesBefore);
            typedBefore = w.keyLog().entries();
            shownBeforeCut = w.shown.size();
            w.type(27); // ends the pause
            w.type(27); // ends the show
        }
    };
    ASSERT_EQ(window.run(), 0);
    EXPECT_EQ(held, (std::vector<uint64_t>{7000, 6999, 6998, 6928, 4928, 4927, 5827, 5826, 1826,
                                           1825, 1895, 1894}));
    EXPECT_LE(most, MOST);
    // A step of one back re-runs fewer frames than the spacing; every seek
    // back at most about a quarter of its distance from the frames kept.
    for (size_t i = 1; i < held.size(); ++i) {
        if (held[i] + 1 == held[i - 1]) {
            EXPECT_LT(ranThrough[i], SPACING) << "the step back to " << held[i];
        }
    }
    // Up to the pause's end, the run as typed; then the run as played on,
    // the Escape after 1,894.
    const std::vector<Shown> before(window.shown.begin(),
                                    window.shown.begin() + static_cast<long>(shownBeforeCut));
    expectCaptureFrames(before, typedBefore, "the run to the pause and its steps");
    ASSERT_EQ(window.keyLog().entries().back().afterFrame, 1894u);
    const std::vector<Shown> after(window.shown.begin() + static_cast<long>(shownBeforeCut) - 1,
                                   window.shown.end());
    expectCaptureFrames(after, window.keyLog().entries(), "played on");
    // Played on from the past: the checkpoints after its frame are gone.
    for (const uint64_t f : window.checkpoints().frames()) {
        EXPECT_LE(f, 1894u + 64);
    }
}

TEST(Seek, ALongSeekAnswersTheWindowAndACloseEndsItAndClosesTheShowThroughItsFade) {
    windowed::Options options = fastOptions();
    options.at = 500'000'000; // far more than a run of this test could reach
    MemoryWindow window(options);
    uint64_t closedAt = 0;
    std::vector<uint64_t> taken; // the frames shown
    window.onFrame = [&taken](MemoryWindow& w) { taken.push_back(w.frames()); };
    window.onPresent = [&](MemoryWindow& w) {
        if (w.seeking() && closedAt == 0 && w.seekProgress.size() >= 3) {
            closedAt = w.frames();
            w.send(InputAction::of(InputAction::Kind::Close));
        }
    };
    ASSERT_EQ(window.run(), 0);
    ASSERT_NE(closedAt, 0u);
    // The exit fade from the frame the seek had reached: its 64 frames shown.
    EXPECT_EQ(window.frames(), closedAt + 64);
    ASSERT_EQ(taken.size(), 64u);
    EXPECT_EQ(taken.front(), closedAt + 1);
    ASSERT_GE(window.seekProgress.size(), 4u);
    EXPECT_EQ(window.seekProgress.back(), -1) << "the progress is taken away";
    for (size_t i = 1; i + 1 < window.seekProgress.size(); ++i) {
        EXPECT_GE(window.seekProgress[i], window.seekProgress[i - 1]);
    }
    EXPECT_EQ(window.keyLog().script(), std::to_string(closedAt) + ":27\n");
}

TEST(Seek, TimePausedIsNotUnpacedTime) {
    MemoryWindow window(fastOptions());
    int64_t pausedFor = 0;
    int64_t pausedAt = 0;
    window.onFrame = [&](MemoryWindow& w) {
        if (w.frames() == 140) {
            w.type('1'); // unpaced loop frames from here
        } else if (w.frames() == 600) {
            w.pause();
            pausedAt = windowed::now_ns();
        } else if (w.frames() == 900) {
            w.type(27);
        }
    };
    window.onPresent = [&](MemoryWindow& w) {
        // Held for a tenth of a second, many times the loop frames' time.
        if (w.paused() && pausedFor == 0 && windowed::now_ns() - pausedAt > 100'000'000) {
            pausedFor = windowed::now_ns() - pausedAt;
            w.pause();
        }
    };
    ASSERT_EQ(window.run(), 0);
    ASSERT_GT(pausedFor, 0);
    EXPECT_GT(window.stats().unpacedIntervals, 500u);
    EXPECT_LT(window.stats().unpaced_ns, pausedFor / 2) << "the pause was counted as unpaced";
}
