#include "platform/windowed/key_router.h"

#include <utility>

#include "platform/vga/machine.h"

namespace windowed {

bool KeyRouter::type(uint8_t code) {
    if (!vga::typeKey(code)) {
        return false; // a full BIOS queue drops the key: the show never gets it
    }
    keyLog.add(frame, code);
    return true;
}

KeyRouter::Outcome KeyRouter::act(const InputAction& action) {
    if (action.press) {
        swallowing = false;
        const bool typing =
            action.kind == InputAction::Kind::Keys || action.kind == InputAction::Kind::None;
        // The press that ends a pause is the keyboard BIOS's, with its text.
        if (typing && pauseState.otherKey()) {
            swallowing = true;
        }
    }
    switch (action.kind) {
    case InputAction::Kind::None:
        break;
    case InputAction::Kind::Keys:
        // Once the window is closing, typed keys would only take the room
        // the closing key needs.
        if (!swallowing && !closeRequested && !playing) {
            for (int i = 0; i < action.count; ++i) {
                type(action.codes[i]);
            }
        }
        break;
    case InputAction::Kind::ToggleFullscreen:
        return Outcome::ToggleFullscreen;
    case InputAction::Kind::Pause:
        pauseState.pauseKey();
        break;
    case InputAction::Kind::Step:
        pauseState.stepKey();
        break;
    case InputAction::Kind::Screenshot:
        return Outcome::Screenshot;
    case InputAction::Kind::Close:
        if (closeRequested) {
            return Outcome::Abandon;
        }
        closeRequested = true;
        pauseState.otherKey(); // a held show could not fade out
        service();
        break;
    }
    return Outcome::Continue;
}

void KeyRouter::service() {
    // The queue may be full of keys the show has yet to read; it reads one
    // per loop frame, so the closing key gets in behind them.
    if (closeRequested && !closeQueued) {
        closeQueued = type(CLOSE_KEY);
    }
}

void KeyRouter::play(std::vector<vga::KeyPress> keys) {
    script = vga::ScriptPlayer(std::move(keys));
    playing = true;
}

void KeyRouter::afterFrame(uint64_t number) {
    frame = number;
    if (playing) {
        script.typeDue(number, [this](uint8_t code) { type(code); });
    }
    service();
}

} // namespace windowed
