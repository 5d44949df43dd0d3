/*
 * Reads the folder an intro is edited in, checks what each file holds and lays the result out as
 * one binary block. readDefinition drives the reading: it fills a fresh Definition from the font,
 * palette, picture, scroll text and messages, while errors and warnings collect in the shared
 * Report. The font comes before the messages because page widths are measured from the glyphs'
 * ink. The two text parsers stop at their first error, yet readDefinition goes on to the next file
 * and returns false at the end. packDefinition checks nothing itself, so it needs a definition
 * that has already passed.
 */
#include "tools/make/definition.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/files/read_file.h"
#include "resources/font.h"
#include "resources/intro_block.h"

namespace intro_make {
namespace {

// 1 MiB, the limit readText passes for each of the text files it reads.
constexpr size_t TEXT_FILE_LIMIT = 1u << 20;
constexpr int FIRST_GLYPH_CODE = fontgrid::FIRST_CODE;
// The last code is inclusive, hence the - 1; hasGlyph compares with <=.
constexpr int LAST_GLYPH_CODE = fontgrid::FIRST_CODE + fontgrid::COUNT - 1;
constexpr int MAX_PAGE_COLUMN = 255; // a page keeps its first column in one byte
// Wording for error messages only. hasGlyph decides by the code range, so a change to the font's
// range has to be repeated here by hand.
const char* const GLYPH_CHARACTERS =
    "capitals A-Z, digits 0-9, the space and ! \" # $ % & ' ( ) * + , - . / : ; < = > ? @ [ \\ ]";

// Line and column count from 1, and the trailing space lets the caller append its sentence:
// "messages.txt:7:3: ".
std::string at(const std::string& path, int line, int column) {
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// A character as a message shows it: itself in quotes when printable, else its code.
std::string shown(unsigned char c) {
    if (c >= 32 && c < 127) {
        return "'" + std::string(1, static_cast<char>(c)) + "' (code " + std::to_string(c) + ")";
    }
    return "the byte " + std::to_string(c);
}

bool hasGlyph(unsigned char c) {
    return c >= FIRST_GLYPH_CODE && c <= LAST_GLYPH_CODE;
}

// The ranges are spelled out because isalnum depends on the locale and is undefined for negative
// char values. Braces are excluded, so a colour's name can stand inside {NAME} and end at the
// first '}'.
bool validName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// Takes plain digits only, with no sign or space. value is written even when the number is above
// most and the result is false, so callers use it only after true.
bool readNumber(const std::string& word, int most, int& value) {
    // Five digits at most keep std::stoi from overflowing: "99999" still converts and then fails
    // the range test, "00255" gives 255, and "000255" is refused for its length.
    if (word.empty() || word.size() > 5 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    value = std::stoi(word);
    return value <= most;
}

// The words of a line with the column (1-based) each starts at.
struct Word {
    std::string text;
    int column;
};
// Looks only at the characters before end, which parseMessages sets to the opening quote so that
// spaces in the page's text split nothing. For page A 10 "HI" the quote is at index 10 and the
// words are page at column 1, A at 6 and 10 at 8.
std::vector<Word> wordsOf(const std::string& line, size_t end) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < end) {
        while (i < end && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        // Trailing blanks lead here with no word begun; without this test an empty word would be
        // added and the callers' word counts would be off.
        if (i >= end) {
            break;
        }
        const size_t start = i;
        while (i < end && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return words;
}

} // namespace

// Works byte by byte, so a letter stored as two UTF-8 bytes becomes two underscores. "My Intro"
// gives "My_Intro".
std::string safeName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        out += kept ? c : '_';
    }
    // An empty name becomes "intro" and ".x" becomes "intro.x". The cut to 64 comes afterwards, so
    // the prefix counts towards the length.
    if (out.empty() || out[0] == '.') {
        out = "intro" + out;
    }
    return out.substr(0, 64);
}

bool parseMessages(const std::string& text, const std::string& path, Definition& definition,
                   Report& report) {
    // Emptied first, so a second call on the same definition starts again. After a failure the two
    // lists still hold what was read before the bad line.
    definition.pages.clear();
    definition.entries.clear();
    // Both maps fill as lines are read, so a colour or a page can be used only below the line that
    // names it.
    std::map<std::string, int> colours;
    std::map<std::string, int> pageNamed;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    int lastEntryLine = 0;
    // Captures lineNumber by reference, so each message carries the line being read at that
    // moment. It returns false so that a check can report and leave in one statement.
    auto fail = [&](int column, const std::string& what) {
        report.errors.push_back(at(path, lineNumber, column) + what);
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline leaves the carriage return of a CRLF ending in place. On a page line it would
        // count as something after the closing quote and be refused.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank and comment lines are skipped after lineNumber has grown, so messages keep the
        // file's own numbering. A '#' opens a comment only as the first non-blank character;
        // inside a page's text it is a glyph.
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const size_t quote = line.find('"');
        const std::vector<Word> words =
            wordsOf(line, quote == std::string::npos ? line.size() : quote);
        const Word& keyword = words[0];
        if (keyword.text == "colour" || keyword.text == "color") {
            int value = 0;
            if (words.size() != 3 || quote != std::string::npos) {
                return fail(keyword.column, "a colour line is 'colour NAME N' (N 0-255)");
            }
            if (!validName(words[1].text)) {
                return fail(words[1].column, "a colour's name is letters, digits, '-' and '_'");
            }
            if (!readNumber(words[2].text, 255, value)) {
                return fail(words[2].column, "colour offset '" + words[2].text +
                                                 "' is not a number 0-255; write one");
            }
            // A repeated name replaces the value for the lines below. Pages above keep the old
            // one, since their bytes already hold the number and not the name.
            colours[words[1].text] = value;
            continue;
        }
        if (keyword.text == "again") {
            if (words.size() != 2 || quote != std::string::npos) {
                return fail(keyword.column, "an again line is 'again NAME', NAME a page above");
            }
            const auto found = pageNamed.find(words[1].text);
            if (found == pageNamed.end()) {
                return fail(words[1].column, "no page '" + words[1].text + "' above; write 'page " +
                                                 words[1].text +
                                                 " COLUMN \"TEXT\"' before this line");
            }
            // Only the index is repeated, so one page can serve several entries and pages can be
            // shorter than entries.
            definition.entries.push_back(found->second);
            lastEntryLine = lineNumber;
            continue;
        }
        if (keyword.text != "page") {
            return fail(keyword.column, "'" + keyword.text +
                                            "' is not a line of messages.txt; write 'page', "
                                            "'again' or 'colour' (or '#' for a comment)");
        }
        // Exactly three words must stand before the quote. A column left out, or a space inside
        // the name, changes the count and is caught here.
        if (words.size() != 3 || quote == std::string::npos) {
            return fail(keyword.column, "a page line is 'page NAME COLUMN \"TEXT\"' (COLUMN "
                                        "0-255 or centre)");
        }
        // Searching from the end lets the text contain quotes, which are glyphs too: in "SAY "HI""
        // the last one closes.
        const size_t closing = line.rfind('"');
        if (closing == quote) {
            return fail(static_cast<int>(quote) + 1,
                        "the text has no closing '\"'; end it with one");
        }
        // closing is a 0-based index, so the column just after the quote is closing + 2 when
        // counted from 1.
        if (line.find_first_not_of(" \t", closing + 1) != std::string::npos) {
            return fail(static_cast<int>(closing) + 2,
                        "nothing may follow the text's closing '\"'");
        }
        Page page;
        page.name = words[1].text;
        page.line = lineNumber;
        if (!validName(page.name)) {
            return fail(words[1].column, "a page's name is letters, digits, '-' and '_'");
        }
        // Page names must be unique, because an again line finds its page by name alone.
        if (pageNamed.count(page.name) != 0) {
            return fail(words[1].column, "a page '" + page.name +
                                             "' is written above; name this one otherwise, or "
                                             "write 'again " +
                                             page.name + "' to show it again");
        }
        // The start of a centred page depends on its glyph count, which is known only after the
        // text has been walked, so the column is worked out further down.
        bool centred = false;
        const std::string& where = words[2].text;
        if (where == "centre" || where == "center") {
            centred = true;
        } else if (!readNumber(where, MAX_PAGE_COLUMN, page.column)) {
            // The page stores its first column in one byte.
            return fail(words[2].column, "column '" + where + "' is not a number 0-" +
                                             std::to_string(MAX_PAGE_COLUMN) +
                                             "; write one, or centre");
        }
        std::vector<uint8_t> codes;
        // Builds two lists side by side: codes takes the bytes the page stores, cells takes one
        // item for each glyph drawn. Colour changes go into codes alone, as they take up no width.
        for (size_t i = quote + 1; i < closing; ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            const int column = static_cast<int>(i) + 1;
            if (c == '{') {
                const size_t end = line.find('}', i);
                // A '}' beyond the closing quote does not belong to the text, so it cannot end the
                // colour change.
                if (end == std::string::npos || end > closing) {
                    return fail(column, "a colour change has no closing '}'; write {NAME} or {N}");
                }
                const std::string inside = line.substr(i + 1, end - i - 1);
                int value = 0;
                // Names are tried before numbers, and a name may be all digits: after colour 5
                // 200, {5} means 200.
                if (colours.count(inside) != 0) {
                    value = colours[inside];
                } else if (!readNumber(inside, 255, value)) {
                    return fail(column, "no colour '" + inside +
                                            "'; write {N} with N 0-255 or name it first with "
                                            "'colour " +
                                            inside + " N'");
                }
                codes.push_back(TEXT_COLOUR);
                codes.push_back(static_cast<uint8_t>(value));
                // Moves to the '}' and leaves it to the loop's ++i to step past it.
                i = end;
                continue;
            }
            if (!hasGlyph(c)) {
                std::string hint = GLYPH_CHARACTERS;
                if (c >= 'a' && c <= 'z') {
                    hint = "capitals (" + hint + ")";
                }
                return fail(column, shown(c) + " has no glyph in the font; write " + hint);
            }
            // The stored byte is the character's own code, whereas cells holds the glyph's index
            // in the font, counted from FIRST_GLYPH_CODE. The column goes with it so that
            // checkPageWidths can later point at the character.
            codes.push_back(c);
            page.cells.emplace_back(static_cast<uint8_t>(c - FIRST_GLYPH_CODE), column);
        }
        // A warning only, so the page is still accepted. An empty text gets it too. quote + 2 is
        // the column of the first character after the opening quote.
        if (codes.empty() || codes[0] != TEXT_COLOUR) {
            report.warnings.push_back(at(path, lineNumber, static_cast<int>(quote) + 2) +
                                      "the page does not open with a colour change: it takes "
                                      "the colour the drawing before it left; write {N} first");
        }
        // The full cell width counts here, blank edges included, as the font may not have been
        // read. 21 glyphs take 315 pixels and fit; 22 take 330 and are refused when centred. Pages
        // with a written column are left to checkPageWidths.
        const int width = static_cast<int>(page.cells.size()) * GLYPH_WIDTH;
        if (centred) {
            if (width > WINDOW_WIDTH) {
                return fail(words[2].column, "the page's " + std::to_string(page.cells.size()) +
                                                 " glyphs are " + std::to_string(width) +
                                                 " pixels, wider than the window's 320; "
                                                 "shorten it to 21 glyphs");
            }
            // 21 glyphs give (320 - 315) / 2 = 2, and an odd pixel left over falls on the right.
            // An empty page gives 160, the largest result, so the column still fits its byte.
            page.column = (WINDOW_WIDTH - width) / 2;
        }
        // Layout of a page: its column in one byte, the text codes, then TEXT_END. The cast loses
        // nothing, as a written column is at most MAX_PAGE_COLUMN.
        page.bytes.push_back(static_cast<uint8_t>(page.column));
        page.bytes.insert(page.bytes.end(), codes.begin(), codes.end());
        page.bytes.push_back(TEXT_END);
        // The size before push_back is the index the page is about to get, so both uses must come
        // before the page is added.
        pageNamed[page.name] = static_cast<int>(definition.pages.size());
        definition.entries.push_back(static_cast<int>(definition.pages.size()));
        definition.pages.push_back(page);
        lastEntryLine = lineNumber;
        // Stops at the surplus page itself, so the message points at its line. The again branch
        // has no such test, and its surplus is caught after the loop.
        if (static_cast<int>(definition.entries.size()) == ENTRIES + 1) {
            return fail(1, "entry 31: the show has 30 entries; remove this line and those "
                           "after it");
        }
    }
    // Reached when entry 31 was an again line. fail reads lineNumber, so it is set back from the
    // end of the file to the last line that added an entry.
    if (static_cast<int>(definition.entries.size()) > ENTRIES) {
        lineNumber = lastEntryLine;
        return fail(1, "the show has 30 entries; remove the lines after entry 30");
    }
    // Points one line below the last, where the added lines would go. With 28 entries read, it
    // asks for 2 more.
    if (static_cast<int>(definition.entries.size()) < ENTRIES) {
        const int missing = ENTRIES - static_cast<int>(definition.entries.size());
        report.errors.push_back(at(path, lineNumber + 1, 1) +
                                std::to_string(definition.entries.size()) +
                                " entries, the show has 30; add " + std::to_string(missing) +
                                " more 'page' or 'again' line" + (missing == 1 ? "" : "s"));
        return false;
    }
    return true;
}

bool parseScroll(const std::string& text, const std::string& path, Definition& definition,
                 Report& report) {
    std::string scroll = text;
    // Drops one line ending, LF or CRLF, as editors tend to add one. A second newline stays in the
    // text and is refused below.
    if (!scroll.empty() && scroll.back() == '\n') {
        scroll.pop_back();
        if (!scroll.empty() && scroll.back() == '\r') {
            scroll.pop_back();
        }
    }
    if (scroll.empty()) {
        report.errors.push_back(at(path, 1, 1) + "the scroll text is empty; write it on one line");
        return false;
    }
    const size_t lineEnd = scroll.find('\n');
    if (lineEnd != std::string::npos) {
        const size_t lineStart = scroll.rfind('\n', lineEnd - 1);
        (void)lineStart;
        report.errors.push_back(at(path, 1, static_cast<int>(lineEnd) + 1) +
                                "the scroll text is one line; join the lines");
        return false;
    }
    // The length is measured without the line ending removed above and without the 0 that
    // packDefinition appends.
    if (scroll.size() > SCROLL_TEXT_MOST) {
        report.errors.push_back(at(path, 1, SCROLL_TEXT_MOST + 1) + "the scroll text has " +
                                std::to_string(scroll.size()) +
                                " characters, at most 65534 fit; shorten it");
        return false;
    }
    // Lower-case letters are legal here, unlike on a page, so they are counted for one warning
    // placed at the first of them instead of being refused.
    size_t lowerCase = 0;
    size_t firstLowerCase = 0;
    for (size_t i = 0; i < scroll.size(); ++i) {
        const auto c = static_cast<unsigned char>(scroll[i]);
        // Tested before hasGlyph, since a lower-case letter has no glyph of its own and would be
        // turned down there.
        if (c >= 'a' && c <= 'z') {
            if (lowerCase++ == 0) {
                firstLowerCase = i;
            }
            continue;
        }
        if (!hasGlyph(c)) {
            report.errors.push_back(at(path, 1, static_cast<int>(i) + 1) + shown(c) +
                                    " has no glyph in the font; write " + GLYPH_CHARACTERS +
                                    ", or a-z for capitals in the highlight colours");
            return false;
        }
    }
    // Index 0 exists because an empty text has already returned. The warnings come after all the
    // errors, so a refused text yields none.
    if (scroll[0] != ' ') {
        report.warnings.push_back(at(path, 1, 1) +
                                  "the text does not start with a run of spaces: its first "
                                  "glyphs show before the first whole-glyph advance; start it "
                                  "with spaces (the project's own intro has 22)");
    }
    if (lowerCase != 0) {
        report.warnings.push_back(at(path, 1, static_cast<int>(firstLowerCase) + 1) +
                                  std::to_string(lowerCase) +
                                  " lower-case letters: they show as capitals in the cycling "
                                  "highlight colours");
    }
    // Stored only once every check has passed, with lower case kept: the case is what selects the
    // highlight colours.
    definition.scroll = scroll;
    return true;
}

namespace {

// Passes the reader's error on as it stands, without a line or column, because no position in the
// text is known when the file cannot be read.
bool readText(const std::string& path, std::string& text, Report& report) {
    std::string error;
    if (!files::readWholeFile(path, TEXT_FILE_LIMIT, text, error)) {
        report.errors.push_back(error);
        return false;
    }
    return true;
}

// The rightmost ink column of each glyph, plus one (0: none), and whether its
// top row has ink.
struct GlyphInk {
    int end = 0;
    bool topRow = false;
};
// Pixels lie row after row and 0 means no ink. The widest row decides: ink last at column 9 in one
// row and 11 in another gives an end of 12.
GlyphInk inkOf(const fontgrid::Glyph& glyph) {
    GlyphInk ink;
    for (int r = 0; r < fontgrid::HEIGHT; ++r) {
        for (int c = 0; c < fontgrid::WIDTH; ++c) {
            if (glyph[r * fontgrid::WIDTH + c] != 0) {
                ink.end = std::max(ink.end, c + 1);
                ink.topRow |= r == 0;
            }
        }
    }
    return ink;
}

// The page widths, once the font is read.
bool checkPageWidths(Definition& definition, const std::string& path, Report& report) {
    bool good = true;
    for (size_t p = 0; p < definition.pages.size(); ++p) {
        Page& page = definition.pages[p];
        int position = page.column;
        page.inkEnd = 0;
        for (const auto& [glyph, column] : page.cells) {
            const GlyphInk ink = inkOf(definition.font.glyphs[glyph]);
            // Measures ink instead of cells, so a last glyph may overhang with its blank edge.
            // With column 10 the glyph at index 20 starts at 310: an ink end of 10 reaches 320 and
            // passes, 11 gives 321 and is one pixel too far.
            if (ink.end != 0) {
                page.inkEnd = position + ink.end;
                if (page.inkEnd > WINDOW_WIDTH) {
                    const int over = page.inkEnd - WINDOW_WIDTH;
                    report.errors.push_back(
                        at(path, page.line, column) + "the page's ink reaches column " +
                        std::to_string(page.inkEnd - 1) + ", past the window (0-319); start it " +
                        std::to_string(over) + " pixels further left, at column " +
                        std::to_string(std::max(0, page.column - over)) + ", or shorten it");
                    good = false;
                    break;
                }
            } else if (position >= WINDOW_WIDTH) {
                report.errors.push_back(at(path, page.line, column) +
                                        "a glyph starts past the window's last column, 319; "
                                        "shorten the page");
                good = false;
                break;
            }
            position += GLYPH_WIDTH;
        }
    }
    // A separate pass, so these warnings also appear for a page whose width was refused. The break
    // keeps them to one a page.
    for (const Page& page : definition.pages) {
        for (const auto& [glyph, column] : page.cells) {
            if (inkOf(definition.font.glyphs[glyph]).topRow) {
                report.warnings.push_back(
                    at(path, page.line, column) + "glyph '" +
                    std::string(1, static_cast<char>(glyph + FIRST_GLYPH_CODE)) +
                    "' has ink in its top row, which the window never shows: it is cut");
                break;
            }
        }
    }
    return good;
}

// Gathers the comments above the first glyph, which packDefinition copies into the block's about
// section. Lines there that are neither comments nor glyphs are passed over.
std::vector<std::string> headerOf(const std::string& text) {
    std::vector<std::string> header;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("glyph", 0) == 0) {
            break;
        }
        if (!line.empty() && line[0] == '#') {
            // Removes the '#' and at most one space, so further indentation survives; a lone '#'
            // gives an empty string.
            header.push_back(line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1));
        }
    }
    return header;
}

