// intro-capture against output it cannot write: a file where a folder is
// expected, a read-only folder, a full disk, an interruption. Each time a
// clear message naming what failed, a non-zero exit, and no partly written
// file left behind.
//
// The read-only folder and the full disk are small tmpfs mounts; the tests
// that need one are skipped where mounting is not allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ToolErrors : public ::testing::Test {
  protected:
    void TearDown() override {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
            if (std::system(("umount '" + it->string() + "' 2>/dev/null").c_str()) != 0) {
                continue; // not mounted (any more)
            }
        }
    }

    // A tmpfs of `size` (mount's notation) at `dir`; false if not allowed here.
    bool mountTmpfs(const fs::path& dir, const std::string& options) {
        fs::create_directories(dir);
        const std::string cmd =
            "mount -t tmpfs -o " + options + " tmpfs '" + dir.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) {
            return false;
        }
        mounts.push_back(dir);
        return true;
    }

    // intro-capture with `arguments` as a shell would split them.
    Outcome capture(const std::string& arguments) {
        const testing_support::Ran ran = testing_support::run(
            {"/bin/sh", "-c", std::string("exec '") + INTRO_CAPTURE + "' " + arguments});
        return Outcome{ran.code, ran.out, ran.err};
    }

    // Every file left in `dir`: no temporary (".partial") one, and every
    // frame a complete PNG, numbered 1, 2, 3, ... without a gap.
    static size_t expectOnlyCompleteFrames(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        size_t frames = 0;
        for (const std::string& name : names) {
            EXPECT_EQ(name.find(".partial"), std::string::npos) << "left behind: " << name;
            if (name.rfind("frame-", 0) != 0) {
                continue;
            }
            ++frames;
            char expected[32];
            std::snprintf(expected, sizeof expected, "frame-%06zu.png", frames);
            EXPECT_EQ(name, expected);
            const std::string bytes = readFile(dir / name);
            static const std::string IEND("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
            EXPECT_TRUE(bytes.size() > 8 + 12 && bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0 &&
                        bytes.compare(bytes.size() - 12, 12, IEND) == 0)
                << name << " is not a complete PNG (" << bytes.size() << " bytes)";
        }
        return frames;
    }

    static size_t countFrames(const fs::path& dir) {
        std::error_code ec;
        size_t n = 0;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            n += it->path().filename().string().rfind("frame-", 0) == 0;
        }
        return n;
    }

    const testing_support::TempFolder folder{"intro-tool-errors"};
    const fs::path root = folder.path();
    std::vector<fs::path> mounts;
};

TEST_F(ToolErrors, AFileWhereAFolderIsExpected) {
    const fs::path file = root / "plain-file";
    std::ofstream(file) << "keep me";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--out '" + file.string() + "' --frames 5", "is not a folder"},
        {"--out '" + file.string() + "/frames' --frames 5", "cannot create the folder"},
        {"--export-resources '" + file.string() + "'", "is not a folder"},
        {"--export-resources '" + file.string() + "/sub'", "cannot create the folder"},
        {"--trace '" + file.string() + "/trace.txt' --frames 5", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome o = capture(c.arguments);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(file.string()), std::string::npos) << "names the path: " << o.err;
        EXPECT_EQ(readFile(file), "keep me");
    }
    expectOnlyCompleteFrames(root);
}

TEST_F(ToolErrors, AFolderWhereTheTraceFileShouldGo) {
    const fs::path folder = root / "trace-is-a-folder";
    fs::create_directories(folder);
    const Outcome o = capture("--trace '" + folder.string() + "' --frames 5");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("--trace"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(folder.string()), std::string::npos) << o.err;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    expectOnlyCompleteFrames(root);
}

TEST_F(ToolErrors, AReadOnlyFolder) {
    const fs::path ro = root / "read-only";
    if (!mountTmpfs(ro, "ro,size=64k")) {
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    }
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--out '" + ro.string() + "' --frames 5", "cannot write in the folder"},
        {"--out '" + ro.string() + "/new' --frames 5", "cannot create the folder"},
        {"--export-resources '" + ro.string() + "'", "cannot write in the folder"},
        {"--trace '" + ro.string() + "/trace.txt' --frames 5", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome o = capture(c.arguments);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(ro.string()), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Read-only file system"), std::string::npos) << o.err;
        EXPECT_TRUE(fs::is_empty(ro));
    }
}

