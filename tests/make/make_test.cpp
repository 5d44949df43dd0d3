// intro-make on the command line: --new gives the project's own intro, which
// packs to the same block as src/resources/data; each bad definition and each
// damaged packed intro is refused with its place and what to write, exit code
// 1, nothing written; --link carries the whole block.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"
#include "tools/make/definition.h"

namespace {

namespace fs = std::filesystem;

// Path of the built tool, put together from the directory macro the build defines. The fixture
// runs it as a separate process, so its tests judge the exit code, the two output streams and the
// files left behind.
const std::string TOOL = std::string(INTRO_BINARY_DIR) + "/tools/make/intro-make";
// The project's own definition in the source tree. It is input only: a test that needs a changed
// definition edits a copy from copyOwn, because edits here would alter the sources and spoil the
// other tests.
const fs::path OWN = fs::path(INTRO_SOURCE_DIR) / "src/resources/data";

// Reads in binary mode so that files compare byte for byte. A file that cannot be opened comes
// back as an empty string, so an exit code or a size has to be checked before two reads are
// compared for equality.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Replaces whatever the file held. The stream is a temporary, closed at the end of the statement,
// so the bytes are on disk before the tool is started on them.
void write(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}
// Changes the first occurrence only, so the text in 'from' must be long enough to hit the intended
// place. A definition that no longer contains it fails the test here, instead of letting an
// unedited file go through as if it were the bad one.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = read(p);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write(p, text);
}

// Gives each test its own temporary folder, since GoogleTest builds a new fixture object for every
// test. The folder member must stay declared before dir, which is initialised from it.
class Make : public ::testing::Test {
  protected:
    const testing_support::TempFolder folder{"intro-make"};
    const fs::path dir = folder.path();
    // Runs the tool with --players set to a folder that no test creates, so results do not depend
    // on which players this build has. A test that needs real players calls testing_support::run
    // itself.
    testing_support::Ran make(const std::vector<std::string>& args) {
        std::vector<std::string> argv{TOOL, "--players", (dir / "no-players").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing_support::run(argv);
    }
    // Makes an editable copy of the five definition files. copy_file throws when the target
    // exists, so a loop that uses the same name again must remove the copy first.
    fs::path copyOwn(const std::string& name) {
        const fs::path to = dir / name;
        fs::create_directories(to);
        for (const char* f :
             {"messages.txt", "scroll.txt", "picture.png", "palette.txt", "font.txt"}) {
            fs::copy_file(OWN / f, to / f);
        }
        return to;
    }
};

// Decompresses in one call and returns an empty vector on failure, which then differs from the
// expected block. The output buffer is 1 MiB; a longer result counts as a failure too.
std::vector<uint8_t> inflateRaw(const std::vector<uint8_t>& in) {
    z_stream z{};
    // Negative window bits select raw deflate, with no zlib header or trailing checksum, and 15
    // allows the full 32 KB window. With a positive value zlib would look for a header and reject
    // this data.
    inflateInit2(&z, -15);
    std::vector<uint8_t> out(1u << 20);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // With Z_FINISH, Z_STREAM_END comes back only when the stream is complete and all of its
    // output fitted, so a truncated stream is not taken for a shorter valid one.
    const int result = inflate(&z, Z_FINISH);
    out.resize(result == Z_STREAM_END ? z.total_out : 0);
    inflateEnd(&z);
    return out;
}

// Decodes apart from the tool's own code, so an encoding mistake there cannot cancel out here.
// Each character adds six bits and a byte leaves as soon as eight are waiting: for "TWFu", T (19)
// and W (22) give 1238, and 1238 >> 4 is 77, the letter M, with four bits kept for the next byte.
// Padding with '=' is reported as a wrong character.
std::vector<uint8_t> fromBase64url(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int have = 0;
    for (const char c : text) {
        const size_t v = alphabet.find(c);
        EXPECT_NE(v, std::string::npos) << "not base64url: " << c;
        bits = bits << 6 | static_cast<uint32_t>(v);
        have += 6;
        if (have >= 8) {
            have -= 8;
            // The cast keeps the low eight bits, so bytes already written, still present higher up
            // in 'bits', do no harm. Fewer than eight bits left at the end are the encoder's fill
            // and are dropped.
            out.push_back(static_cast<uint8_t>(bits >> have));
        }
    }
    return out;
}

} // namespace

