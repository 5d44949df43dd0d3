// The Pause key, the step key and the key log of the window's key routing:
// what reaches the BIOS queue, and what the log says was typed after which
// frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vga/machine.h"
#include "platform/windowed/key_router.h"

using windowed::InputAction;
using windowed::KeyRouter;
using Kind = InputAction::Kind;

namespace {

InputAction action(Kind kind, bool press, std::vector<uint8_t> codes = {}) {
    InputAction a;
    a.kind = kind;
    a.press = press;
    a.count = static_cast<int>(codes.size());
    a.frames = kind == Kind::Step ? 1 : 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        a.codes[i] = codes[i];
    }
    return a;
}

// A printable key as SDL and Win32 send it: the press, then its text.
std::vector<InputAction> printable(uint8_t code) {
    return {action(Kind::None, true), action(Kind::Keys, false, {code})};
}
// A key whose code comes with the press (Escape, Enter, a browser's keydown).
std::vector<InputAction> withCode(uint8_t code) {
    return {action(Kind::Keys, true, {code})};
}
std::vector<InputAction> comfort(Kind kind) {
    return {action(kind, true)};
}
std::vector<InputAction> shiftAlone() {
    return {action(Kind::None, false)};
}

std::string queued() {
    const vga::State& s = vga::state();
    return std::string(s.keys, s.keys + s.keyCount);
}

} // namespace

TEST(PauseKey, HoldsTheShowAndTheKeyThatEndsItNeverReachesIt) {
    const struct {
        const char* what;
        std::vector<std::vector<InputAction>> presses;
        std::string queue; // what reached the show
        bool paused;       // at the end
    } cases[] = {
        {"a key press ends the pause, swallowed with its text",
         {comfort(Kind::Pause), printable('+'), printable('-')},
         "-",
         false},
        {"so does a key whose code comes with its press",
         {comfort(Kind::Pause), withCode(27), withCode(13)},
         "\r",
         false},
        {"Pause again lets it go on", {comfort(Kind::Pause), comfort(Kind::Pause)}, "", false},
        {"a modifier alone is no press", {comfort(Kind::Pause), shiftAlone()}, "", true},
        {"step and screenshot keep it paused",
         {comfort(Kind::Pause), comfort(Kind::Step), comfort(Kind::Screenshot),
          comfort(Kind::ToggleFullscreen)},
         "",
         true},
        {"the step key does nothing while the show runs",
         {comfort(Kind::Step), printable('+')},
         "+",
         false},
        {"keys typed before the pause stay queued",
         {printable('+'), comfort(Kind::Pause), printable('2')},
         "+",
         false},
        {"P holds the show as Pause does, and never reaches it",
         {printable('+'), printable('p')},
         "+",
         true},
        {"so does Shift+P, and a browser's P",
         {printable('P'), withCode('p'), withCode('P')},
         "",
         true},
        {"P again lets it go on, swallowed",
         {printable('p'), printable('p'), printable('2')},
         "2",
         false},
        {"a browser's P lets it go on too", {comfort(Kind::Pause), withCode('p')}, "", false},
        {"Ctrl+P types its code", {withCode(16)}, "\x10", false},
    };
    for (const auto& c : cases) {
        vga::reset();
        KeyRouter router;
        for (const auto& press : c.presses) {
            for (const InputAction& a : press) {
                router.act(a);
            }
        }
        EXPECT_EQ(queued(), c.queue) << c.what;
        EXPECT_EQ(router.pause().paused(), c.paused) << c.what;
    }
}

