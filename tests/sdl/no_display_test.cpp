// Without a display, intro says so, says how to run headless and fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/process.h"
#include "support/temp_folder.h"

using namespace testing_support;

TEST(NoDisplay, ClearMessageAndNonZeroExit) {
    const TempFolder folder("intro-nodisplay");
    const std::string dir = folder.string();
    // SDL would fall back to its offscreen driver by itself here.
    Child child = start({INTRO_DESKTOP_BINARY}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                        dir, "intro");
    // finish() gives the exit code, or -1 for a child still running when the limit of 30 is up.
    const int code = finish(child, 30);
    const std::string err = readFile(child.err);
    EXPECT_NE(code, 0);
    // -1 would pass the check for non-zero, so a hang needs this check of its own.
    EXPECT_NE(code, -1) << "intro kept running without a display";
    EXPECT_NE(err.find("display"), std::string::npos) << err;
    EXPECT_NE(err.find("intro-capture"), std::string::npos) << err;
    // The show did not start: no hint on standard output.
    EXPECT_EQ(readFile(child.out), "");
}

TEST(NoDisplay, AnInvisibleDriverIsUsedWhenAskedFor) {
    const TempFolder folder("intro-offscreen");
    const std::string dir = folder.string();
    // The driver is named in the child's environment, which is what separates this run from the
    // refused one above.
    Child child = start({INTRO_DESKTOP_BINARY},
                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"}, dir, "intro");
    // The show starts (the hint is printed) and keeps running.
    bool hint = false;
    // Polls for about 10 s at most, and stops early when the hint appears or the child ends.
    for (int i = 0; i < 1000 && !hint && running(child); ++i) {
        usleep(10'000);
        hint = readFile(child.out).find("Hint:") != std::string::npos;
    }
    EXPECT_TRUE(hint) << readFile(child.err);
    // Seeing the hint is not enough: a child that printed it and then quit would fail here.
    EXPECT_TRUE(running(child));
    // The show is still running at this point, so the test has to end it.
    kill(child);
}

TEST(CommandLine, UnknownOptionIsAnErrorWithTheUsage) {
    const TempFolder folder("intro-options");
    const std::string dir = folder.string();
    Child child = start({INTRO_DESKTOP_BINARY, "--no-such-option"}, {}, dir, "intro");
    // A bad command line exits with 2, while the unwritable record in the next test exits with 1.
    EXPECT_EQ(finish(child, 30), 2);
    const std::string err = readFile(child.err);
    EXPECT_NE(err.find("--no-such-option"), std::string::npos) << err;
    EXPECT_NE(err.find("Usage: intro"), std::string::npos) << err;
    EXPECT_EQ(readFile(child.out), "");

    // --help and --version have to succeed with no DISPLAY set, and they answer on standard
    // output, unlike the usage text after an error.
    Child help = start({INTRO_DESKTOP_BINARY, "--help"}, {"DISPLAY"}, dir, "help");
    EXPECT_EQ(finish(help, 30), 0);
    EXPECT_NE(readFile(help.out).find("--integer-scaling"), std::string::npos);
    Child version = start({INTRO_DESKTOP_BINARY, "--version"}, {"DISPLAY"}, dir, "version");
    EXPECT_EQ(finish(version, 30), 0);
    // rfind() with position 0 can match only at the very start, so 0 means the output begins with
    // "intro " and npos means it does not.
    EXPECT_EQ(readFile(version.out).rfind("intro ", 0), 0u);
}

TEST(CommandLine, ARecordThatCannotBeWrittenIsRefusedBeforeTheShow) {
    const TempFolder folder("intro-record");
    const std::string dir = folder.string();
    // Two ways to fail: a file whose parent folders do not exist, and a path that is itself a
    // folder.
    for (const std::string& path : {dir + "/no/such/folder/run.keys", dir}) {
        Child child = start({INTRO_DESKTOP_BINARY, "--record", path}, {"DISPLAY"}, dir, "intro");
        EXPECT_EQ(finish(child, 30), 1) << path;
        const std::string err = readFile(child.err);
        EXPECT_NE(err.find("--record"), std::string::npos) << err;
        // DISPLAY is taken away as well, so an error that mentions only --record shows that the
        // path was tried before the window.
        EXPECT_EQ(err.find("display"), std::string::npos) << "refused only after the display";
        EXPECT_EQ(readFile(child.out), "");
    }
}

// --intro takes a definition folder as intro-make reads it, and the show
// starts (a bad folder's refusal: tests/make).
TEST(CommandLine, ADefinitionFolderPlays) {
    const TempFolder folder("intro-folder");
    const std::string dir = folder.string();
    const std::string second = std::string(INTRO_SOURCE_DIR) + "/tests/make/second";
    Child good = start({INTRO_DESKTOP_BINARY, "--intro", second},
                       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"}, dir, "good");
    bool hint = false;
    // Waits up to about 30 s, three times as long as the offscreen test above, and also stops as
    // soon as the child ends.
    for (int i = 0; i < 3000 && !hint && running(good); ++i) {
        usleep(10'000);
        hint = readFile(good.out).find("Hint:") != std::string::npos;
    }
    EXPECT_TRUE(hint) << readFile(good.err);
    // If the child has quit, its standard error goes into the failure message, as that is where a
    // refusal would be explained.
    EXPECT_TRUE(running(good)) << readFile(good.err);
    kill(good);
}
