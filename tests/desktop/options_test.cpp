// intro's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/options.h"

namespace {
struct Parsed {
    bool ok;
    sdl::Options options;
    std::string error;
};
// Puts a program name in front, as in main's argv. The array has no closing null pointer, so the
// count is the parser's only bound. Options and error come back even on failure, for the tests to
// inspect.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "intro");
    Parsed p;
    p.ok = sdl::parseOptions(static_cast<int>(args.size()), args.data(), p.options, p.error);
    return p;
}
} // namespace

TEST(Options, DefaultsChangeNothingOfTheShowsLook) {
    const Parsed p = parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.options.display.fullscreen);
    EXPECT_FALSE(p.options.display.integerScaling);
    EXPECT_EQ(p.options.display.scale, 3);
}

TEST(Options, EachOptionSetsItsValue) {
    const Parsed p = parse({"--fullscreen", "--scale", "2", "--integer-scaling", "--stats"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.display.fullscreen);
    EXPECT_TRUE(p.options.display.integerScaling);
    EXPECT_TRUE(p.options.stats);
    EXPECT_EQ(p.options.display.scale, 2);
    // The value may follow as its own argument or after an equals sign.
    EXPECT_EQ(parse({"--scale=5"}).options.display.scale, 5);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
}

TEST(Options, BadInputIsAnErrorNamingIt) {
    // A bad value is expected in quotes, a bad or incomplete option by its name. "--scale" at the
    // end lacks a value and names the option, while "--scale=" has an empty one and shows ''. 0
    // and 17 are out of range; "2x" has trailing text.
    const struct {
        std::vector<const char*> args;
        const char* mentions;
    } cases[] = {
        {{"--fulscreen"}, "--fulscreen"}, {{"-x"}, "-x"},
        {{"show.mp4"}, "show.mp4"},       {{"--scale"}, "--scale"},
        {{"--scale", "0"}, "'0'"},        {{"--scale", "17"}, "'17'"},
        {{"--scale", "2x"}, "'2x'"},      {{"--scale="}, "''"},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.args[0];
        EXPECT_NE(p.error.find(c.mentions), std::string::npos) << p.error;
    }
}
