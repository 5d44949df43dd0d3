/*
 * Feeds query strings to web::parseAddress and checks either the options it fills in or the fault
 * it reports. Accepted addresses are compared setting by setting, including the defaults of
 * settings left out. Refused ones must leave the caller's options as they were and point at the
 * faulty part of the query. The last tests go to the extremes: a value of a million bytes, and a
 * key script at the limit and one key past it.
 */
#include "platform/web/address.h"

#include <gtest/gtest.h>

namespace {

using vga::KeyPress;

// One query and the options it must give. In the rows below `startAtOnce` is expected not only for
// start=1 but also wherever keys or freeze is given, even with an empty script; pace and speed
// alone do not bring it about.
struct Accepted {
    const char* query;
    bool scripted;
    std::vector<KeyPress> keys;
    uint64_t freeze;
    bool paced;
    bool startAtOnce;
};

TEST(PageAddress, AcceptsTheTestModeInAnyOrder) {
    // The rows also fix the loose ends of the syntax: the leading '?' may be missing, empty parts
    // between '&' are skipped, "?keys=" counts as scripted though it holds no key, and names are
    // matched exactly, so "Keys" and "keys2" are strangers to be ignored.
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
        // Fresh options for each row, so that a setting left over from the row before cannot make
        // a default look right.
        web::PageOptions options;
        web::AddressFault error;
        ASSERT_TRUE(web::parseAddress(c.query, options, error)) << c.query << ": " << error.message;
        EXPECT_EQ(options.scripted, c.scripted) << c.query;
        EXPECT_EQ(options.keys, c.keys) << c.query;
        EXPECT_EQ(options.freezeFrame, c.freeze) << c.query;
        EXPECT_EQ(options.paced, c.paced) << c.query;
        EXPECT_EQ(options.startAtOnce, c.startAtOnce) << c.query;
    }
}

TEST(PageAddress, AtIsTheFrameToOpenPausedOn) {
    // The same object is parsed into three times on purpose: the empty address at the end must
    // bring `at` back from 1000000 to 0, which shows that a successful parse replaces earlier
    // settings instead of adding to them.
    web::PageOptions options;
    web::AddressFault error;
    ASSERT_TRUE(web::parseAddress("?keys=150:43,200:49&at=4758", options, error)) << error.message;
    EXPECT_EQ(options.at, 4758u);
    EXPECT_EQ(options.keys, (std::vector<KeyPress>{{150, 43}, {200, 49}}));
    // The largest frame accepted; 1000001 is among the refused values further down.
    ASSERT_TRUE(web::parseAddress("?at=1000000", options, error)) << error.message;
    EXPECT_EQ(options.at, 1'000'000u);
    ASSERT_TRUE(web::parseAddress("", options, error));
    EXPECT_EQ(options.at, 0u) << "from the start";
}

