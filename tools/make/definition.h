// An intro's definition: the folder people edit (messages.txt, scroll.txt,
// picture.png, palette.txt, font.txt), read and checked, and packed into the
// block the players load (resources/intro_block.h). Every refusal names the
// file, the line and the column (or the pixel), what is wrong and what to
// write; warnings name the same where the show's design leans on a shape.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/font/font_grid.h"
#include "tools/picture/codec.h"

namespace intro_make {

constexpr int ENTRIES = 30;
constexpr int WINDOW_WIDTH = 320;
constexpr int GLYPH_WIDTH = 15;

struct Page {
    std::string name;
    int line = 0;                               // in messages.txt
    int column = 0;                             // of the first glyph's left edge
    std::vector<uint8_t> bytes;                 // column, text codes, 0
    int inkEnd = 0;                             // one past the rightmost ink column (0: no ink)
    std::vector<std::pair<uint8_t, int>> cells; // each glyph drawn, its column in the line
};

struct Definition {
    std::string name;   // the intro's name: the folder's, or --name
    std::string folder; // where it was read from ("" for a packed intro)
    fontgrid::Font font;
    std::vector<std::string> fontHeader; // font.txt's comment lines before the first glyph
    picture_tool::Palette palette{};
    picture_tool::IndexedImage picture;
    std::string scroll;
    std::vector<Page> pages;  // distinct pages, in the order they are written
    std::vector<int> entries; // ENTRIES indices into pages
};

struct Report {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Reads and checks the folder; false (with at least one error) when it cannot
// be packed. Each file is read on its own, so one run names the first fault
// of every file.
bool readDefinition(const std::string& folder, const std::string& name, Definition& definition,
                    Report& report);

// The messages.txt text of a definition read from `path` (for the tests and
// the fuzzer: no files).
bool parseMessages(const std::string& text, const std::string& path, Definition& definition,
                   Report& report);
// The scroll text's checks on scroll.txt's bytes.
bool parseScroll(const std::string& text, const std::string& path, Definition& definition,
                 Report& report);

// Warns, at font.txt's line and column, for the first ink of each glyph the
// scroll text shows that lies in a row the scroller never draws (bit r of
// `drawnRows` set: row r drawn at some depth).
void warnInkOutsideRows(const Definition& definition, uint32_t drawnRows, Report& report);

// The packed intro of a checked definition.
std::vector<uint8_t> packDefinition(const Definition& definition);

// The name a packed intro's file is given: letters, digits, '-', '_' and '.'
// kept, anything else '_'; never empty, never starting with '.'.
std::string safeName(const std::string& name);

} // namespace intro_make
