// The embedded scroll text: its shape and character set.
#include <gtest/gtest.h>

#include <set>

#include "scroller/scroller.h"

namespace {

// Checks the embedded scroll text as plain data, without drawing anything: length and terminator,
// spaces, character set, then wording. Each test reads the same constant array and changes
// nothing, so their order is free. The scroller tests lean on the 22 leading spaces and the
// non-space last character checked here when they work out which slots hold ink.
TEST(ScrollText, Has676CharactersAndATerminator) {
    EXPECT_EQ(scrollTextLength, 676);
    EXPECT_EQ(scrollText[676], 0);
    for (int i = 0; i < 676; ++i) {
        ASSERT_NE(scrollText[i], 0) << "a terminator inside the text at " << i;
    }
}

TEST(ScrollText, Begins22SpacesAndHas153InAll) {
    int leading = 0;
    while (scrollText[leading] == ' ') {
        ++leading;
    }
    EXPECT_EQ(leading, 22);
    int spaces = 0;
    for (int i = 0; i < 676; ++i) {
        spaces += scrollText[i] == ' ';
    }
    EXPECT_EQ(spaces, 153);
    EXPECT_NE(scrollText[675], ' ');
}

TEST(ScrollText, UsesOnlyCapitalsDigits0236TenMarksAndLowerCaseForHandlesAndTheTag) {
    std::set<char> marks, digits;
    int lower = 0;
    for (int i = 0; i < 676; ++i) {
        const char c = static_cast<char>(scrollText[i]);
        if (c >= 'a' && c <= 'z') {
            ++lower;
        } else if (c >= '0' && c <= '9') {
            digits.insert(c);
        } else if (c != ' ' && !(c >= 'A' && c <= 'Z')) {
            // Whatever is no letter, digit or space lands here, so a stray control or accented
            // byte also fails the set comparison below.
            marks.insert(c);
        }
    }
    EXPECT_EQ(lower, 31);
    EXPECT_EQ(digits, (std::set<char>{'0', '2', '3', '6'}));
    EXPECT_EQ(marks, (std::set<char>{'!', '"', '\'', ')', '*', ',', '-', '.', ':', '@'}));
}

TEST(ScrollText, ContentNamesTheShowTheGroupAndEndsWithTheTagRun) {
    const std::string text(reinterpret_cast<const char*>(scrollText), scrollTextLength);
    EXPECT_NE(text.find("\"DRIFTON\""), std::string::npos);
    EXPECT_NE(text.find("kestrin"), std::string::npos);
    EXPECT_NE(text.find("vorel MAST"), std::string::npos);
    EXPECT_NE(text.find("THE FENRO AND OSMIRAL"), std::string::npos);
    const std::string run = "@QEX@qex@QEX@qex@QEX@qex@QEX@qex@";
    // The run is 33 characters long, so in a text of 676 it must start at index 643.
    EXPECT_EQ(text.substr(text.size() - run.size()), run);
    // Lower case only in the handles and the tag.
    std::string rest = text;
    for (const std::string word : {"kestrin", "vorel", "qex"}) {
        // Each hit becomes capitals of equal length ("qex" turns into "XXX"), which cannot match
        // again, so the loop ends.
        for (size_t at; (at = rest.find(word)) != std::string::npos;) {
            rest.replace(at, word.size(), std::string(word.size(), 'X'));
        }
    }
    for (char c : rest) {
        ASSERT_FALSE(c >= 'a' && c <= 'z') << "lower case outside a handle: " << text;
    }
}

} // namespace
