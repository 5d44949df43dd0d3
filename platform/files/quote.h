// A name or value as messages quote it: 'NAME'. What the user typed or a file
// held is shown so that it cannot act on the terminal or flood it: control
// bytes (ESC, BEL, NUL, a newline ...) as \xNN, the C1 controls (U+0080 to
// U+009F, "\xC2\x9B" for the CSI) too, and any byte that is not part of a
// valid UTF-8 character (a lone 0x9B is a CSI to an 8-bit terminal); anything
// longer than QUOTED_BYTES cut there, with its length said.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

constexpr size_t QUOTED_BYTES = 200;

// The length of the valid UTF-8 character at text[at] (2 to 4 bytes; 0 for
// none: a stray byte, a cut one, an overlong form, a surrogate).
inline size_t utf8CharacterAt(std::string_view text, size_t at) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
    if (n == 0 || at + n > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return n;
}

inline std::string inQuotes(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const std::string_view shown = text.substr(0, QUOTED_BYTES);
    std::string out = "'";
    const auto escape = [&out](unsigned char u) {
        out += "\\x";
        out += HEX[u >> 4];
        out += HEX[u & 15];
    };
    for (size_t i = 0; i < shown.size();) {
        const auto u = static_cast<unsigned char>(shown[i]);
        if (u < 0x80) {
            if (u < 0x20 || u == 0x7F) {
                escape(u);
            } else {
                out += shown[i];
            }
            ++i;
            continue;
        }
        const size_t n = utf8CharacterAt(shown, i);
        if (n == 0) {
            escape(u);
            ++i;
        } else if (n == 2 && u == 0xC2 && static_cast<unsigned char>(shown[i + 1]) < 0xA0) {
            escape(u); // a C1 control
            escape(static_cast<unsigned char>(shown[i + 1]));
            i += 2;
        } else {
            out += shown.substr(i, n);
            i += n;
        }
    }
    out += "'";
    if (text.size() > QUOTED_BYTES) {
        out += " (cut; " + std::to_string(text.size()) + " bytes in all)";
    }
    return out;
}

} // namespace files
