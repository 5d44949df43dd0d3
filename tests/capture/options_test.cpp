// The command line of intro-capture, parsed in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/capture.h"
#include "platform/headless/files.h"
#include "platform/headless/options.h"

using headless::CaptureOptions;
using headless::parseOptions;
using vga::KeyPress;

namespace {

// Puts a program name in front, where argv[0] stands, so that the lists in the tests hold just
// what a user would type after it. The vector is taken by value because the insert changes it.
bool parse(std::vector<const char*> args, CaptureOptions& options, std::string& error) {
    args.insert(args.begin(), "intro-capture");
    return parseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(Options, EveryOptionInBothSpellings) {
    // The first spelling: the value is the argument after the option's name.
    CaptureOptions o;
    std::string error;
    ASSERT_TRUE(
        parse({"--out", "d", "--keys", "200:27", "--frames", "9", "--trace", "t.txt"}, o, error))
        << error;
    EXPECT_EQ(o.outDir, "d");
    EXPECT_EQ(o.keys, (std::vector<KeyPress>{{200, 27}}));
    EXPECT_EQ(o.frameLimit, 9u);
    EXPECT_EQ(o.traceFile, "t.txt");
    // A field whose option was not typed keeps its empty or false start value.
    EXPECT_TRUE(o.exportDir.empty());
    EXPECT_FALSE(o.help);

    // The second spelling: name and value in one argument, split at the first '='. The value may
    // hold further ones, so --out=x=y gives x=y and the key '=' survives. 18446744073709551615 is
    // 2^64 - 1, the largest count the 64-bit field can hold.
    CaptureOptions e;
    ASSERT_TRUE(
        parse({"--out=x=y", "--keys=1:'='", "--frames=18446744073709551615", "--help"}, e, error))
        << error;
    EXPECT_EQ(e.outDir, "x=y");
    EXPECT_EQ(e.keys, (std::vector<KeyPress>{{1, '='}}));
    EXPECT_EQ(e.frameLimit, UINT64_MAX);
    EXPECT_TRUE(e.help);

    // A separate object and command line, because --export-resources is refused together with
    // --out, --keys or --trace.
    CaptureOptions x;
    ASSERT_TRUE(parse({"--export-resources=r"}, x, error)) << error;
    EXPECT_EQ(x.exportDir, "r");

    // An empty command line parses too. Its frameLimit of 0 stands for no limit, and a typed
    // --frames 0 is refused in the next test.
    CaptureOptions none;
    ASSERT_TRUE(parse({}, none, error));
    EXPECT_TRUE(none.outDir.empty());
    EXPECT_EQ(none.frameLimit, 0u) << "no limit";
}

TEST(Options, BadOptionsNameTheOption) {
    // says is a part of the expected message, so the words around it may change without breaking
    // the row.
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // Close rows differ on purpose. A trailing --out has no value at all, while "--out" with ""
    // and "--out=" have an empty one, and the messages differ. 18446744073709551616 is 2^64, one
    // more than fits, and 300 does not fit the byte of a key. A repeated option is caught even
    // when its two uses are spelled differently.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-o", "d"}, "unknown option '-o'"},
        {{"--out"}, "--out needs a value (DIR)"},
        {{"--out", ""}, "--out needs a folder name"},
        {{"--out="}, "--out needs a folder name"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames '0'"},
        {{"--frames", "ten"}, "--frames 'ten'"},
        {{"--frames", "-5"}, "--frames '-5'"},
        {{"--frames", "18446744073709551616"}, "--frames '18446744073709551616'"},
        {{"--frames", "12x"}, "--frames '12x'"},
        {{"--keys", "12"}, "--keys '12'"},
        {{"--keys", "1:300"}, "--keys '1:300'"},
        {{"--trace", ""}, "--trace needs a file name"},
        {{"--export-resources"}, "--export-resources needs a value"},
        {{"--out", "a", "--out", "b"}, "--out is given more than once"},
        {{"--keys", "1:27", "--keys=2:27"}, "--keys is given more than once"},
        {{"--help=yes"}, "--help takes no value"},
        {{"frames"}, "unexpected argument 'frames'"},
        {{"--out", "d", "extra"}, "unexpected argument 'extra'"},
        // Options that mean nothing together.
        {{"--export-resources", "r", "--out", "d"}, "cannot be combined with --out"},
        {{"--keys", "1:27", "--export-resources", "r"}, "cannot be combined with --keys"},
        {{"--export-resources", "r", "--video", "v.mp4"}, "cannot be combined with --video"},
        {{"--export-resources", "r", "--trace", "t"}, "cannot be combined with --trace"},
        {{"--video-size", "640x480"}, "--video-size needs --video"},
    };
    // Options and message start fresh for each row, so a message left by one row cannot satisfy
    // the next.
    for (const Case& c : cases) {
        CaptureOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos)
            << "expected \"" << c.says << "\" in: " << error;
    }
}

// A message quotes what was typed so that it cannot act on the terminal or
// flood it: control bytes as \xNN, a long value cut with its length said.
TEST(Options, MessagesQuoteInputEscapedAndCut) {
    // "10:27," is six characters long, so the escape byte behind it is character 7, counted from
    // 1, as the first row below expects.
    const std::string escape = "10:27,\033]0;pwned\a";
    // Five characters and then 125000 nines make the 125005 bytes the message must state. The
    // fault is placed at character 6, the first nine.
    const std::string huge = "1:27," + std::string(125000, '9');
    // Here the control byte sits in the option's name and not in a value, so the unknown-option
    // message has to escape and cut as well.
    const std::string option = "--\033[2J" + std::string(300, 'x');
    // args holds bare pointers into the three strings above, which therefore have to outlive the
    // table.
    struct Case {
        std::vector<const char*> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--keys", escape.c_str()}, "--keys '10:27,\\x1B]0;pwned\\x07': at character 7"},
        {{"--keys", huge.c_str()}, "' (cut; 125005 bytes in all): at character 6"},
        {{"--frames", "\n9"}, "--frames '\\x0A9'"},
        {{option.c_str()}, "unknown option '--\\x1B[2Jxxx"},
    };
    for (const Case& c : cases) {
        CaptureOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error));
        EXPECT_NE(error.find(c.says), std::string::npos)
            << c.says << " in: " << error.substr(0, 500);
        // The bound holds for the 125005-byte value too, which shows that the cut applies to the
        // whole message and not just to one quoted part.
        EXPECT_LT(error.size(), 500u) << error.substr(0, 500);
        // The cast matters where char is signed: a byte from 0x80 up would be negative there and
        // count as below 0x20. 0x7F, the delete character, lies outside that range and is tested
        // by itself.
        for (const char ch : error) {
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
                << "a control byte in: " << error.substr(0, 500);
        }
    }
}