TEST(PauseKey, StepsAddUpUntilTakenAndOnlyWhilePaused) {
    KeyRouter router;
    router.act(InputAction::step(1)); // not paused: nothing
    EXPECT_EQ(router.pause().takeStep(), 0);
    router.act(action(Kind::Pause, true));
    EXPECT_TRUE(router.pause().held());
    EXPECT_EQ(router.pause().takeStep(), 0);
    // Steps before the first is taken add up: presses (or a held key's
    // repeats) that came while a seek ran are not lost.
    router.act(InputAction::step(-1));
    router.act(InputAction::step(-70));
    router.act(InputAction::step(1));
    EXPECT_FALSE(router.pause().held());
    EXPECT_EQ(router.pause().takeStep(), -70);
    EXPECT_TRUE(router.pause().held()) << "held again once the step is taken";
    EXPECT_EQ(router.pause().takeStep(), 0);
}

TEST(PauseKey, PauseDoesNotHoldAClosingShow) {
    vga::reset();
    KeyRouter router;
    router.act(action(Kind::Close, false));
    router.act(action(Kind::Pause, true));
    EXPECT_FALSE(router.pause().paused());
}

TEST(PauseKey, AClosePutsAnEndToThePauseSoThatTheShowCanFadeOut) {
    vga::reset();
    KeyRouter router;
    router.act(action(Kind::Pause, true));
    router.act(action(Kind::Close, false));
    EXPECT_FALSE(router.pause().held());
    EXPECT_EQ(queued(), "\x1b");
}

TEST(KeyLog, EveryKeyTheShowReceivedAfterItsFrame) {
    vga::reset();
    KeyRouter router;
    router.afterFrame(1);
    for (const InputAction& a : printable('2')) {
        router.act(a);
    }
    router.afterFrame(250);
    router.act(action(Kind::Pause, true)); // none of these reach the show
    router.act(action(Kind::Step, true));
    router.act(action(Kind::Screenshot, true));
    for (const InputAction& a : printable('x')) {
        router.act(a);
    }
    router.afterFrame(300);
    for (int i = 0; i < vga::KEY_QUEUE_SIZE + 2; ++i) {
        router.act(action(Kind::Keys, true, {'+'})); // the last ones dropped: not received
    }
    EXPECT_EQ(router.log().entries().size(), size_t{vga::KEY_QUEUE_SIZE});
    router.act(action(Kind::Close, false)); // the queue is full: typed later
    router.afterFrame(301);
    vga::state().keyCount = 0; // the show read them
    router.afterFrame(302);
    const std::string script = router.log().script();
    std::string want = "1:50\n";
    for (int i = 1; i < vga::KEY_QUEUE_SIZE; ++i) {
        want += "300:43\n";
    }
    want += "302:27\n";
    EXPECT_EQ(script, want);
    // It reads back as the same keys.
    std::vector<vga::KeyPress> parsed;
    std::string error;
    ASSERT_TRUE(vga::parseKeyScriptText(script, parsed, error)) << error;
    EXPECT_EQ(parsed, router.log().entries());
}

TEST(KeyLog, AScriptPlaysInsteadOfTheKeyboardUntilItsLastKeyAndIsLoggedAsTyped) {
    vga::reset();
    KeyRouter router;
    router.play({{3, '+'}, {0, '2'}, {3, '-'}});
    router.afterFrame(0);
    EXPECT_EQ(queued(), "2");
    for (const InputAction& a : printable('4')) {
        router.act(a); // the keyboard's keys are ignored...
    }
    router.act(action(Kind::Pause, true)); // ...its comforts are not
    EXPECT_TRUE(router.pause().paused());
    router.afterFrame(2);
    EXPECT_EQ(queued(), "2");
    router.afterFrame(3);
    EXPECT_EQ(queued(), "2+-");
    EXPECT_EQ(router.log().script(), "0:50\n3:43\n3:45\n");
    // Its last key typed, the keyboard plays on (a press ends the pause,
    // swallowed; the next reaches the show).
    router.afterFrame(4);
    for (const InputAction& a : printable('1')) {
        router.act(a);
    }
    for (const InputAction& a : printable('4')) {
        router.act(a);
    }
    EXPECT_EQ(queued(), "2+-4");
    EXPECT_EQ(router.log().script(), "0:50\n3:43\n3:45\n4:52\n");
}
