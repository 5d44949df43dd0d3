/*
 * Checks web::keyCode, which turns a key name and the state of Ctrl into one number, by running a
 * table of cases through a single loop. A one-character ASCII name gives its own code, a few named
 * keys give control codes, further keys give 0, and modifiers, dead keys and the empty name give
 * NO_KEY.
 */
#include "platform/web/keys.h"

#include <gtest/gtest.h>

namespace {

TEST(PageKeys, GiveTheDesktopCodes) {
    const struct {
        const char* key;
        // Ctrl turns a letter into its place in the alphabet, so Z gives 26, but leaves the digit
        // 1 at 49.
        bool ctrl;
        int code;
    } cases[] = {
        {"+", false, 43},
        {"-", false, 45},
        {" ", false, 32},
        {"1", false, 49},
        {"4", false, 52},
        {"=", false, 61},
        {"q", false, 'q'},
        {"Q", false, 'Q'},
        {"~", false, '~'},
        {"Enter", false, 13},
        {"Escape", false, 27},
        {"Backspace", false, 8},
        {"Tab", false, 9},
        {"Delete", false, 127},
        {"c", true, 3},
        {"Z", true, 26},
        {"1", true, 49},
        {"\xC3\xA9", false, 0},     // é
        {"\xE2\x82\xAC", false, 0}, // €
        {"ArrowUp", false, 0},
        {"F5", false, 0},
        {"Home", false, 0},
        {"Unidentified", false, 0},
        {"Shift", false, web::NO_KEY},
        {"Control", true, web::NO_KEY},
        {"Alt", false, web::NO_KEY},
        {"AltGraph", false, web::NO_KEY},
        {"Meta", false, web::NO_KEY},
        {"CapsLock", false, web::NO_KEY},
        {"Dead", false, web::NO_KEY},
        {"Process", false, web::NO_KEY},
        {"", false, web::NO_KEY},
        {"Pause", false, web::PAUSE_KEY},
        {"F10", false, web::STEP_KEY},
        {"F9", false, web::STEP_BACK_KEY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::keyCode(c.key, c.ctrl), c.code) << c.key << (c.ctrl ? " with Ctrl" : "");
    }
}

} // namespace
