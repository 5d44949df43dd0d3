// What a browser key press types into the BIOS key queue: the same codes the
// desktop window gives. Printable characters by the character
// (KeyboardEvent.key, so the layout's character), Enter 13, Escape 27,
// Backspace 8, Tab 9, Delete 127, Ctrl+letter 1-26, 0 for a character outside
// ASCII and for keys that have no ASCII code (cursor and function keys), and
// nothing for a modifier alone or a key that only starts a composition.
#pragma once

#include <string_view>

namespace web {

constexpr int NO_KEY = -1;
// The desktop window's comforts, which never reach the show: Pause holds it
// (or lets it go on), F10 steps one frame forward while it is held, F9 one
// back (with Shift, 70 frames).
constexpr int PAUSE_KEY = -2;
constexpr int STEP_KEY = -3;
constexpr int STEP_BACK_KEY = -4;

// KeyboardEvent.key (UTF-8) and whether Ctrl was held: the code 0-255,
// PAUSE_KEY, STEP_KEY, STEP_BACK_KEY or NO_KEY.
int keyCode(std::string_view key, bool ctrl);

} // namespace web
