#include "platform/sdl/keys.h"

namespace sdl {
namespace {

using windowed::InputAction;

constexpr uint8_t ASCII_BACKSPACE = 8;
constexpr uint8_t ASCII_TAB = 9;
constexpr uint8_t ASCII_ENTER = 13;
constexpr uint8_t ASCII_ESCAPE = 27;
constexpr uint8_t ASCII_DELETE = 127;
constexpr uint8_t ASCII_NONE = 0; // what the BIOS gives for cursor and function keys

bool isModifier(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
    case SDLK_APPLICATION:
        return true;
    default:
        return false;
    }
}

// Keypad keys that type a character (which then arrives as text input).
bool keypadTypes(SDL_Keycode sym, uint16_t mod) {
    switch (sym) {
    case SDLK_KP_PLUS:
    case SDLK_KP_MINUS:
    case SDLK_KP_MULTIPLY:
    case SDLK_KP_DIVIDE:
        return true;
    case SDLK_KP_0:
    case SDLK_KP_1:
    case SDLK_KP_2:
    case SDLK_KP_3:
    case SDLK_KP_4:
    case SDLK_KP_5:
    case SDLK_KP_6:
    case SDLK_KP_7:
    case SDLK_KP_8:
    case SDLK_KP_9:
    case SDLK_KP_PERIOD:
        return (mod & KMOD_NUM) != 0; // without Num Lock they are cursor keys
    default:
        return false;
    }
}

InputAction keyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const uint16_t mod = key.keysym.mod;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;

    // The window's comforts; none reaches the show. A held key repeats: the
    // toggles and the screenshot fire once per press, the step repeats.
    InputAction comfort;
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        comfort.kind = InputAction::Kind::ToggleFullscreen;
    } else if (sym == SDLK_PAUSE) {
        comfort.kind = InputAction::Kind::Pause;
    } else if (sym == SDLK_F12 || (ctrl && sym == SDLK_F5)) {
        comfort.kind = InputAction::Kind::Screenshot;
    } else if (sym == SDLK_F10 || sym == SDLK_F9) {
        // While paused: forward (F10) or back (F9), a frame, with Shift a
        // second.
        const int frames =
            (mod & KMOD_SHIFT) != 0 ? InputAction::SECOND_FRAMES : InputAction::STEP_FRAMES;
        return InputAction::step(sym == SDLK_F10 ? frames : -frames);
    }
    if (comfort.kind != InputAction::Kind::None) {
        if (key.repeat) {
            comfort.kind = InputAction::Kind::None;
        }
        return comfort;
    }
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return InputAction::key(ASCII_ENTER);
    case SDLK_ESCAPE:
        return InputAction::key(ASCII_ESCAPE);
    case SDLK_BACKSPACE:
        return InputAction::key(ASCII_BACKSPACE);
    case SDLK_TAB:
        return InputAction::key(ASCII_TAB);
    case SDLK_DELETE:
        return InputAction::key(ASCII_DELETE);
    default:
        break;
    }
    if (isModifier(sym)) {
        return {}; // not a press: a modifier alone does not end a pause
    }
    if (ctrl && sym >= SDLK_a && sym <= SDLK_z) {
        return InputAction::key(static_cast<uint8_t>(sym - SDLK_a + 1));
    }
    // Printable keys arrive as text input, in the layout's character: the
    // press is marked here, its text follows.
    if ((sym >= 32 && sym < 127) || keypadTypes(sym, mod)) {
        InputAction press;
        press.press = true;
        return press;
    }
    return InputAction::key(ASCII_NONE);
}

InputAction textInput(const SDL_TextInputEvent& text) {
    InputAction action;
    action.kind = InputAction::Kind::Keys;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.text);
    for (int i = 0; i < SDL_TEXTINPUTEVENT_TEXT_SIZE && bytes[i] != 0; ++i) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            action.codes[action.count++] = b;
        } else if (b >= 0xC0) {
            // The first byte of a character outside ASCII: a key with no
            // ASCII code. Continuation bytes (80h-BFh) add nothing.
            action.codes[action.count++] = ASCII_NONE;
        }
    }
    if (action.count == 0) {
        action.kind = InputAction::Kind::None;
    }
    return action;
}

} // namespace

InputAction mapEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return keyDown(event.key);
    case SDL_TEXTINPUT:
        return textInput(event.text);
    case SDL_QUIT: {
        // Sent once per close request of the (only) window, and for SIGINT
        // and SIGTERM; the window's own SDL_WINDOWEVENT_CLOSE comes with it
        // and is not counted a second time.
        return InputAction::of(InputAction::Kind::Close);
    }
    default:
        return {};
    }
}

} // namespace sdl
