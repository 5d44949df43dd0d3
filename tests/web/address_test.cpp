/*
 * Checks how a page address becomes a PageOptions: its key script, freeze frame, pacing, loop
 * speed and starting point. A query is parsed whole or not at all, so the refused cases start from
 * options with marks in them and look for the marks afterwards. The accepted cases compare the
 * options field by field, and parameters the page does not know must change nothing.
 */
#include "platform/web/address.h"

#include <gtest/gtest.h>

namespace {

using vga::KeyPress;

// One accepted query and the options it gives. scripted is kept apart from keys because "?keys="
// is a script that holds no keys.
struct Accepted {
    const char* query;
    bool scripted;
    std::vector<KeyPress> keys;
    uint64_t freeze;
    bool paced;
    bool startAtOnce;
};

TEST(PageAddress, AcceptsTheTestModeInAnyOrder) {
    // The leading question mark may be missing, and empty parts between ampersands are skipped.
    // Giving keys or freeze also sets startAtOnce, with no start parameter needed.
    const Accepted cases[] = {
        {"", false, {}, 0, true, false},
        {"?", false, {}, 0, true, false},
        {"?keys=", true, {}, 0, true, true},
        {"?keys=150:'1',400:27&freeze=300&pace=0", true, {{150, '1'}, {400, 27}}, 300, false, true},
        {"?pace=1&freeze=18446744073709551615", false, {}, UINT64_MAX, true, true},
        // Browsers send a quote as %27; '+' is the key itself, never a space.
        {"?keys=10:%27%2B%27,20:'+'", true, {{10, '+'}, {20, '+'}}, 0, true, true},
        {"freeze=7&&", false, {}, 7, true, true},
        {"?start=1", false, {}, 0, true, true},
        {"?start=0&speed=max", false, {}, 0, true, false},
        // What sites add to a shared link is ignored, whatever it holds: no
        // value, a broken escape, a name that only looks like the page's.
        {"?fbclid=IwAR0abc&utm_source=twitter", false, {}, 0, true, false},
        {"?utm_medium=social&freeze=9&gclid&ref=%zz&Keys=1:2&keys2=x", false, {}, 9, true, true},
    };
    for (const Accepted& c : cases) {
        // Fresh options for each case, so fields a query leaves out show their defaults.
        web::PageOptions options;
        std::string error;
        ASSERT_TRUE(web::parseAddress(c.query, options, error)) << c.query << ": " << error;
        EXPECT_EQ(options.scripted, c.scripted) << c.query;
        EXPECT_EQ(options.keys, c.keys) << c.query;
        EXPECT_EQ(options.freezeFrame, c.freeze) << c.query;
        EXPECT_EQ(options.paced, c.paced) << c.query;
        EXPECT_EQ(options.startAtOnce, c.startAtOnce) << c.query;
    }
}

TEST(PageAddress, AtIsTheFrameToOpenPausedOn) {
    web::PageOptions options;
    std::string error;
    ASSERT_TRUE(web::parseAddress("?keys=150:43,200:49&at=4758", options, error)) << error;
    EXPECT_EQ(options.at, 4758u);
    EXPECT_EQ(options.keys, (std::vector<KeyPress>{{150, 43}, {200, 49}}));
    ASSERT_TRUE(web::parseAddress("?at=1000000", options, error)) << error;
    EXPECT_EQ(options.at, 1'000'000u);
    // The same options held 1000000 a moment ago: a parse starts again from the defaults and does
    // not merge with the last result.
    ASSERT_TRUE(web::parseAddress("", options, error));
    EXPECT_EQ(options.at, 0u) << "from the start";
}

TEST(PageAddress, TakesTheLoopSpeedAsTheDesktopWindowDoes) {
    web::PageOptions options;
    std::string error;
    ASSERT_TRUE(web::parseAddress("", options, error));
    EXPECT_FALSE(options.speed.unlimited);
    EXPECT_EQ(options.speed.rate_mfps[0], windowed::PERIOD_RATE_LEVEL0_MFPS);
    EXPECT_EQ(options.speed.rate_mfps[1], windowed::PERIOD_RATE_LEVEL1_MFPS);
    ASSERT_TRUE(web::parseAddress("?speed=max", options, error));
    EXPECT_TRUE(options.speed.unlimited);
    ASSERT_TRUE(web::parseAddress("?speed=35.5", options, error));
    EXPECT_FALSE(options.speed.unlimited);
    // Rates are held in thousandths of a frame per second, so 35.5 becomes 35500, and one given
    // speed replaces the rates of both levels.
    EXPECT_EQ(options.speed.rate_mfps[0], 35'500u);
    EXPECT_EQ(options.speed.rate_mfps[1], 35'500u);
}

TEST(PageAddress, RefusesBadValuesWholeAndNamesThem) {
    // A name without an equals sign "needs a value", while "?pace=" has one, the empty text, and
    // is refused as pace ''. 1000001 is one past the largest frame that at takes.
    const std::pair<const char*, const char*> cases[] = {
        {"?freeze=abc", "freeze 'abc'"},
        {"?freeze=0", "freeze '0'"},
        {"?freeze=18446744073709551616", "freeze '18446744073709551616'"},
        {"?freeze=-1", "freeze '-1'"},
        {"?freeze", "'freeze' needs a value"},
        {"?pace=2", "pace '2'"},
        {"?pace=", "pace ''"},
        {"?keys=10:300", "keys '10:300'"},
        {"?keys=10", "keys '10'"},
        {"?keys=1:49&keys=2:50", "keys is given twice"},
        {"?speed=0", "speed '0'"},
        {"?speed=fast", "speed 'fast'"},
        {"?speed=1&speed=2", "speed is given twice"},
        {"?start=yes", "start 'yes'"},
        {"?start=1&start=1", "start is given twice"},
        {"?keys=10:%2", "broken %-escape"},
        {"?keys=10:%zz", "broken %-escape"},
        // A good value beside a bad one is not used either.
        {"?keys=10:49&freeze=x", "freeze 'x'"},
        {"?at=0", "at '0'"},
        {"?at=1000001", "at '1000001'"},
        {"?at=12a", "at '12a'"},
        {"?at=5&at=6", "at is given twice"},
    };
    for (const auto& [query, message] : cases) {
        web::PageOptions options;
        // Marks that differ from the defaults: a write to these fields before the refusal, even a
        // reset to the defaults, would show.
        options.freezeFrame = 99;
        options.keys = {{1, 'a'}};
        std::string error;
        EXPECT_FALSE(web::parseAddress(query, options, error)) << query;
        EXPECT_NE(error.find(message), std::string::npos) << query << ": " << error;
        EXPECT_EQ(options.freezeFrame, 99u) << query;
        EXPECT_EQ(options.keys, (std::vector<KeyPress>{{1, 'a'}})) << query;
        EXPECT_FALSE(options.scripted) << query;
    }
}

// The page's limit: a script one key longer than it takes is refused and
// named; one of exactly the limit is taken.
TEST(PageAddress, TakesKeyScriptsUpToItsLimit) {
    std::string script = "?keys=";
    for (size_t i = 0; i < web::MAX_KEYS; ++i) {
        script += "0:32,";
    }
    // A script may not end in a comma, so the last one goes; the longer script below puts it back
    // with one more key.
    script.pop_back();
    web::PageOptions options;
    std::string error;
    ASSERT_TRUE(web::parseAddress(script, options, error)) << error;
    EXPECT_EQ(options.keys.size(), web::MAX_KEYS);
    script += ",0:32";
    // New options, since the ones above still hold a million keys and could not show that nothing
    // was stored.
    web::PageOptions refused;
    EXPECT_FALSE(web::parseAddress(script, refused, error));
    EXPECT_NE(error.find("1000001 keys, more than the page takes (1000000)"), std::string::npos)
        << error;
    EXPECT_TRUE(refused.keys.empty());
}

} // namespace
