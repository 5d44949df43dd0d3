// The command line of intro-capture, parsed in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/capture.h"
#include "platform/headless/files.h"
#include "platform/headless/options.h"

using headless::CaptureOptions;
using headless::KeyPress;
using headless::parseKeyScript;
using headless::parseOptions;

namespace {

using namespace std::string_view_literals;

TEST(KeyScript, GoodScripts) {
    struct Case {
        const char* script;
        std::vector<KeyPress> keys;
    };
    const Case cases[] = {
        {"", {}},
        {"200:27", {{200, 27}}},
        {"0:'+',0:'-'", {{0, '+'}, {0, '-'}}},
        {"5:',',6:':',7:''',8:' '", {{5, ','}, {6, ':'}, {7, '\''}, {8, ' '}}},
        {"300:13,100:32", {{300, 13}, {100, 32}}}, // kept in the order given
        {"4294967295:255,1:0", {{4294967295u, 255}, {1, 0}}},
        {"4294967296:1,18446744073709551615:2", {{4294967296u, 1}, {UINT64_MAX, 2}}},
        {"007:049", {{7, 49}}},
    };
    for (const Case& c : cases) {
        std::vector<KeyPress> keys;
        std::string error;
        EXPECT_TRUE(parseKeyScript(c.script, keys, error)) << c.script << ": " << error;
        EXPECT_EQ(keys, c.keys) << c.script;
    }
}

TEST(KeyScript, BadScriptsNameTheFaultAndKeepTheKeys) {
    struct Case {
        const char* script;
        const char* says; // part of the message
    };
    const Case cases[] = {
        {"200", "character 4: expected ':'"},
        {"200:", "character 5: expected a key code"},
        {":27", "character 1: expected a frame number"},
        {"x:27", "character 1: expected a frame number"},
        {"-1:27", "character 1: expected a frame number"},
        {"18446744073709551616:27", "character 1: expected a frame number"},
        {"99999999999999999999:27", "character 1: expected a frame number"},
        {"1:256", "character 3: expected a key code 0-255"},
        {"1:-1", "expected a key code"},
        {"1:'ab'", "character 3: expected one character between single quotes"},
        {"1:'", "between single quotes"},
        {"1:''", "between single quotes"},
        {"1:27,", "character 6: expected another key"},
        {"1:27;2:27", "expected a key code"},
        {"1:'+'2:27", "character 6: expected ','"},
        {" 1:27", "expected a frame number"},
        {"1:27 ", "expected a key code"},
        {"1:27,,2:27", "character 6: expected a frame number"},
    };
    for (const Case& c : cases) {
        std::vector<KeyPress> keys = {{9, 9}};
        std::string error;
        EXPECT_FALSE(parseKeyScript(c.script, keys, error)) << c.script;
        EXPECT_NE(error.find(c.says), std::string::npos)
            << "script \"" << c.script << "\" gave: " << error;
        EXPECT_EQ(keys, (std::vector<KeyPress>{{9, 9}})) << c.script;
    }
}

// In a file, whitespace may separate the keys (and lead and trail); faults
// are placed by line and column.
TEST(KeyScript, FileTextAllowsWhitespaceAndPlacesFaultsByLine) {
    struct Case {
        std::string_view text;
        std::vector<KeyPress> keys; // empty with `says`: refused
        const char* says = nullptr;
    };
    const Case cases[] = {
        {"", {}},
        {"\n \t\r\n", {}},
        {"200:27\n", {{200, 27}}},
        {"1:2\r\n3:'+'\n", {{1, 2}, {3, '+'}}},
        {"  1:2 ,\n 3:4  5:' '\t6:','", {{1, 2}, {3, 4}, {5, ' '}, {6, ','}}},
        {"1:2,\n3:4,5:6\n", {{1, 2}, {3, 4}, {5, 6}}},
        {"1:2\n3:x", {}, "at line 2, column 3: expected a key code"},
        {"1:2\n\n  3 :4", {}, "at line 3, column 4: expected ':'"},
        {"1: 2", {}, "at line 1, column 3: expected a key code"},
        {"1:2,\n", {}, "at line 2, column 1: expected another key"},
        {"1:2,,3:4", {}, "at line 1, column 5: expected a frame number"},
        {"1:'+'3:4", {}, "at line 1, column 6: expected ',' or a space"},
        {"1:2\0003:4"sv, {}, "at line 1, column 3: expected a key code"},
    };
    for (const Case& c : cases) {
        const std::string_view text = c.text;
        std::vector<KeyPress> keys = {{9, 9}};
        std::string error;
        const bool ok = vga::parseKeyScriptText(text, keys, error);
        if (c.says == nullptr) {
            EXPECT_TRUE(ok) << c.text << ": " << error;
            std::vector<KeyPress> expected = {{9, 9}};
            expected.insert(expected.end(), c.keys.begin(), c.keys.end());
            EXPECT_EQ(keys, expected) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
            EXPECT_EQ(keys, (std::vector<KeyPress>{{9, 9}})) << c.text;
        }
    }
}

bool parse(std::vector<const char*> args, CaptureOptions& options, std::string& error) {
    args.insert(args.begin(), "intro-capture");
    return parseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(Options, EveryOptionInBothSpellings) {
    CaptureOptions o;
    std::string error;
    ASSERT_TRUE(
        parse({"--out", "d", "--keys", "200:27", "--frames", "9", "--trace", "t.txt"}, o, error))
        << error;
    EXPECT_EQ(o.outDir, "d");
    EXPECT_EQ(o.keys, (std::vector<KeyPress>{{200, 27}}));
    EXPECT_EQ(o.frameLimit, 9u);
    EXPECT_EQ(o.traceFile, "t.txt");
    EXPECT_TRUE(o.exportDir.empty());
    EXPECT_FALSE(o.help);

    CaptureOptions e;
    ASSERT_TRUE(
        parse({"--out=x=y", "--keys=1:'='", "--frames=18446744073709551615", "--help"}, e, error))
        << error;
    EXPECT_EQ(e.outDir, "x=y");
    EXPECT_EQ(e.keys, (std::vector<KeyPress>{{1, '='}}));
    EXPECT_EQ(e.frameLimit, UINT64_MAX);
    EXPECT_TRUE(e.help);

    CaptureOptions x;
    ASSERT_TRUE(parse({"--export-resources=r"}, x, error)) << error;
    EXPECT_EQ(x.exportDir, "r");

    CaptureOptions none;
    ASSERT_TRUE(parse({}, none, error));
    EXPECT_TRUE(none.outDir.empty());
    EXPECT_EQ(none.frameLimit, 0u) << "no limit";
}

TEST(Options, BadOptionsNameTheOption) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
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
    for (const Case& c : cases) {
        CaptureOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos)
            << "expected \"" << c.says << "\" in: " << error;
    }
}

