// What a Win32 keyboard or close message means to the show: ASCII codes for
// the BIOS key queue, or a window comfort that never reaches the show. The
// same codes as the Linux window (platform/sdl/keys.h): printable characters
// from WM_CHAR in the layout's character (so "+" on any layout and on the
// keypad is 43), Enter 13, Escape 27, Backspace 8, Tab 9 and Ctrl+letter 1-26
// from WM_CHAR too; Delete 127 and 0 for keys with no ASCII code (cursor and
// function keys) from WM_KEYDOWN; nothing for a modifier alone. Held keys
// repeat, a code per repeat. The window's own keys, as in the Linux window:
// Alt+Enter and F11 toggle fullscreen, Pause holds the show, F10 and F9 step
// it forward and back (with Shift by 70 frames),
// F12 and Ctrl+F5 ask for a screenshot (the toggles and the screenshot once a
// press, the step repeats). A key-down is the start of a press (marked
// `press`); the WM_CHAR it brings belongs to the same press.
//
// Pure and free of windows.h (the message and key numbers are Windows' own,
// checked against its headers where the window is built), so that the host's
// tests can drive it.
#pragma once

#include <cstdint>

#include "platform/windowed/input.h"

namespace win32 {

constexpr uint32_t MSG_CLOSE = 0x0010;      // WM_CLOSE
constexpr uint32_t MSG_KEYDOWN = 0x0100;    // WM_KEYDOWN
constexpr uint32_t MSG_CHAR = 0x0102;       // WM_CHAR
constexpr uint32_t MSG_SYSKEYDOWN = 0x0104; // WM_SYSKEYDOWN
constexpr uint32_t MSG_SYSCHAR = 0x0106;    // WM_SYSCHAR

constexpr uint32_t KEY_RETURN = 0x0D; // VK_RETURN
constexpr uint32_t KEY_PAUSE = 0x13;  // VK_PAUSE
constexpr uint32_t KEY_DELETE = 0x2E; // VK_DELETE
constexpr uint32_t KEY_F4 = 0x73;     // VK_F4
constexpr uint32_t KEY_F5 = 0x74;     // VK_F5
constexpr uint32_t KEY_F9 = 0x78;     // VK_F9
constexpr uint32_t KEY_F10 = 0x79;    // VK_F10
constexpr uint32_t KEY_F11 = 0x7A;    // VK_F11
constexpr uint32_t KEY_F12 = 0x7B;    // VK_F12

// lParam of a key message: bit 29 Alt held, bit 30 the key was down already
// (a repeat).
constexpr uint32_t KEY_ALT_BIT = 1u << 29;
constexpr uint32_t KEY_REPEAT_BIT = 1u << 30;

// What the keyboard says beside a key-down message.
struct KeyContext {
    bool typesCharacter = false; // a WM_CHAR follows (MapVirtualKey's answer)
    bool ctrl = false;           // Ctrl is held (GetKeyState)
    bool shift = false;          // Shift is held (GetKeyState)
};

// One window message.
windowed::InputAction mapMessage(uint32_t message, uint64_t wParam, uint64_t lParam,
                                 KeyContext context = {});

} // namespace win32
