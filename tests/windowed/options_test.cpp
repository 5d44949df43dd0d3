// intro's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/program_name.h"
#include "platform/windowed/options.h"

namespace {
// Keeps what parseOptions returns together with the two objects it fills, so a test can check the
// flag, the values and the message of one call.
struct Parsed {
    bool ok;
    windowed::Options options;
    std::string error;
};
// Puts the program name in front as argv[0], so the tests list only what follows it. The array has
// no null pointer after the last argument: the count is the only bound the parser gets.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "intro");
    Parsed p;
    p.ok = windowed::parseOptions(static_cast<int>(args.size()), args.data(), p.options, p.error);
    return p;
}
} // namespace

TEST(Options, DefaultsChangeNothingOfTheShowsLook) {
    const Parsed p = parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.options.display.fullscreen);
    EXPECT_FALSE(p.options.display.integerScaling);
    EXPECT_EQ(p.options.display.scale, 3);
    // The period machine's rates, the keyboard, no record, shots here.
    EXPECT_FALSE(p.options.speed.unlimited);
    EXPECT_EQ(p.options.speed.rate_mfps[0], windowed::PERIOD_RATE_LEVEL0_MFPS);
    EXPECT_EQ(p.options.speed.rate_mfps[1], windowed::PERIOD_RATE_LEVEL1_MFPS);
    EXPECT_FALSE(p.options.play);
    EXPECT_TRUE(p.options.record.empty());
    EXPECT_EQ(p.options.shots, ".");
}

TEST(Options, TheComfortsOptions) {
    const Parsed p =
        parse({"--speed", "70.5", "--keys", "1:50,'+',", "--record=run.keys", "--shots", "shots"});
    EXPECT_FALSE(p.ok); // a stray comma
    const Parsed q =
        parse({"--speed", "70.5", "--keys", "1:50,9:'+'", "--record=run.keys", "--shots", "s"});
    ASSERT_TRUE(q.ok) << q.error;
    // Rates are held in thousandths of a frame per second, so 70.5 becomes the whole number 70500.
    EXPECT_EQ(q.options.speed.rate_mfps[1], 70'500u);
    EXPECT_TRUE(q.options.play);
    // In a script entry the frame stands before the colon and the key after it, either as a
    // decimal code (50 is the character '2') or as a quoted character.
    EXPECT_EQ(q.options.keys, (std::vector<vga::KeyPress>{{1, 50}, {9, '+'}}));
    EXPECT_EQ(q.options.record, "run.keys");
    EXPECT_EQ(q.options.shots, "s");
    EXPECT_TRUE(parse({"--speed=max"}).options.speed.unlimited);
    // The flag, not the length of the key list, tells an empty script from no --keys at all, which
    // leaves play false.
    EXPECT_TRUE(parse({"--keys", ""}).options.play); // an empty script: no keys at all
}

TEST(Options, EachOptionSetsItsValue) {
    const Parsed p = parse({"--fullscreen", "--scale", "2", "--integer-scaling", "--stats"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.display.fullscreen);
    EXPECT_TRUE(p.options.display.integerScaling);
    EXPECT_TRUE(p.options.stats);
    EXPECT_EQ(p.options.display.scale, 2);
    EXPECT_EQ(parse({"--scale=5"}).options.display.scale, 5);
    EXPECT_EQ(parse({"--at", "1"}).options.at, 1u);
    EXPECT_EQ(parse({"--at=1000000"}).options.at, 1'000'000u);
    // Nought can stand for an absent --at because "--at 0" is refused; the accepted values run
    // from 1 to 1000000.
    EXPECT_EQ(parse({}).options.at, 0u) << "from the start";
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
}

// Each row pairs a command line with text its error must contain: the quoted value where a value
// is bad, otherwise the option, argument or file concerned. The rest of the wording is free to
// change.
TEST(Options, BadInputIsAnErrorNamingIt) {
    const struct {
        std::vector<const char*> args;
        const char* mentions;
    } cases[] = {
        {{"--fulscreen"}, "--fulscreen"},
        {{"-x"}, "-x"},
        {{"show.mp4"}, "show.mp4"},
        {{"--scale"}, "--scale"},
        {{"--scale", "0"}, "'0'"},
        {{"--scale", "17"}, "'17'"},
        {{"--scale", "2x"}, "'2x'"},
        {{"--scale="}, "''"},
        {{"--speed", "0"}, "'0'"},
        {{"--speed", "fast"}, "'fast'"},
        {{"--speed"}, "--speed"},
        {{"--keys", "5"}, "--keys"},
        {{"--keys", "@/nonexistent/k"}, "/nonexistent/k"},
        {{"--keys"}, "--keys"},
        {{"--record"}, "--record"},
        {{"--shots="}, "--shots"},
        {{"--at", "0"}, "'0'"},
        {{"--at", "1000001"}, "'1000001'"},
        {{"--at", "12x"}, "'12x'"},
        {{"--at"}, "--at"},
    };
    for (const auto& c : cases) {
        // parse works on its own copy, so c.args[0] below is still the first argument of the row
        // and not the program name.
        const Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.args[0];
        EXPECT_NE(p.error.find(c.mentions), std::string::npos) << p.error;
    }
}

// The usage, version and error lines name the program as it was started:
// qex-intro once installed, intro in the build, intro.exe on Windows.
TEST(Options, TheProgramIsNamedAsItWasStarted) {
    // Both slashes and backslashes end a folder, and .exe comes off in either case while the name
    // keeps its own: INTRO.EXE gives INTRO. A bare .exe stays whole, since nothing would be left
    // of it.
    const struct {
        const char* argv0;
        const char* name;
    } cases[] = {
        {"/usr/games/qex-intro", "qex-intro"},
        {"build/default/platform/sdl/intro", "intro"},
        {"intro", "intro"},
        {"C:\\Games\\INTRO.EXE", "INTRO"},
        {"intro.exe", "intro"},
        {".exe", ".exe"},
        {"", "intro"},
        {nullptr, "intro"},
    };
    for (const auto& c : cases) {
        // Streaming a null char pointer is undefined, so the null row needs a text of its own in
        // the message.
        EXPECT_EQ(files::programName(c.argv0), c.name) << (c.argv0 ? c.argv0 : "(null)");
    }
    // The second argument replaces "intro" as the name used when argv[0] gives none.
    EXPECT_EQ(files::programName("", "intro-capture"), "intro-capture");
}
