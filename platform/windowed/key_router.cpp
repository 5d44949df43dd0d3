#include "platform/windowed/key_router.h"

#include <utility>

#include "platform/vga/machine.h"

namespace windowed {
namespace {

// P holds the show as Pause does (many keyboards have no Pause key): a key
// of the window's, as F9-F12 are, that never reaches the show. A key script's
// 'p' is typed as it is.
bool holdsTheShow(const InputAction& action) {
    return action.count == 1 && (action.codes[0] == 'p' || action.codes[0] == 'P');
}

} // namespace

bool KeyRouter::type(uint8_t code) {
    if (!vga::typeKey(code)) {
        return false; // a full BIOS queue drops the key: the show never gets it
    }
    keyLog.add(frame, code);
    replayed = keyLog.size();
    return true;
}

bool KeyRouter::keyboardTypes() const {
    // Once the window is closing, typed keys would only take the room the
    // closing key needs; a script types until its last key; where the show
    // is run again, its history types.
    return !closeRequested && !(playing && !script.done()) && replayed == keyLog.size();
}

void KeyRouter::resumed() {
    if (!inThePast()) {
        return;
    }
    // Played on from here: what the show had received after this frame is
    // forgotten, a script with it, and the keyboard plays.
    keyLog.truncate(replayed);
    liveFrom = frame;
    playing = false;
    ++historyCuts;
}

KeyRouter::Outcome KeyRouter::act(const InputAction& action) {
    if (action.press) {
        swallowing = false;
        const bool typing =
            action.kind == InputAction::Kind::Keys || action.kind == InputAction::Kind::None;
        // The press that ends a pause is the keyboard BIOS's, with its text.
        if (typing && pauseState.otherKey()) {
            swallowing = true;
            resumed();
        }
    }
    switch (action.kind) {
    case InputAction::Kind::None:
        break;
    case InputAction::Kind::Keys:
        if (!swallowing && holdsTheShow(action)) {
            if (!closeRequested && pauseState.pauseKey()) {
                resumed();
            }
        } else if (!swallowing && keyboardTypes()) {
            for (int i = 0; i < action.count; ++i) {
                type(action.codes[i]);
            }
        }
        break;
    case InputAction::Kind::ToggleFullscreen:
        return Outcome::ToggleFullscreen;
    case InputAction::Kind::Pause:
        // A closing show is not held: it fades out.
        if (!closeRequested && pauseState.pauseKey()) {
            resumed();
        }
        break;
    case InputAction::Kind::Step:
        pauseState.stepKey(action.frames);
        break;
    case InputAction::Kind::Screenshot:
        return Outcome::Screenshot;
    case InputAction::Kind::Close:
        if (closeRequested) {
            return Outcome::Abandon;
        }
        closeRequested = true;
        if (pauseState.otherKey()) { // a held show could not fade out
            resumed();
        }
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

void KeyRouter::reached(uint64_t number) {
    frame = number;
}

void KeyRouter::afterFrame(uint64_t number) {
    frame = number;
    // Run again: the history's keys, as the show received them.
    while (replayed < keyLog.size() && keyLog[replayed].afterFrame <= number) {
        vga::typeKey(keyLog[replayed++].ascii);
    }
    const bool firstTime = number >= liveFrom;
    if (playing) {
        script.typeDue(number, [this, firstTime](uint8_t code) {
            if (firstTime) {
                type(code); // else it is in the history, if it fitted
            }
        });
    }
    if (firstTime) {
        liveFrom = number + 1;
    }
    service();
}

void KeyRouter::rewind() {
    frame = 0;
    replayed = 0;
    script.rewind();
}

void KeyRouter::restoredAt(uint64_t number) {
    frame = number;
    replayed = 0;
    while (replayed < keyLog.size() && keyLog[replayed].afterFrame <= number) {
        ++replayed;
    }
    script.rewind();
    script.typeDue(number, [](uint8_t) {});
}

} // namespace windowed
