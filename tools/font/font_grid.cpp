/*
 * Turns the font's text grid into glyph arrays and back again. Reading loads the whole file and
 * hands its text to the parser, which goes line by line, switching between looking for a glyph
 * heading and collecting that glyph's pixel rows. Parsing stops at the first bad line with a
 * message that gives its place, and the font then keeps whatever was stored up to that point.
 * Writing produces text that the parser accepts, provided the font holds the full set of glyphs
 * with pixels 0-7.
 */
#include "tools/font/font_grid.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/files/output_file_posix.h"
#include "platform/files/read_file.h"

namespace fontgrid {
namespace {

// A line of the grid as a message can show it: control bytes (a NUL would
// cut the message short) and bytes above 126 as \xNN; a long line cut after
// its first 60 bytes, with its length said.
std::string shown(const std::string& text) {
    constexpr size_t SHOWN = 60;
    std::string out;
    for (const char c : text.substr(0, SHOWN)) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as FFFFFFE9;
        // unsigned, it gives \xE9.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", u);
            out += code;
        } else {
            out += c;
        }
    }
    if (text.size() > SHOWN) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

} // namespace

bool read(const std::string& path, Font& font, std::string& error) {
    std::string text;
    // A grid is about 25 KB; far more is not a grid.
    if (!files::readWholeFile(path, 1u << 20, text, error)) {
        return false;
    }
    return parse(text, path, font, error);
}

bool parse(const std::string& text, const std::string& path, Font& font, std::string& error) {
    std::istringstream in(text);
    font.glyphs.clear();
    font.lines.clear();
    std::string line;
    int lineNumber = 0;
    int row = HEIGHT; // rows still expected for the current glyph: none yet
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // A grid saved with CRLF line ends would otherwise have 16 characters in each pixel row
        // and fail the width check.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // This test comes before the one for comments, so inside a glyph even an empty line or one
        // starting with '#' counts as a pixel row and is refused. That keeps row r of a glyph
        // exactly 1 + r lines below its heading.
        if (row < HEIGHT) {
            if (static_cast<int>(line.size()) != WIDTH) {
                return fail("glyph row " + std::to_string(row) + " has " +
                            std::to_string(line.size()) + " pixels, expected " +
                            std::to_string(WIDTH));
            }
            for (int c = 0; c < WIDTH; ++c) {
                const char ch = line[c];
                uint8_t v;
                if (ch == '.' || ch == '0') {
                    v = 0;
                } else if (ch >= '1' && ch <= '7') {
                    v = static_cast<uint8_t>(ch - '0');
                } else {
                    return fail("pixel '" + shown(std::string(1, ch)) + "' in column " +
                                std::to_string(c) + ": only '.', '0' and '1'-'7' are allowed");
                }
                font.glyphs.back()[row * WIDTH + c] = v;
            }
            ++row;
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        std::string number; // the code as written: a message quotes it whole
        // Only the first two words are looked at, so the "# 'A'" that write() puts after the code
        // is ignored.
        words >> keyword >> number;
        if (keyword != "glyph" || number.empty() ||
            number.find_first_not_of("0123456789") != std::string::npos) {
            return fail("expected \"glyph <code>\", found \"" + shown(line) + "\"");
        }
        // The glyphs stored so far give the next code: after 5 glyphs it is 32 + 5 = 37. Gaps,
        // repeats and swapped glyphs all fail here.
        const int expected = FIRST_CODE + static_cast<int>(font.glyphs.size());
        // Compared as text, so that no number is too large to be named.
        const std::string value =
            number.substr(std::min(number.find_first_not_of('0'), number.size() - 1));
        if (value != std::to_string(expected)) {
            return fail("glyph " + shown(number) + " out of order, expected " +
                        std::to_string(expected));
        }
        // Reached only by a heading for code 94 after a full set; any other code there has already
        // failed as out of order.
        if (static_cast<int>(font.glyphs.size()) == COUNT) {
            return fail("more than " + std::to_string(COUNT) + " glyphs");
        }
        font.glyphs.emplace_back();
        font.glyphs.back().fill(0);
        font.lines.push_back(lineNumber);
        row = 0;
    }
    // The input ran out with rows still due; the message points to the line after the last one,
    // where the next row belonged.
    if (row < HEIGHT) {
        ++lineNumber;
        return fail("file ends inside a glyph, at its row " + std::to_string(row));
    }
    if (static_cast<int>(font.glyphs.size()) != COUNT) {
        error = path + ": " + std::to_string(font.glyphs.size()) + " glyphs, expected " +
                std::to_string(COUNT);
        return false;
    }
    return true;
}

bool write(const std::string& path, const Font& font, const std::vector<std::string>& header,
           std::string& error) {
    std::ostringstream out;
    for (const auto& h : header) {
        out << '#' << (h.empty() ? "" : " ") << h << '\n';
    }
    for (size_t g = 0; g < font.glyphs.size(); ++g) {
        const int code = FIRST_CODE + static_cast<int>(g);
        // The leading newline leaves an empty line between glyphs, which the parser skips because
        // the previous glyph is complete by then.
        out << '\n' << "glyph " << code << "  # '" << static_cast<char>(code) << "'\n";
        for (int r = 0; r < HEIGHT; ++r) {
            for (int c = 0; c < WIDTH; ++c) {
                const uint8_t v = font.glyphs[g][r * WIDTH + c];
                // The cast keeps the whole expression a char; as an int, a pixel of 1 would be
                // printed as 49. A '0' read from a grid comes back as '.'.
                out << (v == 0 ? '.' : static_cast<char>('0' + v));
            }
            out << '\n';
        }
    }
    return files::writeWholeFile(path, out.str(), error);
}

} // namespace fontgrid
