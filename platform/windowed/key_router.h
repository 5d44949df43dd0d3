// Routes the window's input to the BIOS key queue and decides what a close
// request does. A close types a key outside the show's commands, so the show
// fades out and exits as for any such key; a second close abandons it.
//
// The router also holds the Pause key's state (Pause, the step keys and the
// press that ends a pause never reach the show), keeps the run's history
// (every key the show received, with the frame after which it was typed),
// replays it when the show is run again from power-on to reach an earlier
// frame, and can play a key script instead of the keyboard.
//
// The history and the frames: keys typed after frame n are typed once the
// show has taken frame n (afterFrame(n)); the keyboard's keys are typed after
// the frame the show has reached (reached(n)). When the show is run again
// (rewind()), the history's keys are typed again after the same frames, and
// the keyboard's keys are refused until it is back where it had been: a
// pause is the only way there, and the press that ends it is swallowed.
// Resuming from a frame the show had gone beyond cuts the history there: the
// keys it had received after that frame are forgotten, and so is the rest of
// a key script; from there the keyboard plays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/script_player.h"
#include "platform/windowed/input.h"
#include "platform/windowed/key_log.h"
#include "platform/windowed/pause.h"

namespace windowed {

// The code a close request types (Escape).
constexpr uint8_t CLOSE_KEY = 27;

class KeyRouter {
  public:
    enum class Outcome { Continue, ToggleFullscreen, Abandon, Screenshot };

    Outcome act(const InputAction& action);
    // Call whenever the show may have read keys: a closing key that did not
    // fit into a full queue is typed as soon as there is room.
    void service();

    // Plays `script` (keys after frames, as intro-capture types them) from
    // now on: until its last key has been typed the keyboard's keys do not
    // reach the show; comforts and closing still work.
    void play(std::vector<vga::KeyPress> script);
    // The show has reached frame `number` (from 1; 0 before the show): the
    // keyboard's keys typed from now on are typed after it.
    void reached(uint64_t number);
    // Types the keys that come after frame `number`: the history's, where the
    // show is run again, and a script's, where the show has not been before.
    // Also reached(number).
    void afterFrame(uint64_t number);
    // The show starts again from power-on (the machine reset): the history's
    // keys are typed again after their frames.
    void rewind();
    // The show was taken up again at frame `number` from a checkpoint made
    // when it was there: the keys after frames up to `number` are in it.
    void restoredAt(uint64_t number);
    // How many times the history has been cut (a pause ended, or a close
    // asked for, at a frame the show had gone beyond): what came after the
    // frame it stood on then is gone.
    uint64_t cuts() const { return historyCuts; }

    PauseControl& pause() { return pauseState; }
    const PauseControl& pause() const { return pauseState; }
    // Every key the show received, the history as it stands.
    const KeyLog& log() const { return keyLog; }
    // Whether the show, at the frame it has reached, had been further.
    bool inThePast() const { return liveFrom > frame; }

  private:
    bool type(uint8_t code);
    bool keyboardTypes() const;
    // A pause ended at the frame the show stands on.
    void resumed();

    PauseControl pauseState;
    KeyLog keyLog;
    size_t replayed = 0; // keys of the history typed again since the rewind
    // The first frame after which no key has been typed yet: the show has
    // been up to the frame before it.
    uint64_t liveFrom = 0;
    vga::ScriptPlayer script;
    bool playing = false;
    uint64_t frame = 0;
    bool swallowing = false; // the rest of a press that ended a pause
    bool closeRequested = false;
    bool closeQueued = false;
    uint64_t historyCuts = 0;
};

} // namespace windowed
