// The font's editable source, src/resources/data/font.txt: one block per
// glyph, in code order 32-93, each a "glyph <code>" line and 19 lines of 15
// pixels ('.' or '0' transparent, '1' lightest to '7' darkest). Lines that
// begin with '#' and empty lines are comments. Shared by the packer and the
// shape tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fontgrid {

constexpr int WIDTH = 15;
constexpr int HEIGHT = 19;
constexpr int COUNT = 62;
constexpr int FIRST_CODE = 32;

using Glyph = std::array<uint8_t, WIDTH * HEIGHT>;

struct Font {
    std::vector<Glyph> glyphs; // COUNT of them after a successful read
    std::vector<int> lines;    // each glyph's "glyph <code>" line (its row r at lines + 1 + r)
};

// Reads a grid. On bad input returns false and puts a message naming the
// file and line into `error`.
bool read(const std::string& path, Font& font, std::string& error);
// The same for a grid's text in memory; `path` names it in the messages.
bool parse(const std::string& text, const std::string& path, Font& font, std::string& error);

// Writes a grid with the given header comment lines (each without '#').
bool write(const std::string& path, const Font& font, const std::vector<std::string>& header,
           std::string& error);

} // namespace fontgrid