TEST_F(ToolErrors, AFullDiskWhileFramesAreWritten) {
    const fs::path full = root / "full";
    if (!mountTmpfs(full, "size=64k")) {
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    }
    // 400 frames would need far more than 64 KiB: the disk fills during the
    // text-screen fade or the fade-in.
    const Outcome o = capture("--out '" + full.string() + "' --frames 400");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(full.string() + "/frame-"), std::string::npos) << "names the frame";
    const size_t frames = expectOnlyCompleteFrames(full);
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, 400u);
    EXPECT_EQ(o.err.find("frames recorded"), std::string::npos) << "no success line: " << o.err;
}

TEST_F(ToolErrors, AFullDiskForTheTraceAndTheResources) {
    const fs::path full = root / "full";
    if (!mountTmpfs(full, "size=16k")) {
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    }
    // The trace of 3000 frames and the 17,679-byte font both exceed 16 KiB.
    const Outcome trace = capture("--trace '" + full.string() + "/trace.txt' --frames 3000");
    EXPECT_EQ(trace.exitCode, 1);
    EXPECT_NE(trace.err.find("No space left on device"), std::string::npos) << trace.err;
    EXPECT_NE(trace.err.find("trace.txt"), std::string::npos) << trace.err;
    EXPECT_FALSE(fs::exists(full / "trace.txt"));
    expectOnlyCompleteFrames(full);

    const Outcome resources = capture("--export-resources '" + full.string() + "'");
    EXPECT_EQ(resources.exitCode, 1);
    EXPECT_NE(resources.err.find("No space left on device"), std::string::npos) << resources.err;
    EXPECT_NE(resources.err.find("font.bin"), std::string::npos) << resources.err;
    EXPECT_FALSE(fs::exists(full / "font.bin"));
    expectOnlyCompleteFrames(full);
}

// intro's key record on a full disk: refused before the show is played (it
// would be written only when the show has ended), with the cause; nothing is
// left there. With no display the show could not be played at all (exit 3):
// exit 1 says the record was refused first.
TEST_F(ToolErrors, ARecordOnAFullDiskIsRefusedBeforeTheShow) {
#ifndef INTRO_WINDOW
    GTEST_SKIP() << "intro (the SDL window) is not built";
#else
    const fs::path full = root / "full";
    if (!mountTmpfs(full, "size=64k")) {
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    }
    // Filled to the last block.
    ASSERT_NE(std::system(("dd if=/dev/zero of='" + (full / "filler").string() +
                           "' bs=4k 2>/dev/null; true")
                              .c_str()),
              -1);
    const std::string err = (root / "stderr.txt").string();
    const int status = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 '" +
                                    std::string(INTRO_WINDOW) + "' --record '" +
                                    (full / "keys.txt").string() + "' >/dev/null 2>'" + err + "'")
                                       .c_str());
    const std::string message = readFile(err);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << message;
    EXPECT_NE(message.find("--record: cannot write '" + (full / "keys.txt").string() +
                           "': No space left on device"),
              std::string::npos)
        << message;
    for (const auto& entry : fs::directory_iterator(full)) {
        EXPECT_EQ(entry.path().filename(), "filler") << "left behind: " << entry.path();
    }
#endif
}

TEST_F(ToolErrors, InterruptedWhileWritingFrames) {
    const fs::path out = root / "frames";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(out);
        testing_support::Child child = testing_support::start(
            {INTRO_CAPTURE, "--out", out.string(), "--keys", "100000:27"}, {}, "", "");
        // Let it write a good number of frames, then interrupt it.
        for (int i = 0; i < 500 && countFrames(out) < 20; ++i) {
            ::usleep(10000);
        }
        testing_support::sendSignal(child, signal);
        const int code = testing_support::finish(child, 120);
        EXPECT_NE(code, 0);
        EXPECT_NE(code, -1) << "still running";
        EXPECT_GT(expectOnlyCompleteFrames(out), 0u);
    }
}

} // namespace