// Overwrites four bytes that must already exist and does not grow the vector. The lowest byte goes
// first: 0x12345678 is stored as 78 56 34 12.
void appendLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace

void warnInkOutsideRows(const Definition& definition, uint32_t drawnRows, Report& report) {
    const std::string base = definition.folder.empty() || definition.folder.back() == '/'
                                 ? definition.folder
                                 : definition.folder + "/";
    // Marks each glyph the text uses, so one that appears many times is looked at once and unused
    // ones are not reported.
    std::vector<bool> shown(definition.font.glyphs.size(), false);
    for (const char ch : definition.scroll) {
        const auto c = static_cast<unsigned char>(ch);
        // Codes from 97 on show as the code 32 below (in the highlight colours).
        const int glyph = (c >= 97 ? c - 32 : c) - FIRST_GLYPH_CODE;
        // Keeps a code without a glyph from indexing outside the list.
        if (glyph >= 0 && glyph < static_cast<int>(shown.size())) {
            shown[glyph] = true;
        }
    }
    for (size_t g = 0; g < shown.size(); ++g) {
        if (!shown[g]) {
            continue;
        }
        const fontgrid::Glyph& glyph = definition.font.glyphs[g];
        for (int r = 0; r < fontgrid::HEIGHT; ++r) {
            // Only rows whose bit is clear can lose ink. With drawnRows 0x6, rows 1 and 2 are
            // skipped and row 0 is searched.
            if ((drawnRows >> r & 1u) != 0) {
                continue;
            }
            int c = 0;
            while (c < fontgrid::WIDTH && glyph[r * fontgrid::WIDTH + c] == 0) {
                ++c;
            }
            if (c == fontgrid::WIDTH) {
                continue;
            }
            // Row r is taken to lie r + 1 lines below the line recorded for the glyph: a recorded
            // 40 and row 2 give 43. Without a recorded line the message says 0.
            const int line =
                g < definition.font.lines.size() ? definition.font.lines[g] + 1 + r : 0;
            report.warnings.push_back(at(base + "font.txt", line, c + 1) + "glyph '" +
                                      std::string(1, static_cast<char>(g + FIRST_GLYPH_CODE)) +
                                      "' has ink in its row " + std::to_string(r) +
                                      ", which the scroller never draws: it is cut");
            // One warning a glyph: its topmost undrawn row with ink, at the leftmost inked pixel.
            break;
        }
    }
}