// Compares four ways to the same block: from the source tree, from a folder written by --new, from
// the build's own packing step and from an already packed intro. The name is given as "intro" for
// both folders, as their own names differ.
TEST_F(Make, NewGivesTheOwnIntroAndItPacksToTheSameBlock) {
    ASSERT_EQ(make({"--new", (dir / "mine").string()}).code, 0);
    const testing_support::Ran own =
        make({OWN.string(), "--name", "intro", "--out", (dir / "own").string()});
    ASSERT_EQ(own.code, 0) << own.err;
    const testing_support::Ran mine =
        make({(dir / "mine").string(), "--name", "intro", "--out", (dir / "made").string()});
    ASSERT_EQ(mine.code, 0) << mine.err;
    const std::string block = read(dir / "own/intro.intro");
    // A floor on the size, so that the equalities below cannot hold merely because both reads came
    // back empty.
    ASSERT_GT(block.size(), 10000u);
    EXPECT_EQ(read(dir / "made/intro.intro"), block);
    EXPECT_EQ(read(fs::path(INTRO_BINARY_DIR) / "generated/intro/intro.intro"), block)
        << "the build packs the same block";

    // A packed intro is taken wherever a folder is: checked, and made again.
    const testing_support::Ran again =
        make({(dir / "own/intro.intro").string(), "--out", (dir / "again").string()});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(read(dir / "again/intro.intro"), block);
    // --new writes only into a new or empty folder.
    const testing_support::Ran twice = make({"--new", (dir / "mine").string()});
    EXPECT_EQ(twice.code, 1);
    EXPECT_NE(twice.err.find("exists"), std::string::npos) << twice.err;
}

// Takes the printed link apart by hand: the fixed prefix, then base64url, then raw deflate, which
// must give back the packed block byte for byte. It does so without a base address and with one.
TEST_F(Make, TheLinkCarriesTheWholeBlock) {
    ASSERT_EQ(make({OWN.string(), "--name", "intro", "--out", (dir / "own").string()}).code, 0);
    const std::string block = read(dir / "own/intro.intro");
    for (const std::string& base : {std::string(), std::string("https://example.org/qex")}) {
        // --link stands last because its address is optional: the next argument, when there is
        // one, is taken as the base.
        std::vector<std::string> args{OWN.string(), "--name", "intro", "--link"};
        if (!base.empty()) {
            args.push_back(base);
        }
        const testing_support::Ran ran = make(args);
        ASSERT_EQ(ran.code, 0) << ran.err;
        const std::string expected = (base.empty() ? "" : base + "/") + "intro.html#intro=1.";
        // rfind with position 0 can match only at the start, so this tests for a prefix without
        // searching the rest of a long link.
        ASSERT_EQ(ran.out.rfind(expected, 0), 0u) << ran.out;
        std::string data = ran.out.substr(expected.size());
        // The link is a single line. Its newline has to go before decoding, as it is outside the
        // base64url alphabet.
        ASSERT_EQ(data.back(), '\n');
        data.pop_back();
        const std::vector<uint8_t> inflated = inflateRaw(fromBase64url(data));
        EXPECT_EQ(std::string(inflated.begin(), inflated.end()), block);
        // Base64 turns three bytes into four characters, so the text is shorter than the block
        // only if deflate saved more than a quarter.
        EXPECT_LT(data.size(), block.size()) << "the link is compressed";
    }
}

