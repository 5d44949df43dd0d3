// What an SDL event means to the desktop front end: ASCII codes for the BIOS
// key queue, or a window comfort that never reaches the show.
//
// The codes follow the keyboard BIOS whatever the layout: printable characters
// come from text input (so "+" on any layout, and on the keypad, is 43), the
// rest from key events: Enter 13, Escape 27, Backspace 8, Tab 9, Delete 127,
// Ctrl+letter 1-26, 0 for keys that have no ASCII code (cursor and function
// keys), nothing for a modifier alone. Key repeat gives a code per repeat, as
// the BIOS does. Pause, F10 (step), F12 and Ctrl+F5 (screenshot), F11 and
// Alt+Enter (fullscreen) are the window's own and never reach the show.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "platform/windowed/input.h"

namespace sdl {

// Pure: looks only at the event.
windowed::InputAction mapEvent(const SDL_Event& event);

} // namespace sdl
