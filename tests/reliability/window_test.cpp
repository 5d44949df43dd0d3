// intro's outputs and ends as a user meets them, in a real window on an X
// server of the test's own (Xvfb): the signals of a closed terminal and of
// Ctrl+C and kill close the show as the window's close does; closed standard
// descriptors never lend their numbers to the X connection; a record onto a
// FIFO nobody reads is an error, not a wait; values it echoes are quoted.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

#ifdef INTRO_WINDOW

namespace fs = std::filesystem;
using testing_support::Child;
using testing_support::readFile;

namespace {

bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

void pauseMs(int ms) {
    ::usleep(static_cast<useconds_t>(ms) * 1000);
}

class WindowEnds : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        folder.emplace("intro-window-outputs");
        dir = folder->string();
        // -displayfd: Xvfb picks a free display and writes its number.
        xvfb = testing_support::start(
            {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, dir,
            "xvfb");
        for (int i = 0; i < 6000 && testing_support::running(xvfb); ++i) {
            const std::string out = readFile(xvfb.out);
            if (!out.empty() && out.back() == '\n') {
                display = ":" + out.substr(0, out.size() - 1);
                break;
            }
            pauseMs(10);
        }
        ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << readFile(xvfb.err);
    }

    void TearDown() override {
        if (xvfb.pid > 0) {
            testing_support::kill(xvfb);
        }
    }

    // intro with `arguments`, through sh so that `redirections` (">&-")
    // apply, in the test's folder.
    Child startIntro(const std::vector<std::string>& arguments,
                     const std::string& redirections = "", const std::string& name = "intro") {
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections,
                                         INTRO_WINDOW};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return testing_support::start(argv,
                                      {"DISPLAY=" + display, "SDL_VIDEODRIVER", "WAYLAND_DISPLAY",
                                       "ASAN_OPTIONS=detect_leaks=0"},
                                      dir, name, dir);
    }

    // Waits (at most 60 s) until the show's hint is on intro's standard
    // output: the window is up and the show runs.
    bool waitForHint(const Child& intro) {
        for (int i = 0; i < 6000 && testing_support::running(intro); ++i) {
            if (readFile(intro.out).find("Hint:") != std::string::npos) {
                return true;
            }
            pauseMs(10);
        }
        return false;
    }

    std::optional<testing_support::TempFolder> folder;
    std::string dir;
    std::string display;
    Child xvfb;
};

// SIGINT (Ctrl+C), SIGTERM (kill) and SIGHUP (the terminal closed) in the
// middle of the show: Escape, the fade, exit 0, and the record written (its
// name, which holds an ESC, quoted in the message).
class Signalled : public WindowEnds, public ::testing::WithParamInterface<int> {};

TEST_P(Signalled, ClosesTheShowAndWritesTheRecord) {
    const std::string record = "keys\x1b[2J.txt";
    Child intro = startIntro({"--keys", "1000000:27", "--record", record});
    ASSERT_TRUE(waitForHint(intro)) << readFile(intro.err);
    testing_support::sendSignal(intro, GetParam());
    EXPECT_EQ(testing_support::finish(intro, 60), 0) << readFile(intro.err);
    EXPECT_TRUE(fs::exists(folder->path() / record));
    EXPECT_NE(readFile(intro.err).find("keys recorded in 'keys\\x1B[2J.txt'"), std::string::npos)
        << readFile(intro.err);
}

INSTANTIATE_TEST_SUITE_P(WindowEnds, Signalled, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

// Started with standard input, output and error closed: the show runs to
// its end (the key script's Escape) and the record is written; nothing is
// written into the X connection.
TEST_F(WindowEnds, RunsWithTheStandardDescriptorsClosed) {
    for (const std::string redirections : {">&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(redirections);
        fs::remove(folder->path() / "r.txt");
        Child intro = startIntro({"--keys", "20:27", "--record", "r.txt"}, redirections);
        EXPECT_EQ(testing_support::finish(intro, 60), 0) << readFile(intro.err);
        EXPECT_EQ(readFile((folder->path() / "r.txt").string()).find("20:27"), 0u)
            << readFile((folder->path() / "r.txt").string());
    }
}

// A record onto a FIFO that no process reads: when the show ends, an error
// and exit 1, not a wait for ever.
TEST_F(WindowEnds, ARecordOntoAFifoNobodyReadsIsAnError) {
    const std::string fifo = (folder->path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    Child intro = startIntro({"--keys", "20:27", "--record", "fifo"});
    EXPECT_EQ(testing_support::finish(intro, 60), 1);
    EXPECT_NE(
        readFile(intro.err).find("--record: cannot write 'fifo': no process is reading the FIFO"),
        std::string::npos)
        << readFile(intro.err);
}

} // namespace

#endif

namespace {

// A value intro echoes in a message is quoted and cut like any other.
TEST(WindowOptions, EchoedValuesAreQuotedAndCut) {
#ifndef INTRO_WINDOW
    GTEST_SKIP() << "intro (the SDL window) is not built";
#else
    const testing_support::Ran escape =
        testing_support::run({INTRO_WINDOW, "--at", "\x1b]0;x\x07"});
    EXPECT_EQ(escape.code, 2);
    EXPECT_NE(escape.err.find("not '\\x1B]0;x\\x07'"), std::string::npos) << escape.err;
    const testing_support::Ran huge =
        testing_support::run({INTRO_WINDOW, "--at", std::string(100000, '1')});
    EXPECT_EQ(huge.code, 2);
    EXPECT_NE(huge.err.find("(cut; 100000 bytes in all)"), std::string::npos);
    EXPECT_LT(huge.err.size(), 1000u);
#endif
}

} // namespace