// --keys @FILE reads the script from a file; its faults name the file.
TEST(Options, KeysFromAFile) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "options-keys-file";
    std::filesystem::create_directories(folder);
    const std::string good = (folder / "good.keys").string();
    const std::string bad = (folder / "bad.keys").string();
    const std::string missing = (folder / "missing.keys").string();
    std::ofstream(good) << "0:'+'\n150:13\n200:27\n";
    std::ofstream(bad) << "0:'+'\n150:13x\n";

    CaptureOptions o;
    std::string error;
    const std::string goodArg = "@" + good;
    ASSERT_TRUE(parse({"--keys", goodArg.c_str()}, o, error)) << error;
    EXPECT_EQ(o.keys, (std::vector<KeyPress>{{0, '+'}, {150, 13}, {200, 27}}));

    const std::string badArg = "--keys=@" + bad;
    const std::string missingArg = "@" + missing;
    const std::string folderArg = "@" + folder.string();
    struct Case {
        std::vector<const char*> args;
        std::string says;
    };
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
        EXPECT_TRUE(refused.keys.empty());
    }
}

// Frame counts are 64-bit: names beyond frame 999999 and 2^32 stay distinct
// and are still recognised as frame files.
TEST(Options, FrameNamesBeyondSixDigitsAndThirtyTwoBits) {
    EXPECT_EQ(headless::frameFileName(1), "frame-000001.png");
    EXPECT_EQ(headless::frameFileName(1000000), "frame-1000000.png");
    EXPECT_EQ(headless::frameFileName(4294967296u), "frame-4294967296.png");
    EXPECT_EQ(headless::frameFileName(UINT64_MAX), "frame-18446744073709551615.png");
    for (const uint64_t n : {uint64_t{1}, uint64_t{4294967297u}, UINT64_MAX}) {
        EXPECT_TRUE(headless::isFrameFileName(headless::frameFileName(n))) << n;
    }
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
}

} // namespace
