// The resource packers refuse bad sources with a clear message and leave the
// output they would have replaced as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the font and scroll tools as separate processes on sources written to a temporary folder,
// and checks exit codes, messages and output files. For a refusal, a test first puts "previous"
// into the output file, runs the tool on a source with one thing wrong, and expects both the
// message and the untouched file. A good source is then packed to show that the tool does accept
// one. The line numbers expected in the font messages depend on the exact layout that blankGlyphs
// produces.
class Packers : public ::testing::Test {
  protected:
    const testing_support::TempFolder folder{"intro-packers"};
    const fs::path dir = folder.path();
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before a tool starts. Binary mode keeps line ends and a NUL as given.
    void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs a packer; returns its exit code and puts its messages in `messages`.
    int run(const std::string& tool, const fs::path& in, const fs::path& out,
            std::string& messages) {
        const testing_support::Ran ran = testing_support::run(
            {std::string(INTRO_BINARY_DIR) + "/tools/" + tool, in.string(), out.string()});
        messages = ran.err;
        return ran.code;
    }
    static std::string blankGlyphs(int count, int rows = 19) {
        std::string s = "# a comment\n";
        for (int g = 0; g < count; ++g) {
            s += "glyph " + std::to_string(32 + g) + "\n";
            for (int r = 0; r < rows; ++r) {
                s += "...............\n";
            }
        }
        return s;
    }
};

TEST_F(Packers, FontPackNamesTheLineOfABadGridAndKeepsTheOldOutput) {
    struct Case {
        std::string grid, message;
    };
    std::string badPixel = blankGlyphs(62);
    badPixel.replace(badPixel.find("glyph 33\n") + 9 + 16 * 2 + 3, 1, "8");
    std::string shortRow = blankGlyphs(62);
    shortRow.replace(shortRow.find("glyph 40\n") + 9, 15, "..............");
    std::string outOfOrder = blankGlyphs(62);
    outOfOrder.replace(outOfOrder.find("glyph 35"), 8, "glyph 36");
    std::string huge = blankGlyphs(62);
    // Too large for any integer type, so the message has to repeat the digits as they were
    // written.
    huge.replace(huge.find("glyph 35"), 8, "glyph 99999999999999999999999");
    std::string escape = blankGlyphs(62);
    // The line becomes 16 + 200 = 216 bytes long. Its control bytes must appear as \x1B and \x07,
    // and the long text cut short with its full length given, so two cases below look at the start
    // and the end of the same message.
    escape.replace(escape.find("glyph 35"), 8, "glyph \033]0;pwned\a" + std::string(200, 'x'));
    const Case cases[] = {
        {badPixel, ":25: pixel '8' in column 3"},
        {shortRow, ":163: glyph row 0 has 14 pixels, expected 15"},
        {outOfOrder, ":62: glyph 36 out of order, expected 35"},
        {huge, ":62: glyph 99999999999999999999999 out of order, expected 35"},
        {escape, ":62: expected \"glyph <code>\", found \"glyph \\x1B]0;pwned\\x07xxx"},
        {escape, "x... (216 bytes)\""},
        {blankGlyphs(61), ": 61 glyphs, expected 62"},
        {blankGlyphs(62, 18), "glyph"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        write(dir / "font.txt", c.grid);
        write(dir / "font_data.cpp", "previous");
        std::string messages;
        EXPECT_EQ(run("font/font-pack", dir / "font.txt", dir / "font_data.cpp", messages), 1);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_EQ(read(dir / "font_data.cpp"), "previous");
    }
    // The same grid without an edit is accepted, so each refusal above came from its edit.
    write(dir / "font.txt", blankGlyphs(62));
    std::string messages;
    EXPECT_EQ(run("font/font-pack", dir / "font.txt", dir / "font_data.cpp", messages), 0)
        << messages;
    EXPECT_NE(read(dir / "font_data.cpp").find("'V', 'G', 'A', 'C', 'H', 'R', 15, 19, 62"),
              std::string::npos);
}

// A frame number font-pictures cannot take is named as written, before any
// picture is drawn.
TEST_F(Packers, FontPicturesNamesABadFrameNumberExactly) {
    // The frame takes the place of the output path in `run`, which hands its text on unchanged. A
    // bad argument gives exit code 2 here, not the 1 of a refused source.
    for (const std::string frame : {"99999999999999999999999", "4294967296", "12x", "-1"}) {
        SCOPED_TRACE(frame);
        std::string messages;
        EXPECT_EQ(run("font/font-pictures", dir / "pictures", frame, messages), 2);
        EXPECT_NE(messages.find("frame '" + frame + "' is not a whole number 0-4294967295"),
                  std::string::npos)
            << messages;
        EXPECT_FALSE(fs::exists(dir / "pictures"));
    }
}

TEST_F(Packers, ScrollPackRefusesCharactersTheScrollerCannotDraw) {
    struct Case {
        std::string text, message;
    };
    // Characters are counted from 1: two spaces, HELLO and a space put the '^' at 9. The NUL is
    // appended as a char, since a string literal would end at it.
    const Case cases[] = {
        {"  HELLO ^ THERE", "character 9 is code 94"},
        {"  HELLO\nTHERE", "character 8 is code 10"},
        {"", "the text is empty"},
        {std::string("  A") + char(0) + "B", "character 4 is code 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        write(dir / "scroll.txt", c.text);
        write(dir / "scroll_data.cpp", "previous");
        std::string messages;
        EXPECT_EQ(run("scroll/scroll-pack", dir / "scroll.txt", dir / "scroll_data.cpp", messages),
                  1);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_EQ(read(dir / "scroll_data.cpp"), "previous");
    }
    // One line end at the very end is not part of the text.
    write(dir / "scroll.txt", "  AbC\n");
    std::string messages;
    EXPECT_EQ(run("scroll/scroll-pack", dir / "scroll.txt", dir / "scroll_data.cpp", messages), 0);
    // Six bytes in the file, five in the text; the lower-case letter is accepted.
    EXPECT_NE(read(dir / "scroll_data.cpp").find("SCROLL_TEXT_LENGTH = 5;"), std::string::npos);
}

} // namespace
