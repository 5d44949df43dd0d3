// What an SDL event means to the desktop front end: ASCII codes for the BIOS
// key queue, or a window comfort that never reaches the show.
//
// The codes follow the keyboard BIOS whatever the layout: printable characters
// come from text input (so "+" on any layout, and on the keypad, is 43), the
// rest from key events: Enter 13, Escape 27, Backspace 8, Tab 9, Delete 127,
// Ctrl+letter 1-26, 0 for keys that have no ASCII code (cursor and function
// keys), nothing for a modifier alone. Key repeat gives a code per repeat, as
// the BIOS does.
#pragma once

#include <SDL.h>
#include <cstdint>

namespace desktop {

struct InputAction {
    enum class Kind {
        None,             // nothing for the show or the window
        Keys,             // codes[0..count) go to the key queue
        ToggleFullscreen, // Alt+Enter or F11, first press only (no repeats)
        Close             // the window is asked to close
    };
    static constexpr int MAX_CODES = 32; // SDL's text input carries at most 31 bytes
    Kind kind = Kind::None;
    int count = 0;
    uint8_t codes[MAX_CODES] = {};
};

// Pure: looks only at the event.
InputAction mapEvent(const SDL_Event& event);

} // namespace desktop
