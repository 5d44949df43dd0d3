// intro.exe's key mapping: Win32 keyboard and close messages to BIOS codes
// and window comforts, the same codes as the Linux window gives, each key-down
// marked as the start of a press.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/keys.h"

using win32::mapMessage;
using windowed::InputAction;

namespace {

// Bits of lParam; a held Alt+Enter carries both, joined with OR.
constexpr uint64_t ALT = win32::KEY_ALT_BIT;
constexpr uint64_t REPEAT = win32::KEY_REPEAT_BIT;

// Turns an action's codes into a vector that EXPECT_EQ can compare and print. Any kind but Keys
// gives an empty list, so rows for those kinds expect {} and the action's count is not read.
std::vector<int> codes(const InputAction& action) {
    if (action.kind != InputAction::Kind::Keys) {
        return {};
    }
    // The two pointers select the vector's range constructor: the first count elements are copied,
    // so a count of 1 gives a one-code list.
    return {action.codes, action.codes + action.count};
}

constexpr uint32_t CHAR = win32::MSG_CHAR;
constexpr uint32_t SYSCHAR = win32::MSG_SYSCHAR;
constexpr uint32_t KEYDOWN = win32::MSG_KEYDOWN;
constexpr uint32_t SYSKEYDOWN = win32::MSG_SYSKEYDOWN;
constexpr uint32_t CLOSE = win32::MSG_CLOSE;
constexpr bool TYPES = true; // the key-down brings a WM_CHAR
constexpr bool CTRL = true;
constexpr bool PRESS = true; // the action starts a key press

// One message with its key context, and the action it must give. The first half is fed to
// mapMessage; kind, codes and press are compared with the result.
struct Case {
    const char* what;
    uint32_t message;
    uint64_t wParam;
    uint64_t lParam;
    // Says that a character message will follow the key-down. The key-down then gives no code of
    // its own, or the key would count twice: 'A' gives None here and its code comes with WM_CHAR.
    bool typesCharacter;
    bool ctrl;
    InputAction::Kind kind;
    std::vector<int> codes;
    // Independent of kind: a key-down that leaves its code to WM_CHAR still expects true, while
    // the character rows expect false, so one stroke starts one press.
    bool press;
};

} // namespace