bool readDefinition(const std::string& folder, const std::string& name, Definition& definition,
                    Report& report) {
    // Starts from an empty definition, so nothing from an earlier read can remain in a field that
    // fails this time.
    definition = Definition();
    definition.folder = folder;
    definition.name = name;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    bool good = true;

    std::string text;
    const std::string fontPath = base + "font.txt";
    bool fontRead = false;
    if (readText(fontPath, text, report)) {
        std::string error;
        if (fontgrid::parse(text, fontPath, definition.font, error)) {
            definition.fontHeader = headerOf(text);
            fontRead = true;
        } else {
            report.errors.push_back(error);
        }
    }
    good &= fontRead;

    // The picture is checked against the palette, so a palette that cannot be read ends this step
    // through the outer handler and the picture is not tried.
    try {
        definition.palette = picture_tool::readPaletteText(base + "palette.txt");
        const std::string picturePath = base + "picture.png";
        try {
            definition.picture = picture_tool::readIndexedPng(picturePath);
            try {
                picture_tool::checkPicture(definition.picture, definition.palette);
            } catch (const picture_tool::Error& e) {
                // Puts the picture's path in front of the message. Thrown from inside a handler,
                // it lands in the next catch out, which adds the advice on making a fitting
                // picture.
                throw picture_tool::Error(picturePath + ": " + e.what());
            }
        } catch (const picture_tool::Error& e) {
            report.errors.push_back(std::string(e.what()) +
                                    "; picture.png is an indexed PNG of 250 x 105 in the "
                                    "palette's colours 0 and 146-205, or make any PNG the "
                                    "picture: intro-make " +
                                    folder + " --fit FILE.png");
            good = false;
        }
    } catch (const picture_tool::Error& e) {
        report.errors.push_back(e.what());
        good = false;
    }

    const std::string scrollPath = base + "scroll.txt";
    // The || skips the parser when reading failed, so it does not add a second error about text
    // that was not obtained.
    if (!readText(scrollPath, text, report) || !parseScroll(text, scrollPath, definition, report)) {
        good = false;
    }
    const std::string messagesPath = base + "messages.txt";
    if (!readText(messagesPath, text, report) ||
        !parseMessages(text, messagesPath, definition, report)) {
        // Widths are measured only when both the messages and the font are good, since the check
        // indexes the glyphs. A broken font thus leaves width errors for the next run.
        good = false;
    } else if (fontRead && !checkPageWidths(definition, messagesPath, report)) {
        good = false;
    }
    return good;
}

