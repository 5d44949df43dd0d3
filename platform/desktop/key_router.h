// Routes the window's input to the BIOS key queue and decides what a close
// request does. A close types a key outside the show's commands, so the show
// fades out and exits as for any such key; a second close abandons it.
#pragma once

#include <cstdint>

#include "platform/desktop/input.h"

namespace desktop {

// The code a close request types (Escape).
constexpr uint8_t CLOSE_KEY = 27;

class KeyRouter {
  public:
    enum class Outcome { Continue, ToggleFullscreen, Abandon };

    Outcome act(const InputAction& action);
    // Call whenever the show may have read keys: a closing key that did not
    // fit into a full queue is typed as soon as there is room.
    void service();
    bool closing() const { return closeRequested; }
    bool closeKeyQueued() const { return closeQueued; }

  private:
    bool closeRequested = false;
    bool closeQueued = false;
};

} // namespace desktop