TEST(Win32Keys, MessagesGiveTheLinuxWindowsCodes) {
    using K = InputAction::Kind;
    // Character messages and key-downs are mapped by different rules. As a character, 10 becomes
    // 13 and 127 becomes 8, while the Delete key-down 0x2E gives 127. A surrogate pair counts as
    // one key: 0xD83D gives 0 and 0xDE00 gives nothing. Holding a key repeats F10 and the cursor
    // keys, but Pause, F11 and Alt+Enter act on the first key-down and ignore those with the
    // repeat bit.
    const Case cases[] = {
        {"a printable character", CHAR, '+', 0, false, false, K::Keys, {43}, false},
        {"a repeated character", CHAR, 'a', REPEAT, false, false, K::Keys, {97}, false},
        {"Enter", CHAR, 13, 0, false, false, K::Keys, {13}, false},
        {"Ctrl+Enter's line feed", CHAR, 10, 0, false, false, K::Keys, {13}, false},
        {"Escape", CHAR, 27, 0, false, false, K::Keys, {27}, false},
        {"Backspace", CHAR, 8, 0, false, false, K::Keys, {8}, false},
        {"Ctrl+Backspace's delete", CHAR, 127, 0, false, false, K::Keys, {8}, false},
        {"Tab", CHAR, 9, 0, false, false, K::Keys, {9}, false},
        {"Ctrl+C", CHAR, 3, 0, false, false, K::Keys, {3}, false},
        {"a character outside ASCII", CHAR, 0xE9, 0, false, false, K::Keys, {0}, false},
        {"the first half of a pair", CHAR, 0xD83D, 0, false, false, K::Keys, {0}, false},
        {"the second half of a pair", CHAR, 0xDE00, 0, false, false, K::None, {}, false},
        {"Alt+letter", SYSCHAR, 'x', ALT, false, false, K::Keys, {120}, false},
        {"Alt+Enter's character", SYSCHAR, 13, ALT, false, false, K::None, {}, false},
        {"a key that types (its WM_CHAR counts)",
         KEYDOWN,
         'A',
         0,
         TYPES,
         false,
         K::None,
         {},
         PRESS},
        {"Enter's key-down", KEYDOWN, 0x0D, 0, TYPES, false, K::None, {}, PRESS},
        {"a cursor key", KEYDOWN, 0x25, 0, false, false, K::Keys, {0}, PRESS},
        {"a held cursor key repeats", KEYDOWN, 0x25, REPEAT, false, false, K::Keys, {0}, PRESS},
        {"a function key", KEYDOWN, 0x70, 0, false, false, K::Keys, {0}, PRESS},
        {"F10 steps", SYSKEYDOWN, 0x79, 0, false, false, K::Step, {}, false},
        {"a held F10 steps on", SYSKEYDOWN, 0x79, REPEAT, false, false, K::Step, {}, false},
        {"Pause", KEYDOWN, 0x13, 0, false, false, K::Pause, {}, false},
        {"a held Pause once", KEYDOWN, 0x13, REPEAT, false, false, K::None, {}, false},
        {"F12", KEYDOWN, 0x7B, 0, false, false, K::Screenshot, {}, false},
        {"Ctrl+F5", KEYDOWN, 0x74, 0, false, CTRL, K::Screenshot, {}, false},
        {"F5 alone", KEYDOWN, 0x74, 0, false, false, K::Keys, {0}, PRESS},
        {"Delete", KEYDOWN, 0x2E, 0, false, false, K::Keys, {127}, PRESS},
        {"keypad plus (its WM_CHAR counts)", KEYDOWN, 0x6B, 0, false, false, K::None, {}, PRESS},
        {"keypad 5 with Num Lock", KEYDOWN, 0x65, 0, false, false, K::None, {}, PRESS},
        {"keypad 5 without Num Lock", KEYDOWN, 0x0C, 0, false, false, K::Keys, {0}, PRESS},
        {"Shift alone", KEYDOWN, 0x10, 0, false, false, K::None, {}, false},
        {"Ctrl alone", KEYDOWN, 0x11, 0, false, false, K::None, {}, false},
        {"Alt alone", SYSKEYDOWN, 0x12, ALT, false, false, K::None, {}, false},
        {"Caps Lock", KEYDOWN, 0x14, 0, false, false, K::None, {}, false},
        {"the Windows key", KEYDOWN, 0x5B, 0, false, false, K::None, {}, false},
        {"F11", KEYDOWN, 0x7A, 0, false, false, K::ToggleFullscreen, {}, false},
        {"a held F11 toggles once", KEYDOWN, 0x7A, REPEAT, false, false, K::None, {}, false},
        {"Alt+Enter", SYSKEYDOWN, 0x0D, ALT, TYPES, false, K::ToggleFullscreen, {}, false},
        {"held Alt+Enter", SYSKEYDOWN, 0x0D, ALT | REPEAT, TYPES, false, K::None, {}, false},
        {"Alt+F4 is left to the system", SYSKEYDOWN, 0x73, ALT, false, false, K::None, {}, false},
        {"a close request", CLOSE, 0, 0, false, false, K::Close, {}, false},
        {"a key-up", 0x0101, 'A', 0, false, false, K::None, {}, false},
    };
    for (const Case& c : cases) {
        // A new context for each row keeps one row's Ctrl or typing flag out of the next; shift
        // keeps its default in this test.
        win32::KeyContext context;
        context.typesCharacter = c.typesCharacter;
        context.ctrl = c.ctrl;
        const InputAction action = mapMessage(c.message, c.wParam, c.lParam, context);
        EXPECT_EQ(action.kind, c.kind) << c.what;
        EXPECT_EQ(codes(action), c.codes) << c.what;
        EXPECT_EQ(action.press, c.press) << c.what;
    }
}

// The size of a step depends on Shift and its sign on the key: F9 gives -1 and Shift+F9 gives -70.
// The repeat bit changes nothing, so holding the key keeps stepping.
TEST(Win32Keys, TheStepKeysGoForwardAndBackAFrameOrWithShiftASecond) {
    const struct {
        const char* what;
        // F10 arrives as a system key-down even without Alt, so its lParam is 0 here; F9 arrives
        // as an ordinary one.
        uint32_t message;
        uint64_t wParam;
        uint64_t lParam;
        bool shift;
        int frames;
    } cases[] = {
        {"F10 (a system key)", SYSKEYDOWN, 0x79, 0, false, 1},
        {"Shift+F10", SYSKEYDOWN, 0x79, 0, true, 70},
        {"F9", KEYDOWN, 0x78, 0, false, -1},
        {"Shift+F9", KEYDOWN, 0x78, 0, true, -70},
        {"a held F9 steps on", KEYDOWN, 0x78, REPEAT, false, -1},
    };
    for (const auto& c : cases) {
        win32::KeyContext context;
        context.shift = c.shift;
        const InputAction action = mapMessage(c.message, c.wParam, c.lParam, context);
        EXPECT_EQ(action.kind, InputAction::Kind::Step) << c.what;
        EXPECT_EQ(action.frames, c.frames) << c.what;
        EXPECT_FALSE(action.press) << c.what << ": a step ends no pause";
    }
}
