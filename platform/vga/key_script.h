// The key script every front end of the software VGA machine accepts
// (intro-capture --keys, intro --keys): "R:K,R:K,...", the key with ASCII code
// K typed right after frame R (0: before the show starts). Parsed without side
// effects so that it can be tested and fuzzed on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vga {

// The key with ASCII code `ascii` is typed right after frame `afterFrame` is
// taken; afterFrame 0 types it before the show starts.
struct KeyPress {
    uint64_t afterFrame;
    uint8_t ascii;
    bool operator==(const KeyPress&) const = default;
};

// Parses a key script "R:K,R:K,...". R is a decimal frame number (at most
// 2^64 - 1); K is a decimal code 0-255 or one character between single quotes
// ('+', ',' and ''' included). The empty script types nothing. Appends the
// keys to `keys` in the order given; on a fault returns false, leaves `keys`
// as it was and puts a message naming the fault and its position ("at
// character N: ...") in `error`.
bool parseKeyScript(std::string_view script, std::vector<KeyPress>& keys, std::string& error);

// The same script as written in a file: keys may also be separated by
// whitespace (spaces, tabs, line breaks) instead of or around the commas, and
// whitespace may lead and trail. Faults are placed as "at line L, column C".
bool parseKeyScriptText(std::string_view text, std::vector<KeyPress>& keys, std::string& error);

// The value of a --keys option: a script, or "@FILE" for the script in the
// file FILE (read with parseKeyScriptText, at most KEY_SCRIPT_FILE_LIMIT
// bytes). Messages name the file.
bool readKeysArgument(std::string_view argument, std::vector<KeyPress>& keys, std::string& error);

constexpr size_t KEY_SCRIPT_FILE_LIMIT = 16u << 20;

// A decimal number without sign or spaces, at most `max`: the numbers of the
// command lines.
bool parseDecimal(std::string_view text, uint64_t max, uint64_t& value);

} // namespace vga
