// The Pause key as the keyboard BIOS has it: Pause holds the machine until
// the next key press, and that press is swallowed; the program sees neither.
// While paused, the step key lets the show run exactly one frame further.
#pragma once

namespace windowed {

class PauseControl {
  public:
    bool paused() const { return isPaused; }
    // The show is to stand at the frame it has reached.
    bool held() const { return isPaused && !stepPending; }

    // Pause: holds the show, or lets it go on when it is held.
    void pauseKey() {
        isPaused = !isPaused;
        stepPending = false;
    }
    // The step key: one frame further, if paused; nothing otherwise.
    void stepKey() { stepPending = isPaused; }
    // Any other key press. True when it ended a pause: then it is swallowed.
    bool otherKey() {
        const bool ended = isPaused;
        isPaused = false;
        stepPending = false;
        return ended;
    }
    // The show has reached its next frame. True when a step let it get there:
    // the frame is shown at once, and held again.
    bool frameArrived() {
        const bool stepped = stepPending;
        stepPending = false;
        return stepped;
    }

  private:
    bool isPaused = false;
    bool stepPending = false;
};

} // namespace windowed
