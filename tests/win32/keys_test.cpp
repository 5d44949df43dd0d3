// intro.exe's key mapping: Win32 keyboard and close messages to BIOS codes
// and window comforts, the same codes as the Linux window gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/keys.h"

using desktop::InputAction;
using win32::mapMessage;

namespace {

constexpr uint64_t ALT = win32::KEY_ALT_BIT;
constexpr uint64_t REPEAT = win32::KEY_REPEAT_BIT;

std::vector<int> codes(const InputAction& action) {
    if (action.kind != InputAction::Kind::Keys) {
        return {};
    }
    return {action.codes, action.codes + action.count};
}

struct Case {
    const char* what;
    uint32_t message;
    uint64_t wParam;
    uint64_t lParam;
    bool typesCharacter;
    InputAction::Kind kind;
    std::vector<int> codes;
};

} // namespace

TEST(Win32Keys, MessagesGiveTheLinuxWindowsCodes) {
    using K = InputAction::Kind;
    const Case cases[] = {
        {"a printable character", win32::MSG_CHAR, '+', 0, false, K::Keys, {43}},
        {"a repeated character", win32::MSG_CHAR, 'a', REPEAT, false, K::Keys, {97}},
        {"Enter", win32::MSG_CHAR, 13, 0, false, K::Keys, {13}},
        {"Ctrl+Enter's line feed", win32::MSG_CHAR, 10, 0, false, K::Keys, {13}},
        {"Escape", win32::MSG_CHAR, 27, 0, false, K::Keys, {27}},
        {"Backspace", win32::MSG_CHAR, 8, 0, false, K::Keys, {8}},
        {"Ctrl+Backspace's delete", win32::MSG_CHAR, 127, 0, false, K::Keys, {8}},
        {"Tab", win32::MSG_CHAR, 9, 0, false, K::Keys, {9}},
        {"Ctrl+C", win32::MSG_CHAR, 3, 0, false, K::Keys, {3}},
        {"a character outside ASCII", win32::MSG_CHAR, 0xE9, 0, false, K::Keys, {0}},
        {"the first half of a pair", win32::MSG_CHAR, 0xD83D, 0, false, K::Keys, {0}},
        {"the second half of a pair", win32::MSG_CHAR, 0xDE00, 0, false, K::None, {}},
        {"Alt+letter", win32::MSG_SYSCHAR, 'x', ALT, false, K::Keys, {120}},
        {"Alt+Enter's character", win32::MSG_SYSCHAR, 13, ALT, false, K::None, {}},
        {"a key that types: its WM_CHAR counts", win32::MSG_KEYDOWN, 'A', 0, true, K::None, {}},
        {"Enter's key-down", win32::MSG_KEYDOWN, 0x0D, 0, true, K::None, {}},
        {"a cursor key", win32::MSG_KEYDOWN, 0x25, 0, false, K::Keys, {0}},
        {"a held cursor key repeats", win32::MSG_KEYDOWN, 0x25, REPEAT, false, K::Keys, {0}},
        {"a function key", win32::MSG_KEYDOWN, 0x70, 0, false, K::Keys, {0}},
        {"F10 (a system key)", win32::MSG_SYSKEYDOWN, 0x79, 0, false, K::Keys, {0}},
        {"Delete", win32::MSG_KEYDOWN, 0x2E, 0, false, K::Keys, {127}},
        {"keypad plus (its WM_CHAR counts)", win32::MSG_KEYDOWN, 0x6B, 0, false, K::None, {}},
        {"keypad 5 with Num Lock", win32::MSG_KEYDOWN, 0x65, 0, false, K::None, {}},
        {"keypad 5 without Num Lock", win32::MSG_KEYDOWN, 0x0C, 0, false, K::Keys, {0}},
        {"Shift alone", win32::MSG_KEYDOWN, 0x10, 0, false, K::None, {}},
        {"Ctrl alone", win32::MSG_KEYDOWN, 0x11, 0, false, K::None, {}},
        {"Alt alone", win32::MSG_SYSKEYDOWN, 0x12, ALT, false, K::None, {}},
        {"Caps Lock", win32::MSG_KEYDOWN, 0x14, 0, false, K::None, {}},
        {"the Windows key", win32::MSG_KEYDOWN, 0x5B, 0, false, K::None, {}},
        {"F11", win32::MSG_KEYDOWN, 0x7A, 0, false, K::ToggleFullscreen, {}},
        {"a held F11 toggles once", win32::MSG_KEYDOWN, 0x7A, REPEAT, false, K::None, {}},
        {"Alt+Enter", win32::MSG_SYSKEYDOWN, 0x0D, ALT, true, K::ToggleFullscreen, {}},
        {"a held Alt+Enter toggles once",
         win32::MSG_SYSKEYDOWN,
         0x0D,
         ALT | REPEAT,
         true,
         K::None,
         {}},
        {"Alt+F4 is left to the system", win32::MSG_SYSKEYDOWN, 0x73, ALT, false, K::None, {}},
        {"a close request", win32::MSG_CLOSE, 0, 0, false, K::Close, {}},
        {"a key-up", 0x0101, 'A', 0, false, K::None, {}},
    };
    for (const Case& c : cases) {
        const InputAction action = mapMessage(c.message, c.wParam, c.lParam, c.typesCharacter);
        EXPECT_EQ(action.kind, c.kind) << c.what;
        EXPECT_EQ(codes(action), c.codes) << c.what;
    }
}