// Each case spoils one spot in a fresh copy of the own definition and expects the exact file, line
// and column in the message. The places are tied to the present text of those files, so editing
// the project's messages, scroll text or font can move them.
TEST_F(Make, BadDefinitionsAreRefusedWithTheirPlaceAndNothingIsWritten) {
    struct Case {
        std::string what, file, from, to, message;
    };
    // Line and column count from 1 in messages.txt: "page fenro " is 11 characters, so its number
    // stands at column 12. The font message counts pixels from 0: five dots, 3, 3, then the 9 in
    // column 7. The page moved to column 12 reaches 324, five past 319, hence the advice of column
    // 7. The long scroll text swaps 7 characters for 70,000, so 676 become 70,669, and 65,535 is
    // the first position that does not fit.
    const std::vector<Case> cases = {
        {"a character without a glyph", "scroll.txt", "A SHOW", "A {HOW",
         "scroll.txt:1:37: '{' (code 123) has no glyph in the font; write capitals"},
        {"an empty scroll text", "scroll.txt", read(OWN / "scroll.txt"), "\n",
         "scroll.txt:1:1: the scroll text is empty"},
        {"two lines", "scroll.txt", "QEX * CODE", "QEX\n* CODE",
         "scroll.txt:1:48: the scroll text is one line; join the lines"},
        {"too long for the program", "scroll.txt", "DRIFTON", std::string(70000, 'A'),
         "scroll.txt:1:65535: the scroll text has 70669 characters, at most 65534 fit"},
        {"lower case on a page", "messages.txt", "AND BIG EGO", "AND BIG eGO",
         "messages.txt:35:31: 'e' (code 101) has no glyph in the font; write capitals"},
        {"a page wider than the window", "messages.txt", "page fenro 2", "page fenro 12",
         "messages.txt:36:42: the page's ink reaches column 324, past the window (0-319); start "
         "it 5 pixels further left, at column 7"},
        {"a column outside the window", "messages.txt", "page fenro 2", "page fenro 320",
         "messages.txt:36:12: column '320' is not a number 0-255"},
        // A page keeps its first column in one byte: 256 would be packed as 0.
        {"a column past one byte", "messages.txt", "page fenro 2", "page fenro 256",
         "messages.txt:36:12: column '256' is not a number 0-255"},
        {"a colour outside 0-255", "messages.txt", "colour gold 32", "colour gold 300",
         "messages.txt:19:13: colour offset '300' is not a number 0-255"},
        {"an unknown colour", "messages.txt", "{sky}AND BIG", "{skye}AND BIG",
         "messages.txt:35:18: no colour 'skye'; write {N} with N 0-255 or name it first"},
        {"a missing entry", "messages.txt", "again coded-by\n", "",
         "messages.txt:60:1: 29 entries, the show has 30; add 1 more 'page' or 'again' line"},
        {"an extra entry", "messages.txt", "again coded-by\n", "again coded-by\nagain blank\n",
         "messages.txt:61:1: the show has 30 entries; remove the lines after entry 30"},
        {"a page named twice", "messages.txt", "page big-ego", "page members",
         "messages.txt:35:6: a page 'members' is written above"},
        {"again for no page", "messages.txt", "again coded-by", "again coded_by",
         "messages.txt:60:7: no page 'coded_by' above"},
        {"a palette colour outside 0-63", "palette.txt", "\n60 60 60\n", "\n60 64 60\n",
         "palette.txt:3: component 64 outside 0-63"},
        {"a font pixel", "font.txt", ".....3322......", ".....3392......",
         "font.txt:29: pixel '9' in column 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied anew for every case and removed at the end of the loop, so one case's damage does
        // not reach the next and copy_file finds no old files in its way.
        const fs::path def = copyOwn("def");
        replaceIn(def / c.file, c.from, c.to);
        const fs::path out = dir / "out";
        const testing_support::Ran ran = make({def.string(), "--out", out.string()});
        EXPECT_EQ(ran.code, 1);
        // The message is looked for together with the folder as it was passed in, so the user gets
        // a path that can be opened directly.
        EXPECT_NE(ran.err.find(def.string() + "/" + c.message), std::string::npos) << ran.err;
        EXPECT_FALSE(fs::exists(out)) << "nothing written";
        fs::remove_all(def);
    }
}

// A warning goes to the error stream with the same kind of place as an error, but leaves the exit
// code at 0.
TEST_F(Make, WarningsNameTheirPlaceAndTheIntroIsStillMade) {
    struct Case {
        std::string what, from, to, message;
    };
    // The first case replaces the whole scroll text. The other two have nothing to replace: the
    // own definition gives those warnings as it stands, so their counts and columns follow its
    // text.
    const std::vector<Case> cases = {
        {"no leading run of spaces", read(OWN / "scroll.txt"), "QEX\n",
         "scroll.txt:1:1: the text does not start with a run of spaces"},
        {"lower-case letters", "", "",
         "scroll.txt:1:59: 31 lower-case letters: they show as capitals in the cycling highlight "
         "colours"},
        {"ink in the top row of a page's glyph", "", "",
         "messages.txt:55:23: glyph ''' has ink in its top row, which the window never shows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path def = copyOwn("def");
        if (!c.from.empty()) {
            replaceIn(def / "scroll.txt", c.from, c.to);
        }
        const testing_support::Ran ran = make({def.string()});
        EXPECT_EQ(ran.code, 0) << ran.err;
        EXPECT_NE(ran.err.find("warning: " + def.string() + "/" + c.message), std::string::npos)
            << ran.err;
        // Every row of the 15 x 19 grid shows at the wave's nearest depth: no glyph is cut.
        EXPECT_EQ(ran.err.find("which the scroller never draws"), std::string::npos) << ran.err;
        fs::remove_all(def);
    }
}

// Calls the library directly instead of the tool, because here the set of drawn rows is an
// argument and can be made to leave a row out. With the own font and every row drawn there is
// nothing to warn about.
TEST(InkOutsideRows, EachShownGlyphWithInkInARowNotDrawnIsNamedAtItsFontLine) {
    intro_make::Definition definition;
    intro_make::Report report;
    ASSERT_TRUE(intro_make::readDefinition(OWN.string(), "intro", definition, report));
    // One bit for each of the 19 glyph rows, bit 0 for row 0: (1 << 19) - 1 is 0x7FFFF, and
    // without bit 18, the last row, it is 0x3FFFF.
    constexpr uint32_t ALL_ROWS = (1u << 19) - 1;
    constexpr uint32_t NOT_ROW_18 = ALL_ROWS & ~(1u << 18);
    const std::string cutA = OWN.string() + "/font.txt:718:1: glyph 'A' has ink in its row 18, "
                                            "which the scroller never draws: it is cut";
    struct Case {
        std::string what;
        uint32_t drawn;
        std::string scroll;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"every row drawn", ALL_ROWS, "  AQ-", {}},
        {"the last row left out, 'A' inked in it", NOT_ROW_18, "  A", {cutA}},
        {"a lower-case letter shows its capital's glyph", NOT_ROW_18, "  a", {cutA}},
        {"named once however often shown", NOT_ROW_18, "  AAaA", {cutA}},
        {"a glyph the text does not show is not named", NOT_ROW_18, "  -", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the scroll text changes between cases; the font stays the one read above, so the
        // line number in the expected warning holds for all of them.
        definition.scroll = c.scroll;
        intro_make::Report cut;
        intro_make::warnInkOutsideRows(definition, c.drawn, cut);
        // The whole list is compared, so a second warning for a repeated letter, or one for a
        // glyph that is not shown, fails as surely as a missing one.
        EXPECT_EQ(cut.warnings, c.warnings);
    }
}

// Takes whichever entry of docs/images the directory iterator gives first, and that order is
// unspecified. So the folder must not be empty, and every picture in it has to be one the tool
// refuses for this reason.
TEST_F(Make, APictureOfAnotherKindIsRefusedWithItsPixel) {
    const fs::path def = copyOwn("def");
    // An RGB PNG is no indexed picture.
    fs::copy_file(
        fs::path(INTRO_SOURCE_DIR) / "docs/images" /
            fs::directory_iterator(fs::path(INTRO_SOURCE_DIR) / "docs/images")->path().filename(),
        dir / "some.png");
    // copyOwn has already put a picture.png there, and copy_file throws on an existing target
    // unless told to overwrite it.
    fs::copy_file(dir / "some.png", def / "picture.png", fs::copy_options::overwrite_existing);
    const testing_support::Ran ran = make({def.string()});
    EXPECT_EQ(ran.code, 1);
    EXPECT_NE(ran.err.find("picture.png"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("indexed PNG of 250 x 105"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("--fit FILE.png"), std::string::npos) << ran.err;
}

// Each case damages a good block in one way and expects a message of its own, so the tool has to
// tell a short file, a changed one, a foreign one and one with bytes after it apart.
TEST_F(Make, DamagedPackedIntrosAreRefusedAndNothingIsWritten) {
    ASSERT_EQ(make({OWN.string(), "--name", "intro", "--out", (dir / "own").string()}).code, 0);
    const std::string good = read(dir / "own/intro.intro");
    struct Case {
        std::string what, bytes, message;
    };
    std::string flipped = good;
    // Flips the lowest bit of the middle byte. The length stays the same, so the damage shows only
    // through the checksum.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 1);
    std::string version = good;
    // Byte 8 carries the format version. The answer must be about the version and not about
    // damage, since a block in another format is not necessarily a broken one.
    version[8] = 9;
    const std::vector<Case> cases = {
        {"cut short", good.substr(0, good.size() - 100), "the packed intro is cut short"},
        {"a bit flipped", flipped, "the packed intro is damaged (its checksum does not match)"},
        {"another version", version,
         "a packed intro of a format version this player does not know"},
        {"not an intro", "hello\n", "not a packed intro (no intro header)"},
        {"bytes after it", good + "extra", "5 bytes follow the packed intro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(dir / "bad.intro", c.bytes);
        const testing_support::Ran ran =
            make({(dir / "bad.intro").string(), "--out", (dir / "out").string()});
        EXPECT_EQ(ran.code, 1);
        EXPECT_NE(ran.err.find("bad.intro: " + c.message), std::string::npos) << ran.err;
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// Wrong usage ends with code 2, where a bad definition or an existing output file ends with 1, so
// a script can tell the two apart. The second half checks that an existing packed intro is kept.
TEST_F(Make, TheCommandLineIsChecked) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, "name a definition folder or a NAME.intro file"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{OWN.string(), OWN.string()}, "one definition at a time"},
        {{OWN.string(), "--out"}, "--out needs a folder"},
        {{OWN.string(), "--out", "x", "--link"}, "--out or --link, one at a time"},
    };
    for (const Case& c : cases) {
        const testing_support::Ran ran = make(c.args);
        EXPECT_EQ(ran.code, 2);
        EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
    }
    // Without --name the block is called after the definition's folder, here data, hence
    // data.intro.
    const testing_support::Ran existing = make({OWN.string(), "--out", (dir / "taken").string()});
    ASSERT_EQ(existing.code, 0) << existing.err;
    const std::string before = read(dir / "taken/data.intro");
    // Other content is put in place of the packed intro; a second run would write the same bytes
    // again, and an overwrite could not be seen otherwise.
    write(dir / "taken/data.intro", "mine");
    const testing_support::Ran again = make({OWN.string(), "--out", (dir / "taken").string()});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("exists; intro-make replaces nothing"), std::string::npos);
    EXPECT_EQ(read(dir / "taken/data.intro"), "mine");
}

// The result of --fit is pinned to a committed picture and an exact packed size, so any change to
// the scaling, the colour choice or the packing shows here and needs both brought up to date.
TEST_F(Make, FitMakesAnyPngThePictureTheSameBytesEveryTimeAndSaysItsCost) {
    const fs::path second = fs::path(INTRO_SOURCE_DIR) / "tests/make/second";
    const fs::path def = dir / "second";
    fs::copy(second, def);
    // Removed so that the picture compared below can only be the one --fit made, not the copy.
    fs::remove(def / "picture.png");
    const testing_support::Ran ran =
        make({def.string(), "--fit", (second / "landscape.png").string()});
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_NE(ran.out.find("the picture costs 2,485 bytes packed"), std::string::npos) << ran.out;
    EXPECT_EQ(read(def / "picture.png"), read(second / "picture.png"))
        << "the committed picture is what --fit makes of landscape.png";
    EXPECT_EQ(make({def.string()}).code, 0) << "the fitted picture passes the checks";

    // Runs on a folder that now has a picture.png: unlike --out, --fit replaces what is there. A
    // result equal to the committed picture would mean that the dithering had no effect.
    const testing_support::Ran dithered =
        make({def.string(), "--fit", (second / "landscape.png").string(), "--dither", "ordered"});
    ASSERT_EQ(dithered.code, 0) << dithered.err;
    EXPECT_NE(read(def / "picture.png"), read(second / "picture.png"));

    // A header that claims a huge picture is refused before anything is decoded.
    std::string huge = read(second / "landscape.png");
    // In a PNG the width is a big-endian number at bytes 16 to 19, after the signature and the
    // IHDR length and type. Setting the upper two bytes to 0 and 1 adds 65,536 to the width of
    // 160, giving 65,696. The header's CRC is left as it was, so the size has to be refused before
    // a CRC mismatch is.
    huge[16] = 0;
    huge[17] = 1; // width 65,536 + ...
    write(dir / "huge.png", huge);
    const testing_support::Ran refused = make({def.string(), "--fit", (dir / "huge.png").string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("huge.png: 65696 x 100 pixels; --fit takes at most 8192 a side"),
              std::string::npos)
        << refused.err;
    const testing_support::Ran badDither =
        make({def.string(), "--fit", (second / "landscape.png").string(), "--dither", "fs"});
    EXPECT_EQ(badDither.code, 2);
    EXPECT_NE(badDither.err.find("--dither 'fs': the one dithering is 'ordered'"),
              std::string::npos);
}

// Follows the typeface's name and licence from font.txt into the packed block and out again into
// FONT-LICENSE.txt, also when the block itself is the input. It needs a system font and is skipped
// where that is not installed.
TEST_F(Make, FontFromDrawsATypefaceWithItsNameAndLicence) {
    const fs::path face = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(face)) {
        GTEST_SKIP() << face << " is not installed (fonts-dejavu-core)";
    }
    const fs::path def = copyOwn("def");
    const testing_support::Ran ran = make({def.string(), "--font-from", face.string()});
    ASSERT_EQ(ran.code, 0) << ran.err;
    const std::string font = read(def / "font.txt");
    EXPECT_NE(font.find("# typeface: DejaVu Sans Bold\n"), std::string::npos);
    EXPECT_NE(font.find("# licence: "), std::string::npos);
    const testing_support::Ran packed = make({def.string(), "--out", (dir / "out").string()});
    ASSERT_EQ(packed.code, 0) << packed.err;
    // The name can be found by a plain search, so this text lies uncompressed in the block.
    EXPECT_NE(read(dir / "out/def.intro").find("font: typeface: DejaVu Sans Bold"),
              std::string::npos)
        << "the packed intro carries the typeface's name";
    const std::string licence = read(dir / "out/FONT-LICENSE.txt");
    EXPECT_NE(licence.find("typeface: DejaVu Sans Bold\n"), std::string::npos) << licence;
    EXPECT_NE(licence.find("licence: "), std::string::npos) << licence;
    // Made again from the packed intro, the licence still goes with the programs.
    ASSERT_EQ(make({(dir / "out/def.intro").string(), "--out", (dir / "again").string()}).code, 0);
    EXPECT_EQ(read(dir / "again/FONT-LICENSE.txt"), licence);
    // The project's own font names no typeface's licence: no such file.
    ASSERT_EQ(make({OWN.string(), "--out", (dir / "own").string()}).code, 0);
    EXPECT_FALSE(fs::exists(dir / "own/FONT-LICENSE.txt"));

    // The name ends in .ttf but the content is plain text, so the refusal has to come from looking
    // at the bytes.
    write(dir / "not-a-face.ttf", "hello");
    const testing_support::Ran refused =
        make({def.string(), "--font-from", (dir / "not-a-face.ttf").string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("not-a-face.ttf: not a TrueType or OpenType face"),
              std::string::npos)
        << refused.err;
}

// Ties the build's INTRO.COM to the tool's: both must be the bare player with the packed block
// appended, byte for byte. It is skipped when either file is absent from the build.
TEST_F(Make, TheBuildsIntroComIsWhatIntroMakeMakesOfTheOwnDefinition) {
    const fs::path players = fs::path(INTRO_BINARY_DIR) / "players";
    const fs::path built = fs::path(INTRO_BINARY_DIR) / "platform/dos/INTRO.COM";
    if (!fs::exists(players / "INTRO.COM") || !fs::exists(built)) {
        GTEST_SKIP() << "no DOS player in this build";
    }
    // Calls run directly, because make would put its empty players folder on the command line.
    const testing_support::Ran ran =
        testing_support::run({TOOL, OWN.string(), "--name", "intro", "--players", players.string(),
                              "--out", (dir / "made").string()});
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(read(dir / "made/INTRO.COM"), read(built));
    EXPECT_EQ(read(dir / "made/INTRO.COM"),
              read(players / "INTRO.COM") + read(dir / "made/intro.intro"))
        << "the player, then the block";
    // Without --out the tool prints how much of each limit the intro uses. The glyph store figure
    // is exact, so a change to the own text or font changes it.
    const testing_support::Ran budgets =
        testing_support::run({TOOL, OWN.string(), "--players", players.string()});
    ASSERT_EQ(budgets.code, 0) << budgets.err;
    EXPECT_NE(budgets.out.find("INTRO.COM         "), std::string::npos) << budgets.out;
    EXPECT_NE(budgets.out.find("first 64 KB"), std::string::npos) << budgets.out;
    EXPECT_NE(budgets.out.find("glyph store       167,821 of 180,224 bytes"), std::string::npos)
        << "the own text's glyphs as the glyph store test measures them: " << budgets.out;
}

// Gives the same damaged block to the players themselves, which must stop with one line on the
// error stream and print nothing else. The expected exit codes differ by player, so each is kept
// beside its command.
TEST_F(Make, ThePlayersRefuseADamagedIntroWithOneLine) {
    ASSERT_EQ(make({OWN.string(), "--name", "intro", "--out", (dir / "own").string()}).code, 0);
    std::string damaged = read(dir / "own/intro.intro");
    damaged[damaged.size() / 3] = static_cast<char>(damaged[damaged.size() / 3] ^ 8);
    write(dir / "damaged.intro", damaged);
    const std::string bin = INTRO_BINARY_DIR;
    struct Player {
        std::vector<std::string> command;
        int code;
    };
    std::vector<Player> players = {
        {{bin + "/platform/headless/intro-capture", "--frames", "1"}, 2}};
    // The SDL player is tried only if this build made it; the headless one is required.
    if (fs::exists(bin + "/platform/sdl/intro")) {
        players.push_back({{bin + "/platform/sdl/intro"}, 1});
    }
    for (const Player& p : players) {
        SCOPED_TRACE(p.command[0]);
        std::vector<std::string> command = p.command;
        // Inserted straight after the program's path, ahead of any options the command already
        // has.
        command.insert(command.begin() + 1, {"--intro", (dir / "damaged.intro").string()});
        // SDL's dummy video driver needs no display, so the windowed player can run on a build
        // machine.
        const testing_support::Ran ran =
            testing_support::run(command, 60, {"SDL_VIDEODRIVER=dummy"});
        EXPECT_EQ(ran.code, p.code);
        const std::string line = (dir / "damaged.intro").string() +
                                 ": the packed intro is damaged (its checksum does not match)\n";
        EXPECT_NE(ran.err.find(line), std::string::npos) << ran.err;
        // The expected line ends in a newline, so a count of one means the error stream holds no
        // second line.
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_EQ(ran.out, "") << "nothing of the show";
    }
    // A good one plays: the capture's frames follow its data.
    const testing_support::Ran good = testing_support::run(
        {bin + "/platform/headless/intro-capture", "--intro", (dir / "own/intro.intro").string(),
         "--frames", "3", "--out", (dir / "frames").string()});
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_TRUE(fs::exists(dir / "frames/frame-000003.png"));
}