// --keys @FILE reads the script from a file; its faults name the file.
TEST(Options, KeysFromAFile) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "options-keys-file";
    // Succeeds when the folder is already there from an earlier run. The two scripts are then
    // overwritten, and missing.keys is not created.
    std::filesystem::create_directories(folder);
    const std::string good = (folder / "good.keys").string();
    const std::string bad = (folder / "bad.keys").string();
    const std::string missing = (folder / "missing.keys").string();
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before parse opens the file.
    std::ofstream(good) << "0:'+'\n150:13\n200:27\n";
    std::ofstream(bad) << "0:'+'\n150:13x\n";

    CaptureOptions o;
    std::string error;
    const std::string goodArg = "@" + good;
    ASSERT_TRUE(parse({"--keys", goodArg.c_str()}, o, error)) << error;
    // Line ends separate the presses here, as commas do on the command line, and the last line end
    // adds no fourth press.
    EXPECT_EQ(o.keys, (std::vector<KeyPress>{{0, '+'}, {150, 13}, {200, 27}}));

    const std::string badArg = "--keys=@" + bad;
    const std::string missingArg = "@" + missing;
    const std::string folderArg = "@" + folder.string();
    struct Case {
        std::vector<const char*> args;
        std::string says;
    };
    // In 150:13x the frame and its colon take columns 1 to 4. The fault is reported at column 5,
    // where the key begins, and not at the x in column 7.
    const Case cases[] = {
        {{badArg.c_str()}, "--keys the key script '" + bad + "': at line 2, column 5"},
        {{"--keys", missingArg.c_str()},
         "cannot read the key script '" + missing + "': No such file"},
        {{"--keys", folderArg.c_str()}, "cannot read the key script '" + folder.string() + "'"},
        {{"--keys", "@"}, "--keys '@': expected a file name"},
    };
    for (const Case& c : cases) {
        CaptureOptions refused;
        EXPECT_FALSE(parse(c.args, refused, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos)
            << "expected " << c.says << " in " << error;
        // The first line of bad.keys is valid, yet its press must not be left behind: a refused
        // script gives no keys at all.
        EXPECT_TRUE(refused.keys.empty());
    }
}

// Frame counts are 64-bit: names beyond frame 999999 and 2^32 stay distinct
// and are still recognised as frame files.
TEST(Options, FrameNamesBeyondSixDigitsAndThirtyTwoBits) {
    // Six digits are the least width, filled with zeros; a longer number is written in full.
    // 4294967296 is 2^32, which would become 0 in a 32-bit count.
    EXPECT_EQ(headless::frameFileName(1), "frame-000001.png");
    EXPECT_EQ(headless::frameFileName(1000000), "frame-1000000.png");
    EXPECT_EQ(headless::frameFileName(4294967296u), "frame-4294967296.png");
    EXPECT_EQ(headless::frameFileName(UINT64_MAX), "frame-18446744073709551615.png");
    for (const uint64_t n : {uint64_t{1}, uint64_t{4294967297u}, UINT64_MAX}) {
        EXPECT_TRUE(headless::isFrameFileName(headless::frameFileName(n))) << n;
    }
    // Refused are too few digits, a letter among the digits, the .partial names, a capital
    // extension and another prefix.
    for (const char* other : {"frame-1.png", "frame-00001a.png", "frame-000001.png.partial",
                              ".frame-000001.png.partial", "frame-000001.PNG", "x-000001.png"}) {
        EXPECT_FALSE(headless::isFrameFileName(other)) << other;
    }
}

TEST(Options, UsageListsEveryOption) {
    const std::string usage = headless::usageText();
    for (const char* name : {"--out DIR", "--keys R:K", "--frames N", "--trace FILE",
                             "--export-resources DIR", "--help"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
    // Installed under another name, the help says that name, never the build's.
    const std::string installed = headless::usageText("qex-intro-capture");
    // rfind with start 0 can match only at the very beginning, so this asks whether the text
    // starts with the usage line.
    EXPECT_EQ(installed.rfind("Usage: qex-intro-capture [OPTION]...\n", 0), 0u);
    // The space in front matters: qex-intro-capture contains the shorter name after a hyphen, and
    // that must not count as a find.
    EXPECT_EQ(installed.find(" intro-capture"), std::string::npos);
}

} // namespace
