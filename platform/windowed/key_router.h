// Routes the window's input to the BIOS key queue and decides what a close
// request does. A close types a key outside the show's commands, so the show
// fades out and exits as for any such key; a second close abandons it.
//
// The router also holds the Pause key's state (Pause, the step key and the
// press that ends a pause never reach the show), logs every key the show
// receives with the frame after which it was typed, and can play a key
// script instead of the keyboard.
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
    // now on: the keyboard's keys no longer reach the show; comforts and
    // closing still work.
    void play(std::vector<vga::KeyPress> script);
    // The machine has taken frame `number` (from 1; 0 before the show): keys
    // typed from now on are typed after it, and the script's keys for it are
    // typed now.
    void afterFrame(uint64_t number);

    PauseControl& pause() { return pauseState; }
    const KeyLog& log() const { return keyLog; }

  private:
    bool type(uint8_t code);

    PauseControl pauseState;
    KeyLog keyLog;
    vga::ScriptPlayer script;
    bool playing = false;
    uint64_t frame = 0;
    bool swallowing = false; // the rest of a press that ended a pause
    bool closeRequested = false;
    bool closeQueued = false;
};

} // namespace windowed
