// What a window event means to a front end: ASCII codes for the BIOS key
// queue, or a window comfort that never reaches the show.
#pragma once

#include <cstdint>

namespace windowed {

struct InputAction {
    enum class Kind {
        None,             // nothing for the show or the window
        Keys,             // codes[0..count) go to the key queue
        ToggleFullscreen, // Alt+Enter or F11, first press only (no repeats)
        Close,            // the window is asked to close
        Pause,            // the Pause key: hold the show (or let it go on)
        Step,             // while paused: `frames` frames forward (or back, if negative)
        Screenshot        // write the frame on screen as a picture
    };
    static constexpr int MAX_CODES = 32; // SDL's text input carries at most 31 bytes
    Kind kind = Kind::None;
    // The event starts a key press (a key going down, or repeating). A
    // toolkit that sends a press and then the text it types (SDL, Win32)
    // marks only the first: the text that follows belongs to the same press.
    bool press = false;
    int count = 0;
    uint8_t codes[MAX_CODES] = {};
    int frames = 0; // Step: how far

    // Steps: F10 and F9 one frame, with Shift a second of the retrace rate.
    static constexpr int STEP_FRAMES = 1;
    static constexpr int SECOND_FRAMES = 70;

    // A key press that carries its code for the queue (Enter, Escape, a
    // cursor key; a browser's keydown).
    static InputAction key(uint8_t code) {
        InputAction action;
        action.kind = Kind::Keys;
        action.press = true;
        action.count = 1;
        action.codes[0] = code;
        return action;
    }
    // A step while paused: `count` frames forward, or back if negative.
    static InputAction step(int count) {
        InputAction action;
        action.kind = Kind::Step;
        action.frames = count;
        return action;
    }
    // An action that carries no codes (a toggle, a close, a comfort key).
    static InputAction of(Kind kind) {
        InputAction action;
        action.kind = kind;
        return action;
    }
};

} // namespace windowed