// Fills the sections first and joins them behind the header afterwards, when their sizes are
// known. entries must hold ENTRIES valid indices into pages, as they are used unchecked.
std::vector<uint8_t> packDefinition(const Definition& definition) {
    std::vector<uint8_t> sections[INTRO_SECTIONS];

    // The font's pixels two to a byte, the first in the low four bits.
    std::vector<uint8_t>& font = sections[SECTION_FONT];
    font = {'V', 'G', 'A', 'C', 'H', 'R', fontgrid::WIDTH, fontgrid::HEIGHT, fontgrid::COUNT};
    std::vector<uint8_t> pixels;
    for (const fontgrid::Glyph& glyph : definition.font.glyphs) {
        pixels.insert(pixels.end(), glyph.begin(), glyph.end());
    }
    // A first pixel of 3 and a second of 10 become 0xA3. This holds only for values 0-15: a larger
    // first pixel would spill into its neighbour's four bits.
    for (size_t p = 0; p + 1 < pixels.size(); p += 2) {
        font.push_back(static_cast<uint8_t>(pixels[p] | pixels[p + 1] << 4));
    }
    sections[SECTION_PICTURE] = picture_tool::packResource(
        definition.palette, picture_tool::encodeRuns(definition.picture.pixels));
    sections[SECTION_SCROLL].assign(definition.scroll.begin(), definition.scroll.end());
    sections[SECTION_SCROLL].push_back(0);

    std::vector<uint8_t>& messages = sections[SECTION_MESSAGES];
    // The section opens with the entry count and one 16-bit offset for each entry, 61 bytes in
    // all, so the first page begins at offset 61. The space is reserved now and filled once the
    // pages have been placed.
    messages.assign(1 + 2 * ENTRIES, 0);
    messages[0] = ENTRIES;
    std::vector<size_t> pageAt;
    for (const Page& page : definition.pages) {
        pageAt.push_back(messages.size());
        messages.insert(messages.end(), page.bytes.begin(), page.bytes.end());
    }
    // Offsets count from the start of the section, low byte first: 300 is stored as 2C 01. Entries
    // that repeat a page get the same offset, so its bytes are stored once.
    for (int e = 0; e < ENTRIES; ++e) {
        const size_t offset = pageAt[definition.entries[e]];
        messages[1 + 2 * e] = static_cast<uint8_t>(offset);
        messages[2 + 2 * e] = static_cast<uint8_t>(offset >> 8);
    }

    // Plain text, one "name:" line and then a "font:" line for each header comment. Unlike the
    // scroll text it gets no closing 0.
    std::string about = "name: " + definition.name + "\n";
    for (const std::string& line : definition.fontHeader) {
        about += "font: " + line + "\n";
    }
    sections[SECTION_ABOUT].assign(about.begin(), about.end());

    // The header is laid down as zeros at full length, so the sections follow it directly and its
    // fields can be filled in place.
    std::vector<uint8_t> block(INTRO_HEADER_BYTES, 0);
    std::copy(INTRO_MAGIC, INTRO_MAGIC + sizeof INTRO_MAGIC, block.begin());
    block[8] = INTRO_FORMAT_VERSION & 0xFF;
    block[9] = INTRO_FORMAT_VERSION >> 8;
    block[10] = INTRO_HEADER_BYTES & 0xFF;
    block[11] = INTRO_HEADER_BYTES >> 8;
    for (int s = 0; s < INTRO_SECTIONS; ++s) {
        // The block's size before the insert is where the section starts, so this must come before
        // its bytes are added. Each section has eight header bytes, offset then size: section 1
        // uses 28 and 32.
        appendLe32(block, 20 + 8 * s, static_cast<uint32_t>(block.size()));
        appendLe32(block, 24 + 8 * s, static_cast<uint32_t>(sections[s].size()));
        block.insert(block.end(), sections[s].begin(), sections[s].end());
    }
    appendLe32(block, 12, static_cast<uint32_t>(block.size()));
    // The checksum comes last because it runs from INTRO_CHECKED_FROM to the end of the block, so
    // each byte in that range must already have its final value.
    appendLe32(block, 16,
               adler32(block.data() + INTRO_CHECKED_FROM,
                       static_cast<uint32_t>(block.size() - INTRO_CHECKED_FROM)));
    return block;
}

} // namespace intro_make
