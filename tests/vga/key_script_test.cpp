// The key script parser that every front end of the software VGA machine
// uses, for --keys and for key files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vga/key_script.h"

using vga::KeyPress;
using vga::parseKeyScript;

namespace {

using namespace std::string_view_literals;

// Each script is parsed into an empty vector and the result compared whole, so a missing, extra or
// reordered key fails the case.
TEST(KeyScript, GoodScripts) {
    struct Case {
        const char* script;
        std::vector<KeyPress> keys;
    };
    // A quoted character stands for its own code, which lets a comma, a colon and even a quote be
    // keys instead of separators. Frame numbers reach the full 64 bits, 18446744073709551615
    // included, and leading zeros leave a number decimal: 049 is 49.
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
    // Positions count from 1 and point at where the expected part was due: "200" lacks its colon
    // at character 4, just past the last digit. A number out of range is placed at its first
    // digit, so the 256 of "1:256" is named at character 3.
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
        // The key already there shows that a refused script leaves the vector alone; an empty
        // vector would look the same whether untouched or cleared.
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
    // Blank lines count and so do leading spaces: in the text with "  3 :4" on its third line, the
    // colon was due right after the 3, at column 4. In the last case \000 uses up its three octal
    // digits, so the 3 after it is a character of its own, and the sv suffix carries the text past
    // that NUL; a plain C string would end at "1:2" and be accepted.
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
            // Parsed keys are appended, so the key put in beforehand must still stand in front of
            // the new ones.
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

// A number above the limit is refused whatever the limit, a single digit
// above a limit below 9 included.
TEST(Decimal, HoldsToItsLimit) {
    struct Case {
        const char* text;
        uint64_t max;
        bool ok;
    };
    // 18446744073709551616 is 2 to the power 64 and would wrap to 0 in a uint64_t, which passes a
    // limit test made after the wrap; it has to be refused before that.
    const Case cases[] = {
        {"3", 3, true},
        {"4", 3, false},
        {"0", 0, true},
        {"1", 0, false},
        {"255", 255, true},
        {"256", 255, false},
        {"18446744073709551615", UINT64_MAX, true},
        {"18446744073709551616", UINT64_MAX, false},
        {"", 9, false},
        {"1x", 99, false},
        {"-1", 9, false},
    };
    for (const Case& c : cases) {
        // Only the return value is checked here; the 7 merely gives value a definite start.
        uint64_t value = 7;
        EXPECT_EQ(vga::parseDecimal(c.text, c.max, value), c.ok) << c.text << " at most " << c.max;
    }
}

} // namespace
