// The window's events as the show sees them: ASCII codes by the BIOS's rules,
// comforts that never reach the key queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/keys.h"

using sdl::mapEvent;
using windowed::InputAction;
using Kind = InputAction::Kind;

namespace {

// The scancode is looked up from the keycode so that the two agree. `mod` is the modifier state
// during the press; a modifier's own press carries its own bit too, as in the left Shift row of
// the table.
SDL_Event keyDown(SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event textInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // At most 31 bytes are copied, one short of SDL's 32-byte text field, which leaves a place for
    // the terminator. LongestTextInputFits uses all 31.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Sets the type alone, so it suits events that the mapping can decide by type. A window event
// needs its sub-type as well, which windowClose adds below.
SDL_Event ofType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One row: an event and what mapEvent must make of it. `codes` is empty for each kind but Keys,
// and a Keys row has at least one code, 0 where there is no ASCII code.
struct Case {
    const char* what;
    SDL_Event event;
    Kind kind;
    std::vector<uint8_t> codes;
};

// Takes just the first `count` codes, so whatever the buffer holds beyond them does not matter and
// a wrong count shows up as a different length.
std::vector<uint8_t> codesOf(const InputAction& a) {
    return std::vector<uint8_t>(a.codes, a.codes + a.count);
}

} // namespace

TEST(KeyMapping, TableOfEventsAndCodes) {
    // Closing the last window makes SDL send SDL_QUIT as well as this event. Only the quit may map
    // to Close: with both, one click would count as two closes, and a second close ends the show
    // at once instead of through the exit fade.
    SDL_Event windowClose = ofType(SDL_WINDOWEVENT);
    windowClose.window.event = SDL_WINDOWEVENT_CLOSE;
    // A copy of the Escape press with only the type changed: a mapping that looked at the key but
    // not at the type would answer 27.
    SDL_Event keyUp = keyDown(SDLK_ESCAPE);
    keyUp.type = SDL_KEYUP;

    // The rows also fix which rule wins where two could apply: Alt turns Enter from code 13 into
    // the fullscreen toggle, and Ctrl turns F5 from code 0 into a screenshot. A character outside
    // ASCII gives a single 0 however many UTF-8 bytes it has, two for e acute and three for the
    // euro sign. Repeats of a held key count for Enter, cursor up and F10, but not for F11, F12,
    // Pause or Alt+Enter, so holding one of those acts once.
    const Case cases[] = {
        // Printable characters come from text input, in the layout's character.
        {"text +", textInput("+"), Kind::Keys, {43}},
        {"text -", textInput("-"), Kind::Keys, {45}},
        {"text space", textInput(" "), Kind::Keys, {32}},
        {"text 2", textInput("2"), Kind::Keys, {50}},
        {"text =", textInput("="), Kind::Keys, {61}},
        {"text A", textInput("A"), Kind::Keys, {65}},
        {"text ~", textInput("~"), Kind::Keys, {126}},
        {"two characters at once", textInput("ab"), Kind::Keys, {97, 98}},
        {"e acute: no ASCII code", textInput("\xC3\xA9"), Kind::Keys, {0}},
        {"euro sign: no ASCII code", textInput("\xE2\x82\xAC"), Kind::Keys, {0}},
        {"empty text", textInput(""), Kind::None, {}},
        // ...so their key events add nothing (no double keys).
        {"key a", keyDown(SDLK_a), Kind::None, {}},
        {"key = (shifted: +)", keyDown(SDLK_EQUALS, KMOD_LSHIFT), Kind::None, {}},
        {"key space", keyDown(SDLK_SPACE), Kind::None, {}},
        {"key 2", keyDown(SDLK_2), Kind::None, {}},
        {"keypad +", keyDown(SDLK_KP_PLUS), Kind::None, {}},
        {"keypad -", keyDown(SDLK_KP_MINUS), Kind::None, {}},
        {"keypad 4 with Num Lock", keyDown(SDLK_KP_4, KMOD_NUM), Kind::None, {}},
        // Keys that type no character: from key events.
        {"Enter", keyDown(SDLK_RETURN), Kind::Keys, {13}},
        {"keypad Enter", keyDown(SDLK_KP_ENTER), Kind::Keys, {13}},
        {"Escape", keyDown(SDLK_ESCAPE), Kind::Keys, {27}},
        {"Backspace", keyDown(SDLK_BACKSPACE), Kind::Keys, {8}},
        {"Tab", keyDown(SDLK_TAB), Kind::Keys, {9}},
        {"Delete", keyDown(SDLK_DELETE), Kind::Keys, {127}},
        {"Ctrl+A", keyDown(SDLK_a, KMOD_LCTRL), Kind::Keys, {1}},
        {"Ctrl+C", keyDown(SDLK_c, KMOD_RCTRL), Kind::Keys, {3}},
        {"Ctrl+Z", keyDown(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT), Kind::Keys, {26}},
        {"Enter repeated", keyDown(SDLK_RETURN, KMOD_NONE, true), Kind::Keys, {13}},
        {"Escape with Num Lock", keyDown(SDLK_ESCAPE, KMOD_NUM), Kind::Keys, {27}},
        // No ASCII code: 0.
        {"cursor up", keyDown(SDLK_UP), Kind::Keys, {0}},
        {"cursor left", keyDown(SDLK_LEFT), Kind::Keys, {0}},
        {"F1", keyDown(SDLK_F1), Kind::Keys, {0}},
        {"F5", keyDown(SDLK_F5), Kind::Keys, {0}},
        {"Home", keyDown(SDLK_HOME), Kind::Keys, {0}},
        {"Page Down", keyDown(SDLK_PAGEDOWN), Kind::Keys, {0}},
        {"Insert", keyDown(SDLK_INSERT), Kind::Keys, {0}},
        {"keypad 4 without Num Lock", keyDown(SDLK_KP_4), Kind::Keys, {0}},
        {"cursor up repeated", keyDown(SDLK_UP, KMOD_NONE, true), Kind::Keys, {0}},
        // Modifiers alone: nothing.
        {"left Shift", keyDown(SDLK_LSHIFT, KMOD_LSHIFT), Kind::None, {}},
        {"right Ctrl", keyDown(SDLK_RCTRL, KMOD_RCTRL), Kind::None, {}},
        {"left Alt", keyDown(SDLK_LALT, KMOD_LALT), Kind::None, {}},
        {"AltGr", keyDown(SDLK_MODE, KMOD_MODE), Kind::None, {}},
        {"Super", keyDown(SDLK_LGUI, KMOD_LGUI), Kind::None, {}},
        {"Caps Lock", keyDown(SDLK_CAPSLOCK), Kind::None, {}},
        {"Num Lock", keyDown(SDLK_NUMLOCKCLEAR), Kind::None, {}},
        // Window comforts: never a key, once per press.
        {"F11", keyDown(SDLK_F11), Kind::ToggleFullscreen, {}},
        {"F11 held", keyDown(SDLK_F11, KMOD_NONE, true), Kind::None, {}},
        {"Alt+Enter", keyDown(SDLK_RETURN, KMOD_LALT), Kind::ToggleFullscreen, {}},
        {"right Alt+keypad Enter", keyDown(SDLK_KP_ENTER, KMOD_RALT), Kind::ToggleFullscreen, {}},
        {"Alt+Enter held", keyDown(SDLK_RETURN, KMOD_LALT, true), Kind::None, {}},
        {"Pause", keyDown(SDLK_PAUSE), Kind::Pause, {}},
        {"Pause held", keyDown(SDLK_PAUSE, KMOD_NONE, true), Kind::None, {}},
        {"F10: the step", keyDown(SDLK_F10), Kind::Step, {}},
        {"F10 held: a step per repeat", keyDown(SDLK_F10, KMOD_NONE, true), Kind::Step, {}},
        {"F12", keyDown(SDLK_F12), Kind::Screenshot, {}},
        {"Ctrl+F5", keyDown(SDLK_F5, KMOD_LCTRL), Kind::Screenshot, {}},
        {"F12 held", keyDown(SDLK_F12, KMOD_NONE, true), Kind::None, {}},
        {"quit (close button, SIGINT)", ofType(SDL_QUIT), Kind::Close, {}},
        {"window close (comes with quit)", windowClose, Kind::None, {}},
        // Everything else: nothing.
        {"key up", keyUp, Kind::None, {}},
        {"mouse button", ofType(SDL_MOUSEBUTTONDOWN), Kind::None, {}},
        {"mouse motion", ofType(SDL_MOUSEMOTION), Kind::None, {}},
    };
    for (const Case& c : cases) {
        const InputAction a = mapEvent(c.event);
        EXPECT_EQ(a.kind, c.kind) << c.what;
        // Compared for every kind, so a window comfort that also left a code behind would fail
        // here.
        EXPECT_EQ(codesOf(a), c.codes) << c.what;
    }
}

TEST(KeyMapping, APressIsMarkedOnceWhateverCarriesItsCode) {
    // The press that ends a pause is swallowed with the text it types, so
    // the key event marks the press and its text input does not.
    const struct {
        const char* what;
        SDL_Event event;
        // Independent of the kind: key a maps to Kind::None in the table above and is still a
        // press. A repeat counts as one too, a modifier alone does not.
        bool press;
    } cases[] = {
        {"key a", keyDown(SDLK_a), true},
        {"its text", textInput("a"), false},
        {"Escape", keyDown(SDLK_ESCAPE), true},
        {"cursor up repeated", keyDown(SDLK_UP, KMOD_NONE, true), true},
        {"keypad + (text follows)", keyDown(SDLK_KP_PLUS), true},
        {"left Shift alone", keyDown(SDLK_LSHIFT, KMOD_LSHIFT), false},
        {"key up", ofType(SDL_KEYUP), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapEvent(c.event).press, c.press) << c.what;
    }
}

TEST(KeyMapping, EveryCtrlLetterIsItsControlCode) {
    // SDL's letter keycodes are the lowercase ASCII codes and run without gaps, so the expected
    // code is the letter's place in the alphabet: for c, 99 - 97 + 1 = 3.
    for (SDL_Keycode sym = SDLK_a; sym <= SDLK_z; ++sym) {
        const InputAction a = mapEvent(keyDown(sym, KMOD_LCTRL));
        ASSERT_EQ(a.kind, Kind::Keys);
        ASSERT_EQ(a.count, 1);
        EXPECT_EQ(a.codes[0], sym - SDLK_a + 1);
    }
}

TEST(KeyMapping, EveryPrintableCharacterOfTextInputIsItsCode) {
    // Stops at 126, because 127 is Delete, which types no character and gets its code from the key
    // event instead.
    for (int c = 32; c < 127; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        const InputAction a = mapEvent(textInput(text));
        ASSERT_EQ(a.count, 1) << c;
        EXPECT_EQ(a.codes[0], c);
    }
}

TEST(KeyMapping, LongestTextInputFits) {
    // One event carries at most 31 characters, and each plain one becomes a code of its own, so an
    // action needs room for 31. Reading the last code shows that the end was not cut off.
    const std::string text(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, '+');
    const InputAction a = mapEvent(textInput(text.c_str()));
    ASSERT_EQ(a.count, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    EXPECT_EQ(a.codes[a.count - 1], 43);
}

TEST(KeyMapping, TheStepKeysGoForwardAndBackAFrameOrWithShiftASecond) {
    const struct {
        const char* what;
        SDL_Event event;
        // Signed: a negative number steps back. 70 frames are about a second at the show's retrace
        // rate of roughly 70 Hz.
        int frames;
    } cases[] = {
        {"F10", keyDown(SDLK_F10), 1},
        {"Shift+F10", keyDown(SDLK_F10, KMOD_LSHIFT), 70},
        {"F9", keyDown(SDLK_F9), -1},
        {"right Shift+F9", keyDown(SDLK_F9, KMOD_RSHIFT), -70},
        {"F9 held: a step per repeat", keyDown(SDLK_F9, KMOD_NONE, true), -1},
    };
    for (const auto& c : cases) {
        const InputAction a = mapEvent(c.event);
        EXPECT_EQ(a.kind, Kind::Step) << c.what;
        EXPECT_EQ(a.frames, c.frames) << c.what;
        // Stepping is done while paused: with the press mark set, the first F10 would end the very
        // pause it works in.
        EXPECT_FALSE(a.press) << c.what << ": a step ends no pause";
    }
}
