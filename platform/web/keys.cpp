#include "platform/web/keys.h"

namespace web {
namespace {

struct NamedKey {
    std::string_view name;
    int code;
};

// KeyboardEvent.key values with a code of their own, or none at all.
constexpr NamedKey NAMED_KEYS[] = {
    {"Pause", PAUSE_KEY}, {"F10", STEP_KEY},      {"F9", STEP_BACK_KEY},
    {"Enter", 13},        {"Escape", 27},         {"Backspace", 8},
    {"Tab", 9},           {"Delete", 127},        {"Shift", NO_KEY},
    {"Control", NO_KEY},  {"Alt", NO_KEY},        {"AltGraph", NO_KEY},
    {"Meta", NO_KEY},     {"OS", NO_KEY},         {"Super", NO_KEY},
    {"Hyper", NO_KEY},    {"Fn", NO_KEY},         {"FnLock", NO_KEY},
    {"CapsLock", NO_KEY}, {"NumLock", NO_KEY},    {"ScrollLock", NO_KEY},
    {"Symbol", NO_KEY},   {"SymbolLock", NO_KEY}, {"ContextMenu", NO_KEY},
    {"Dead", NO_KEY},     {"Process", NO_KEY},    {"Compose", NO_KEY},
};

// Bytes of the UTF-8 character that starts with `lead`, or 0 if none does.
size_t characterLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

} // namespace

int keyCode(std::string_view key, bool ctrl) {
    if (key.empty()) {
        return NO_KEY;
    }
    const auto lead = static_cast<unsigned char>(key[0]);
    if (characterLength(lead) == key.size()) {
        // One character: the key types it.
        if (lead >= 0x80) {
            return 0; // outside ASCII
        }
        if (ctrl && ((lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z'))) {
            return (lead | 0x20) - 'a' + 1;
        }
        return lead;
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.name == key) {
            return named.code;
        }
    }
    return 0; // cursor, function and other keys without an ASCII code
}

} // namespace web
