// The Pause key as the keyboard BIOS has it: Pause holds the machine until
// the next key press, and that press is swallowed; the program sees neither.
// While paused, the step keys move the show a number of frames forward or
// back (the windowed show does the moving).
#pragma once

#include <cstdint>

namespace windowed {

class PauseControl {
  public:
    bool paused() const { return isPaused; }
    // The show is to stand at the frame it has reached.
    bool held() const { return isPaused && step == 0; }

    // Pause: holds the show, or lets it go on when it is held. True when it
    // let the show go on.
    bool pauseKey() {
        isPaused = !isPaused;
        step = 0;
        return !isPaused;
    }
    // Holds the show (it has been moved to the frame asked for).
    void hold() {
        isPaused = true;
        step = 0;
    }
    // A step key: `frames` frames further (back, if negative), if paused;
    // nothing otherwise. Steps that come before the show has moved add up
    // (presses, or a held key's repeats, that came while a seek ran): none
    // is lost, and the show moves once for all of them.
    void stepKey(int frames) {
        if (isPaused) {
            const int64_t sum = int64_t{step} + frames;
            step = static_cast<int>(sum > MAX_STEP ? MAX_STEP : sum < -MAX_STEP ? -MAX_STEP : sum);
        }
    }
    // Any other key press. True when it ended a pause: then it is swallowed.
    bool otherKey() {
        const bool ended = isPaused;
        isPaused = false;
        step = 0;
        return ended;
    }
    // The step asked for, taken: frames to move (0: none). The show stays
    // paused; it is held again once it has moved.
    int takeStep() {
        const int frames = step;
        step = 0;
        return frames;
    }

  private:
    static constexpr int64_t MAX_STEP = 1'000'000'000;
    bool isPaused = false;
    int step = 0;
};

} // namespace windowed
