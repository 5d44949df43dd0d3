// The desktop window's settings file: its text both ways, what makes one
// damaged, and where it goes.
#include <gtest/gtest.h>

#include <string>

#include "platform/windowed/settings.h"

using windowed::WindowPlace;

// Comparing with the literal text pins the header, the field order and the line ends. A round trip
// alone would still pass if writer and reader changed together.
TEST(Settings, ThePlaceGoesThroughItsTextAndBack) {
    const WindowPlace place{true, -40, 25, 1392, 1044, true};
    const std::string text = windowed::formatPlace(place);
    EXPECT_EQ(text, "qex-intro window 1\nx -40\ny 25\nwidth 1392\nheight 1044\nfullscreen 1\n");
    WindowPlace back;
    std::string why;
    ASSERT_TRUE(windowed::parsePlace(text, back, why)) << why;
    // The text has no line for this flag, so a successful parse has to leave it true by itself.
    EXPECT_TRUE(back.known);
    EXPECT_EQ(back.x, -40);
    EXPECT_EQ(back.y, 25);
    EXPECT_EQ(back.width, 1392);
    EXPECT_EQ(back.height, 1044);
    EXPECT_TRUE(back.fullscreen);
}

TEST(Settings, ADamagedTextIsRefusedWithWhyAndChangesNothing) {
    // Each damaged text below, apart from the empty one, departs from this one in a single way, so
    // a refusal points to one rule.
    const std::string good = "qex-intro window 1\nx 1\ny 2\nwidth 640\nheight 480\nfullscreen 0\n";
    const char* const damaged[] = {
        "",
        "qex-intro window 2\nx 1\ny 2\nwidth 640\nheight 480\nfullscreen 0\n",
        "qex-intro window 1\nx 1\ny 2\nwidth 640\nheight 480\n",                    // one missing
        "qex-intro window 1\nx 1\ny 2\nwidth 640\nheight 480\nfullscreen 0",        // no line end
        "qex-intro window 1\nx 1\nx 1\ny 2\nwidth 640\nheight 480\nfullscreen 0\n", // twice
        "qex-intro window 1\nx 1\ny 2\nwidth 100\nheight 480\nfullscreen 0\n",      // too small
        "qex-intro window 1\nx 1\ny 2\nwidth 640\nheight 99999\nfullscreen 0\n",    // too large
        "qex-intro window 1\nx 1\ny 2\nwidth 640\nheight 480\nfullscreen 2\n",
        "qex-intro window 1\nx 1\ny two\nwidth 640\nheight 480\nfullscreen 0\n",
        "qex-intro window 1\nx 1\ny 2\nwidth 640\nheight 480\nfullscreen 0\nzoom 3\n",
        "qex-intro window 1\nx 1 \ny 2\nwidth 640\nheight 480\nfullscreen 0\n",
    };
    for (const char* text : damaged) {
        // The width of 700 occurs in none of the texts. With "fullscreen 2", for example, a parser
        // that stored fields as it read them would already have put 640 here before reaching the
        // bad line.
        WindowPlace place{true, 7, 7, 700, 700, false};
        std::string why;
        EXPECT_FALSE(windowed::parsePlace(text, place, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_EQ(place.width, 700) << "changed by a damaged text: " << text;
    }
    // Without this check, a parser that refused everything would pass the loop above.
    WindowPlace place;
    std::string why;
    EXPECT_TRUE(windowed::parsePlace(good, place, why)) << why;
}

// The folders are passed in as arguments, so the cases need no change to the process environment.
TEST(Settings, TheFileIsInTheConfigFolder) {
#ifndef _WIN32
    EXPECT_EQ(windowed::settingsPath("/x/config", "/home/p", nullptr),
              "/x/config/qex-intro/window.conf");
    EXPECT_EQ(windowed::settingsPath(nullptr, "/home/p", nullptr),
              "/home/p/.config/qex-intro/window.conf");
    EXPECT_EQ(windowed::settingsPath("relative", "/home/p", nullptr),
              "/home/p/.config/qex-intro/window.conf")
        << "a relative $XDG_CONFIG_HOME is ignored";
    // With neither of the first two folders given, the path is empty; the third argument is no
    // fallback here.
    EXPECT_EQ(windowed::settingsPath(nullptr, nullptr, "C:\\Users\\p\\AppData"), "");
#endif
}
