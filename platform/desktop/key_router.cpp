#include "platform/desktop/key_router.h"

#include "platform/vga/machine.h"

namespace desktop {

KeyRouter::Outcome KeyRouter::act(const InputAction& action) {
    switch (action.kind) {
    case InputAction::Kind::None:
        break;
    case InputAction::Kind::Keys:
        // Once the window is closing, typed keys would only take the room
        // the closing key needs.
        if (!closeRequested) {
            for (int i = 0; i < action.count; ++i) {
                vga::typeKey(action.codes[i]); // a full BIOS queue drops the key
            }
        }
        break;
    case InputAction::Kind::ToggleFullscreen:
        return Outcome::ToggleFullscreen;
    case InputAction::Kind::Close:
        if (closeRequested) {
            return Outcome::Abandon;
        }
        closeRequested = true;
        service();
        break;
    }
    return Outcome::Continue;
}

void KeyRouter::service() {
    // The queue may be full of keys the show has yet to read; it reads one
    // per loop frame, so the closing key gets in behind them.
    if (closeRequested && !closeQueued) {
        closeQueued = vga::typeKey(CLOSE_KEY);
    }
}

} // namespace desktop
