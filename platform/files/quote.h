// A name or value as messages quote it: 'NAME'. What the user typed or a file
// held is shown so that it cannot act on the terminal or flood it: control
// bytes (ESC, BEL, NUL, a newline ...) as \xNN, and anything longer than
// QUOTED_BYTES cut there, with its length said.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

constexpr size_t QUOTED_BYTES = 200;

inline std::string inQuotes(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out = "'";
    for (const char c : text.substr(0, QUOTED_BYTES)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += HEX[u >> 4];
            out += HEX[u & 15];
        } else {
            out += c;
        }
    }
    out += "'";
    if (text.size() > QUOTED_BYTES) {
        out += " (cut; " + std::to_string(text.size()) + " bytes in all)";
    }
    return out;
}

} // namespace files
