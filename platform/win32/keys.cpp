#include "platform/win32/keys.h"

namespace win32 {
namespace {

constexpr uint8_t ASCII_DELETE = 127;
constexpr uint8_t ASCII_NONE = 0; // what the BIOS gives for cursor and function keys
constexpr uint8_t ASCII_ENTER = 13;
constexpr uint8_t ASCII_BACKSPACE = 8;

using windowed::InputAction;

bool isModifier(uint64_t vk) {
    switch (vk) {
    case 0x10: // VK_SHIFT
    case 0x11: // VK_CONTROL
    case 0x12: // VK_MENU (Alt)
    case 0x14: // VK_CAPITAL
    case 0x5B: // VK_LWIN
    case 0x5C: // VK_RWIN
    case 0x5D: // VK_APPS
    case 0x90: // VK_NUMLOCK
    case 0x91: // VK_SCROLL
    case 0xA0: // VK_LSHIFT
    case 0xA1: // VK_RSHIFT
    case 0xA2: // VK_LCONTROL
    case 0xA3: // VK_RCONTROL
    case 0xA4: // VK_LMENU
    case 0xA5: // VK_RMENU
        return true;
    default:
        return false;
    }
}

// The keypad's digits and operators (VK_NUMPAD0 to VK_DIVIDE): with Num Lock
// on they type a character, which then arrives as WM_CHAR. Without Num Lock
// the digits come as cursor keys instead.
bool keypadTypes(uint64_t vk) {
    return vk >= 0x60 && vk <= 0x6F;
}

InputAction pressed(InputAction action) {
    action.press = true;
    return action;
}

// A character of WM_CHAR: the key-down before it started the press.
InputAction typed(uint8_t code) {
    InputAction action = InputAction::key(code);
    action.press = false;
    return action;
}

InputAction keyDown(uint64_t vk, uint64_t lParam, KeyContext context) {
    const bool alt = (lParam & KEY_ALT_BIT) != 0;
    const bool repeat = (lParam & KEY_REPEAT_BIT) != 0;
    // The window's comforts; none reaches the show.
    InputAction comfort;
    if (vk == KEY_F11 || (alt && vk == KEY_RETURN)) {
        comfort.kind = InputAction::Kind::ToggleFullscreen;
    } else if (vk == KEY_PAUSE) {
        comfort.kind = InputAction::Kind::Pause;
    } else if (vk == KEY_F12 || (context.ctrl && vk == KEY_F5)) {
        comfort.kind = InputAction::Kind::Screenshot;
    } else if (vk == KEY_F10 || vk == KEY_F9) {
        const int frames = context.shift ? InputAction::SECOND_FRAMES : InputAction::STEP_FRAMES;
        return InputAction::step(vk == KEY_F10 ? frames : -frames);
    }
    if (comfort.kind != InputAction::Kind::None) {
        return repeat ? InputAction{} : comfort;
    }
    if (alt && vk == KEY_F4) {
        return {}; // the system turns it into a close request
    }
    if (vk == KEY_DELETE) {
        return pressed(InputAction::key(ASCII_DELETE));
    }
    if (isModifier(vk)) {
        return {}; // not a press: a modifier alone does not end a pause
    }
    if (context.typesCharacter || keypadTypes(vk)) {
        return pressed({}); // the press; its character follows as WM_CHAR
    }
    return pressed(InputAction::key(ASCII_NONE));
}

InputAction character(uint64_t unit) {
    // Ctrl+Enter types a line feed and Ctrl+Backspace a delete; the BIOS
    // gives Enter and Backspace whatever the modifiers, as the Linux window.
    if (unit == 10) {
        return typed(ASCII_ENTER);
    }
    if (unit == ASCII_DELETE) {
        return typed(ASCII_BACKSPACE);
    }
    if (unit < 0x80) {
        return typed(static_cast<uint8_t>(unit));
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return {}; // the second half of a character outside the BMP
    }
    return typed(ASCII_NONE); // a character outside ASCII: a key with no ASCII code
}

} // namespace

InputAction mapMessage(uint32_t message, uint64_t wParam, uint64_t lParam, KeyContext context) {
    switch (message) {
    case MSG_KEYDOWN:
    case MSG_SYSKEYDOWN:
        return keyDown(wParam, lParam, context);
    case MSG_CHAR:
        return character(wParam);
    case MSG_SYSCHAR:
        // Alt+Enter's character: the fullscreen toggle took the key.
        return wParam == ASCII_ENTER ? InputAction{} : character(wParam);
    case MSG_CLOSE:
        return InputAction::of(InputAction::Kind::Close);
    default:
        return {};
    }
}

} // namespace win32
