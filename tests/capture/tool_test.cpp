// intro-capture as a user runs it: a child process with its own standard
// output and error, writing into a fresh folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/headless/capture.h"
#include "platform/png/png_read.h"
#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"
#include "resources/font.h"
#include "resources/picture.h"
#include "scroller/scroller.h"
#include "shell/show.h"
#include "support/capture.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names directly inside `folder`, subfolders included but not entered. A missing folder throws,
// which fails the test that asked.
std::vector<std::string> listFolder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is read in no fixed order. Frame names have six digits with leading zeros, so
    // sorting them also puts the frames in order of number.
    std::sort(names.begin(), names.end());
    return names;
}

constexpr double RUN_TIMEOUT_S = 120;

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class Tool : public ::testing::Test {
  protected:
    // Runs intro-capture with `args` in `cwd` (the work folder by default).
    // A run that should have ended long ago is a fault of its own.
    ToolRun run(const std::vector<std::string>& args, const fs::path& cwd = {}) {
        // INTRO_CAPTURE is the program to start and becomes argv[0]; the test's own arguments
        // follow it.
        std::vector<std::string> argv = {INTRO_CAPTURE};
        argv.insert(argv.end(), args.begin(), args.end());
        const testing_support::Ran ran =
            testing_support::run(argv, RUN_TIMEOUT_S, {}, (cwd.empty() ? work : cwd).string());
        // A code of -1 stands for a run that had not ended within the time limit.
        EXPECT_NE(ran.code, -1) << "intro-capture still running after " << RUN_TIMEOUT_S << " s";
        return ToolRun{ran.code, ran.out, ran.err};
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's files. `folder` has
    // to be declared before `work`, which is initialised from it.
    const testing_support::TempFolder folder{"intro-capture-test"};
    const fs::path work = folder.path();
};

// The length is passed explicitly, so the string does not depend on a closing 0 in hintText.
std::string hintBytes() {
    return std::string(hintText, HINT_TEXT_BYTES);
}

TEST_F(Tool, HintGoesToStandardOutputAndMessagesToStandardError) {
    // A single frame is enough, as the hint is already out by then. Comparing the whole of
    // standard output shows that nothing else goes there.
    const ToolRun r = run({"--frames", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, hintBytes());
    EXPECT_NE(r.err.find("1 frames recorded"), std::string::npos) << r.err;
    EXPECT_TRUE(listFolder(work).empty()) << "without --out nothing is written";
}

TEST_F(Tool, RunsTheShowToItsEndWithTheReadmeExample) {
    const ToolRun r = run({"--out", (work / "frames").string(), "--keys", "200:27"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto names = listFolder(work / "frames");
    // Escape is typed after frame 200 and the show takes 64 more frames to close: 200 + 64 = 264.
    ASSERT_EQ(names.size(), 264u);
    EXPECT_EQ(names.front(), "frame-000001.png");
    EXPECT_EQ(names.back(), "frame-000264.png");
    EXPECT_NE(r.err.find("264 frames recorded; the show ended with code 0"), std::string::npos)
        << r.err;
}

TEST_F(Tool, BadOptionsExitNonZeroNamingTheOptionAndWriteNothing) {
    const std::string out = (work / "frames").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case breaks one rule: an unknown option, a missing or unusable value, a key without its
    // colon, a key code one past a byte's 255, a repeated option, a stray word. The message must
    // quote the offending part.
    const Case cases[] = {
        {{"--out", out, "--bogus"}, "'--bogus'"},
        {{"--out", out, "--frames"}, "--frames needs a value"},
        {{"--out", out, "--frames", "0"}, "--frames '0'"},
        {{"--out", out, "--frames", "lots"}, "--frames 'lots'"},
        {{"--out", out, "--keys", "200"}, "--keys '200'"},
        {{"--out", out, "--keys", "200:256"}, "--keys '200:256'"},
        {{"--out", out, "--keys", "x:27"}, "--keys 'x:27'"},
        {{"--out", out, "--out", out}, "--out is given more than once"},
        {{"--out", out, "stray"}, "'stray'"},
        {{"--out"}, "--out needs a value"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, headless::CAPTURE_USAGE) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos)
            << "expected \"" << c.says << "\" in: " << r.err;
        EXPECT_TRUE(r.out.empty()) << "the show did not start";
        // Checked in every turn, so each case also starts with the folder absent.
        EXPECT_FALSE(fs::exists(out)) << c.says;
    }
}

TEST_F(Tool, HelpListsTheOptions) {
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--out DIR"), std::string::npos);
    EXPECT_NE(r.out.find("--export-resources DIR"), std::string::npos);
}

TEST_F(Tool, OutputThatCannotBeWrittenIsNamedAndNothingRuns) {
    const fs::path file = work / "plain-file";
    std::ofstream(file) << "x";
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The faults are a plain file used as a folder, a path below a plain file, a place in /proc
    // where not even root can create a folder, a trace file in a missing folder, and a trace path
    // that is itself a folder.
    const Case cases[] = {
        {{"--out", file.string()}, "'" + file.string() + "' is not a folder"},
        {{"--out", (file / "sub").string()},
         "cannot create the folder '" + (file / "sub").string()},
        {{"--out", "/proc/intro-capture-frames"}, "'/proc/intro-capture-frames'"},
        {{"--trace", (work / "missing" / "t.txt").string()},
         "--trace: cannot write '" + (work / "missing" / "t.txt").string()},
        {{"--trace", work.string()},
         "--trace: cannot write '" + work.string() + "': it is a folder"},
        {{"--export-resources", file.string()}, "'" + file.string() + "' is not a folder"},
        {{"--export-resources", "/proc/intro-capture-resources"},
         "'/proc/intro-capture-resources'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The limit keeps the run short if a fault goes unnoticed. It also gives the --out cases
        // the end that checkEnding asks for.
        args.insert(args.end(), {"--frames", "3"}); // should it run at all
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, headless::CAPTURE_FILE_FAULT) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos)
            << "expected \"" << c.says << "\" in: " << r.err;
        EXPECT_TRUE(r.out.empty()) << "the show did not start: " << c.says;
    }
    // The file made by the test is the only entry left, so the tool has not created the folder
    // `missing` for the trace either.
    EXPECT_EQ(listFolder(work), std::vector<std::string>{"plain-file"}) << "nothing left behind";
}

TEST_F(Tool, FolderWithoutWritePermissionIsRefused) {
    // Permission bits do not hold root back, so the refusal could not be provoked.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write anywhere";
    }
    const fs::path locked = work / "locked";
    fs::create_directory(locked);
    // This replaces the permissions as a whole: the folder can still be entered and listed, but no
    // file can be created in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const ToolRun r = run({"--out", locked.string(), "--frames", "3"});
    EXPECT_EQ(r.exitCode, headless::CAPTURE_FILE_FAULT);
    EXPECT_NE(r.err.find("cannot write in the folder '" + locked.string() + "'"), std::string::npos)
        << r.err;
    // The checks above are EXPECTs, which carry on after a failure, so the permissions are put
    // back whatever they find.
    fs::permissions(locked, fs::perms::owner_all);
}

// Detail levels 3, then 0 (unpaced), then 3 again: text and mode-13h frames,
// both kinds of loop frame, and the exit.
const std::vector<vga::KeyPress> MIXED_KEYS = {{0, '+'}, {0, '1'}, {140, '4'}, {150, 27}};
// The same keys as MIXED_KEYS in the syntax of --keys, with 49 being the code of '1'. The two must
// change together, because tests compare a run of the tool with a run from MIXED_KEYS.
const char* const MIXED_SCRIPT = "0:'+',0:49,140:'4',150:27";
// Two stretches of 64 frames before the loop, loop frames up to the Escape after frame 150 (150 -
// 128 = 22), and 64 frames of exit: 214.
constexpr uint32_t MIXED_FRAMES = 64 + 64 + 22 + 64;

TEST_F(Tool, TwoRunsWithTheSameOptionsGiveTheSameBytes) {
    // The two runs differ only in the names of their outputs.
    for (const char* name : {"a", "b"}) {
        const ToolRun r = run({"--out", (work / name).string(), "--keys", MIXED_SCRIPT, "--trace",
                               (work / (std::string(name) + ".trace")).string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const auto names = listFolder(work / "a");
    EXPECT_EQ(names.size(), MIXED_FRAMES);
    // The lists must match first, so that comparing by the names of `a` leaves out no frame of
    // `b`.
    ASSERT_EQ(names, listFolder(work / "b"));
    for (const auto& name : names) {
        ASSERT_EQ(name.rfind("frame-", 0), 0u) << "no temporary file left: " << name;
        ASSERT_EQ(readFile(work / "a" / name), readFile(work / "b" / name)) << name;
    }
    EXPECT_EQ(readFile(work / "a.trace"), readFile(work / "b.trace"));
    EXPECT_EQ(listFolder(work), (std::vector<std::string>{"a", "a.trace", "b", "b.trace"}));
}

TEST_F(Tool, TraceFileHoldsTheMachineTrace) {
    const ToolRun r = run({"--keys", MIXED_SCRIPT, "--trace", "trace.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The reference is the same show run inside the test process, with its trace lines collected
    // in memory.
    const auto expected = testing_support::runShowHeadless(MIXED_KEYS, 0, false);
    std::string lines;
    for (const auto& line : expected.trace) {
        // Every line ends in a newline, the last one too.
        lines += line + "\n";
    }
    EXPECT_EQ(readFile(work / "trace.txt"), lines);
}

// The script has no key here, so the frame limit alone ends the run, and that still counts as
// success.
TEST_F(Tool, FramesOptionStopsTheShow) {
    const ToolRun r = run({"--out", "f", "--frames", "70"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(listFolder(work / "f").size(), 70u);
    EXPECT_NE(r.err.find("70 frames recorded; stopped by --frames"), std::string::npos) << r.err;
}

// The reader's message is dropped; callers learn only whether the file could be read.
bool readPng(const fs::path& path, png_read::Image& png) {
    std::string error;
    return png_read::readPng(path.string(), png, error);
}

TEST_F(Tool, FramesAreIndexedPngsOfTheScreenAndTheDac) {
    const ToolRun r = run({"--out", "f", "--keys", MIXED_SCRIPT});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shown = testing_support::runShowHeadless(MIXED_KEYS);
    ASSERT_EQ(shown.frames.size(), MIXED_FRAMES);
    static vga::State textState{};
    std::vector<uint8_t> textPixels(vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT);
    // The samples sit around the joins of the script: 64 and 65 on either side of the first
    // stretch's end, 129 as the first loop frame, 145 after the key at 140, and the last frame of
    // the exit.
    for (const uint32_t n : {1u, 40u, 64u, 65u, 129u, 135u, 145u, MIXED_FRAMES}) {
        SCOPED_TRACE(n);
        // Frame numbers start at 1 and the vector at 0.
        const auto& frame = shown.frames[n - 1];
        png_read::Image png;
        ASSERT_TRUE(readPng(work / "f" / headless::frameFileName(n), png));
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(png.palette.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            // The DAC holds three bytes for each entry, red, green and blue, with 6 bits in use. A
            // PNG palette has 8 bits a channel, so the values are widened before comparing.
            ASSERT_EQ(png.palette[i][0], vga::expand6to8(frame.dac[i * 3])) << "entry " << i;
            ASSERT_EQ(png.palette[i][1], vga::expand6to8(frame.dac[i * 3 + 1])) << "entry " << i;
            ASSERT_EQ(png.palette[i][2], vga::expand6to8(frame.dac[i * 3 + 2])) << "entry " << i;
        }
        if (frame.mode == MODE_13H) {
            EXPECT_EQ(png.width, 320u);
            EXPECT_EQ(png.height, 200u);
            EXPECT_TRUE(png.pixels == frame.screen) << "the screen's bytes are the indices";
        } else {
            EXPECT_EQ(png.width, 720u);
            EXPECT_EQ(png.height, 400u);
            // For a text frame `screen` holds the text memory and not pixels, so it is drawn here
            // by the machine's own renderer to get the picture to compare with.
            std::memcpy(textState.text, frame.screen.data(), sizeof textState.text);
            vga::renderTextScreen(textState, textPixels.data());
            EXPECT_TRUE(png.pixels == textPixels) << "the text screen through the font";
        }
    }
    // Frames 130 and 135 are loop frames 2 and 7, both before the key at 140. This makes sure the
    // script really brings both kinds of loop frame.
    EXPECT_EQ(shown.frames[130 - 1].kind, vga::FrameKind::Retrace);
    EXPECT_EQ(shown.frames[135 - 1].kind, vga::FrameKind::KeyCheck);
}

// Stopped at any moment, a run leaves only whole frames: every file is
// renamed into place once complete, and the temporary one is removed.
TEST_F(Tool, InterruptedRunLeavesOnlyWholeFrames) {
    const fs::path out = work / "f";
    const std::string outArg = out.string();
    testing_support::Child child =
        testing_support::start({INTRO_CAPTURE, "--out", outArg, "--keys", "100000:27"}, {}, "", "");
    // The ending key is far away: the run is stopped long before.
    for (int waited_ms = 0; waited_ms < RUN_TIMEOUT_S * 1000; waited_ms += 5) {
        std::error_code ec;
        // Once frame 150 is there the show is well into its loop (150 - 128 = 22), so the signal
        // arrives while frames are still being written.
        if (fs::exists(out / headless::frameFileName(150), ec)) {
            break;
        }
        ::usleep(5000);
    }
    testing_support::sendSignal(child, SIGTERM);
    // 128 plus the signal's number is the shell's way of reporting a process ended by a signal.
    EXPECT_EQ(testing_support::finish(child, RUN_TIMEOUT_S), 128 + SIGTERM);
    const auto names = listFolder(out);
    ASSERT_GE(names.size(), 150u);
    for (size_t i = 0; i < names.size(); ++i) {
        // The sorted names must run from 1 without a gap, so a temporary file or a missing frame
        // shows up as a mismatch.
        ASSERT_EQ(names[i], headless::frameFileName(static_cast<uint32_t>(i + 1)))
            << "frames 1 to " << names.size() << " and nothing else";
    }
    png_read::Image last;
    // The newest file is the one a stop could have cut short, so it is decoded in full. At this
    // point of the show a frame has 320 x 200 pixels.
    ASSERT_TRUE(readPng(out / names.back(), last)) << names.back() << " is whole";
    EXPECT_EQ(last.pixels.size(), 320u * 200u);
}

TEST_F(Tool, ExportResourcesWritesTheEmbeddedBytesAndExits) {
    const ToolRun r = run({"--export-resources", "res"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << "the show does not run";
    EXPECT_EQ(listFolder(work / "res"),
              (std::vector<std::string>{"font.bin", "picture.bin", "scroll.txt"}));
    const std::string font = readFile(work / "res" / "font.bin");
    const std::string picture = readFile(work / "res" / "picture.bin");
    const std::string scroll = readFile(work / "res" / "scroll.txt");
    // The sizes are asserted first because the memcmp calls below read that many bytes from the
    // embedded data.
    ASSERT_EQ(font.size(), FONT_RESOURCE_BYTES);
    ASSERT_EQ(picture.size(), pictureResourceBytes);
    // scrollTextLength leaves out the closing 0, which the exported file does contain.
    ASSERT_EQ(scroll.size(), scrollTextLength + 1u);
    EXPECT_EQ(std::memcmp(font.data(), FontResource, font.size()), 0);
    EXPECT_EQ(font.substr(0, 6), "VGACHR");
    EXPECT_EQ(std::memcmp(picture.data(), PictureResource, picture.size()), 0);
    EXPECT_EQ(picture.substr(0, 3), "QEX");
    EXPECT_EQ(std::memcmp(scroll.data(), scrollText, scroll.size()), 0);
    EXPECT_EQ(scroll.back(), '\0');
    // The first 0 found is the last byte, so there is none inside the text.
    EXPECT_EQ(scroll.find('\0'), scroll.size() - 1) << "one 0, at the end";
}

} // namespace