TEST(PageAddress, TakesTheLoopSpeedAsTheDesktopWindowDoes) {
    web::PageOptions options;
    web::AddressFault error;
    ASSERT_TRUE(web::parseAddress("", options, error));
    EXPECT_FALSE(options.speed.unlimited);
    EXPECT_EQ(options.speed.rate_mfps[0], windowed::PERIOD_RATE_LEVEL0_MFPS);
    EXPECT_EQ(options.speed.rate_mfps[1], windowed::PERIOD_RATE_LEVEL1_MFPS);
    ASSERT_TRUE(web::parseAddress("?speed=max", options, error));
    EXPECT_TRUE(options.speed.unlimited);
    // Follows speed=max on the same object, so `unlimited` has to be cleared again. The rates are
    // in thousandths of a frame per second: 35.5 becomes 35500, and one given speed sets both
    // entries.
    ASSERT_TRUE(web::parseAddress("?speed=35.5", options, error));
    EXPECT_FALSE(options.speed.unlimited);
    EXPECT_EQ(options.speed.rate_mfps[0], 35'500u);
    EXPECT_EQ(options.speed.rate_mfps[1], 35'500u);
}

// A bad value refuses the whole address with a sentence that names the
// setting and quotes its value, and says where the faulty "name=value" is.
TEST(PageAddress, RefusesBadValuesWholeAndSaysWhyInASentence) {
    // `message` need only occur somewhere in the sentence, so some rows give it whole and others
    // just the end. `start` and `length` count characters of the query as written, with the '?' at
    // 0 and escapes not decoded: in "?keys=1:49&keys=2:50" the second setting starts at 11 and is
    // 9 long, and "at=%00" has length 6.
    const struct {
        const char* query;
        const char* message;
        size_t start, length; // of the faulty part
    } cases[] = {
        {"?freeze=abc",
         "freeze should be a frame number from 1 to 18446744073709551615, not 'abc'.", 1, 10},
        {"?freeze=0", "not '0'", 1, 8},
        {"?freeze=18446744073709551616", "not '18446744073709551616'", 1, 27},
        {"?freeze=-1", "not '-1'", 1, 9},
        {"?freeze", "The setting freeze has no value: it is written freeze=VALUE.", 1, 6},
        {"?pace=2", "pace should be 0 (no sleeping) or 1 (the retrace rate), not '2'.", 1, 6},
        {"?pace=", "not ''", 1, 5},
        {"?keys=10:300",
         "The key script in keys cannot be played: at character 4: expected a key "
         "code 0-255 or a quoted character such as '+', in '10:300'.",
         1, 11},
        {"?keys=10", "in '10'", 1, 7},
        {"?keys=1:49&keys=2:50", "The setting keys is given twice; it may be given once.", 11, 9},
        {"?speed=0", "speed should be max or loop frames per second", 1, 7},
        {"?speed=fast", "not 'fast'", 1, 10},
        {"?speed=1&speed=2", "speed is given twice", 9, 7},
        {"?start=yes", "start should be 1 (at once, without the start card) or 0, not 'yes'.", 1,
         9},
        {"?start=1&start=1", "start is given twice", 9, 7},
        {"?keys=10:%2", "broken %-escape (a % and two hex digits stand for a character): '10:%2'.",
         1, 10},
        {"?keys=10:%zz", "broken %-escape", 1, 11},
        // A good value beside a bad one is not used either.
        {"?keys=10:49&freeze=x", "not 'x'", 12, 8},
        {"utm_source=a&&freeze=x&b=2", "not 'x'", 14, 8},
        {"?at=0", "at should be a frame number from 1 to 1000000, not '0'.", 1, 4},
        {"?at=1000001", "not '1000001'", 1, 10},
        {"?at=12a", "not '12a'", 1, 6},
        {"?at=5&at=6", "at is given twice", 6, 4},
        // A control byte keeps its place in the sentence, escaped.
        {"?at=%00", "at should be a frame number from 1 to 1000000, not '\\x00'.", 1, 6},
        {"?at=%1b%5b2J", "not '\\x1B[2J'", 1, 11},
    };
    for (const auto& c : cases) {
        web::PageOptions options;
        // Marks the options with values that no row asks for. If a good setting were stored before
        // a bad one is met, as with keys=10:49 before freeze=x, the marks would be gone.
        options.freezeFrame = 99;
        options.keys = {{1, 'a'}};
        web::AddressFault fault;
        EXPECT_FALSE(web::parseAddress(c.query, options, fault)) << c.query;
        EXPECT_NE(fault.message.find(c.message), std::string::npos)
            << c.query << ": " << fault.message;
        // A raw zero byte, as decoded from %00, would end the sentence early wherever it is read
        // as a C string.
        EXPECT_EQ(fault.message.find('\0'), std::string::npos) << c.query;
        EXPECT_EQ(fault.start, c.start) << c.query;
        EXPECT_EQ(fault.length, c.length) << c.query;
        EXPECT_EQ(options.freezeFrame, 99u) << c.query;
        EXPECT_EQ(options.keys, (std::vector<KeyPress>{{1, 'a'}})) << c.query;
        EXPECT_FALSE(options.scripted) << c.query;
    }
}

// A very long bad value is quoted cut, with its length said.
TEST(PageAddress, QuotesALongBadValueCut) {
    const std::string query = "?at=" + std::string(1'000'000, '7');
    web::PageOptions options;
    web::AddressFault fault;
    EXPECT_FALSE(web::parseAddress(query, options, fault));
    // The bound is far below the million bytes of the value, so a message that quoted it whole
    // would fail here.
    EXPECT_LT(fault.message.size(), 400u) << fault.message.substr(0, 400);
    EXPECT_NE(fault.message.find("(cut; 1000000 bytes in all)"), std::string::npos);
    // The quote is cut but the reported place is not: "at=" and 1000000 digits make 1000003
    // characters.
    EXPECT_EQ(fault.length, 1'000'003u);
}

// The page's limit: a script one key longer than it takes is refused and
// named; one of exactly the limit is taken.
TEST(PageAddress, TakesKeyScriptsUpToItsLimit) {
    std::string script = "?keys=";
    // All keys share frame 0, so the script also shows that several keys may follow the same
    // frame. Each round leaves a comma, and the last one is taken off after the loop, since no key
    // follows it.
    for (size_t i = 0; i < web::MAX_KEYS; ++i) {
        script += "0:32,";
    }
    script.pop_back();
    web::PageOptions options;
    web::AddressFault fault;
    ASSERT_TRUE(web::parseAddress(script, options, fault)) << fault.message;
    EXPECT_EQ(options.keys.size(), web::MAX_KEYS);
    // One more key on the script just accepted, so that the count is the only thing that can cause
    // the refusal.
    script += ",0:32";
    // A separate object, because `options` still holds the million keys of the accepted script and
    // could not show that nothing was stored.
    web::PageOptions refused;
    EXPECT_FALSE(web::parseAddress(script, refused, fault));
    EXPECT_NE(fault.message.find("holds 1000001 keys, more than the page takes (1000000)"),
              std::string::npos)
        << fault.message.substr(0, 400);
    EXPECT_TRUE(refused.keys.empty());
}

} // namespace
