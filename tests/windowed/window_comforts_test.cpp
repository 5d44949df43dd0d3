// What the windows do besides the show: the cursor hidden in fullscreen while
// it stands still (the calls a front end makes), the window's icon from the
// picture, the title with its notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windowed/cursor.h"
#include "platform/windowed/window_icon.h"
#include "platform/windowed/window_title.h"

namespace {
constexpr int64_t S = 1'000'000'000;
}

TEST(Cursor, HiddenInFullscreenOnceStillShownWhenItMovesOrTheWindowLeavesFullscreen) {
    windowed::CursorRule cursor;
    std::vector<std::string> calls;
    const auto at = [&](bool fullscreen, int64_t now) {
        cursor.update(fullscreen, now, [&](bool show) {
            calls.push_back(std::string(show ? "show" : "hide") + "@" + std::to_string(now / S));
        });
    };
    at(false, 1 * S); // a window: shown, nothing to call
    at(false, 9 * S);
    at(true, 10 * S); // fullscreen: still from here
    at(true, 11 * S);
    at(true, 12 * S); // two seconds still
    at(true, 13 * S);
    cursor.moved(14 * S);
    at(true, 14 * S);
    at(true, 15 * S);
    at(true, 16 * S);
    at(false, 17 * S); // back in a window while hidden
    at(false, 30 * S);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide@12", "show@14", "hide@16", "show@17"}));
}

TEST(WindowIcon, ThePictureOnBlackInASquare) {
    const std::vector<uint8_t> icon = windowed::windowIcon(64);
    ASSERT_EQ(icon.size(), 64u * 64 * 4);
    const auto pixel = [&](int x, int y) { return &icon[(static_cast<size_t>(y) * 64 + x) * 4]; };
    int lit = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        EXPECT_EQ(icon[i * 4 + 3], 255) << "opaque";
        lit += (icon[i * 4] | icon[i * 4 + 1] | icon[i * 4 + 2]) != 0;
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 2}, {32, 61}}) {
        const uint8_t* p = pixel(x, y);
        EXPECT_EQ(p[0] | p[1] | p[2], 0)
            << "black above and below the picture at " << x << "," << y;
    }
    EXPECT_GT(lit, 64 * 64 / 5) << "the picture's pixels";
}

TEST(WindowTitle, SaysPausedSeekingAndANoticeForAFewSeconds) {
    windowed::WindowTitle title;
    std::string text;
    ASSERT_TRUE(title.update(0, text));
    EXPECT_EQ(text, "QEX intro");
    EXPECT_FALSE(title.update(1, text)) << "unchanged: nothing to set";
    title.paused(true);
    ASSERT_TRUE(title.update(2, text));
    EXPECT_EQ(text, "QEX intro (paused)");
    title.seeking(42);
    ASSERT_TRUE(title.update(3, text));
    EXPECT_EQ(text, "QEX intro (seeking... 42 %)");
    title.seeking(-1);
    title.notice("intro-000397.png", 10 * S);
    ASSERT_TRUE(title.update(10 * S, text));
    EXPECT_EQ(text, "QEX intro (paused) - intro-000397.png");
    EXPECT_FALSE(title.update(12 * S, text));
    ASSERT_TRUE(title.update(10 * S + windowed::WindowTitle::NOTICE_NS, text));
    EXPECT_EQ(text, "QEX intro (paused)");
}
