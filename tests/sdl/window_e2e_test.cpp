// intro in a real window under Xvfb, driven by xdotool and photographed with
// ImageMagick's import, against the headless capture of the same keys. Only
// loose timing: which frame a screenshot shows is not known, so the checks
// use what stays the same over many frames, and rates over seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/vga/key_script.h"
#include "platform/vga/picture_rect.h"
#include "platform/windowed/pause_mark.h"
#include "platform/windowed/screenshot.h"
#include "platform/windowed/window_icon.h"
#include "sdl/x_client.h"
#include "support/image.h"
#include "support/process.h"
#include "support/temp_folder.h"

using namespace testing_support;
using testing_support::runShowHeadless;

namespace {

bool have(const char* tool) {
    int status = 0;
    capture(std::string("command -v ") + tool + " >/dev/null 2>&1", &status);
    return status == 0;
}

void pause_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls `condition` until it holds, for at most `ceiling_s` (generous: a busy
// machine can take seconds for what takes milliseconds on an idle one).
template <class Condition> bool waitFor(Condition condition, double ceiling_s = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(ceiling_s);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        pause_ms(20);
    }
    return true;
}

// Rows that stay the same through the loop at detail level 1: everything
// but the message window (64-82), the scroller band (165-185) and the
// reflection (188-199); the separator lines 186 and 187 included.
std::vector<int> steadyRows() {
    std::vector<int> rows;
    for (int r = 0; r < 200; ++r) {
        if (!(r >= 64 && r <= 82) && !(r >= 165 && r <= 185) && r < 188) {
            rows.push_back(r);
        }
    }
    return rows;
}

// An X server of our own on a free display number, for one test.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!have(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        folder.emplace("intro-window");
        dir = folder->string();
        // -displayfd: Xvfb picks a free display and writes its number.
        xvfb = start({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                     dir, "xvfb");
        for (int i = 0; i < 1000 && running(xvfb); ++i) {
            const std::string out = readFile(xvfb.out);
            if (!out.empty() && out.back() == '\n') {
                display = ":" + out.substr(0, out.size() - 1);
                break;
            }
            pause_ms(10);
        }
        ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << readFile(xvfb.err);
    }

    void TearDown() override {
        kill(intro);
        kill(xvfb);
    }

    std::string onDisplay(const std::string& command, int* status = nullptr) {
        return capture("DISPLAY=" + display + " " + command + " 2>/dev/null", status);
    }

    void startIntro(std::vector<std::string> args) {
        args.insert(args.begin(), INTRO_DESKTOP_BINARY);
        // Under AddressSanitizer, the GL driver and D-Bus libraries SDL loads
        // leave allocations of their own at exit; intro's own code is checked
        // for leaks in-process (DisplayTest) instead.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions =
            std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0";
        intro = start(args,
                      {"DISPLAY=" + display, "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", asanOptions,
                       "XDG_CONFIG_HOME=" + dir + "/config"}, // the window's settings: its own
                      dir, "intro");
        // The hint is printed once the window is complete (SDL may replace
        // the first window it maps while it sets up the renderer).
        for (int i = 0; i < 1000 && running(intro); ++i) {
            if (readFile(intro.out).find("Hint:") != std::string::npos) {
                break;
            }
            pause_ms(10);
        }
        for (int i = 0; i < 1000 && running(intro) && window.empty(); ++i) {
            const std::string ids = onDisplay("xdotool search --onlyvisible --name 'QEX intro'");
            if (!ids.empty()) {
                window = ids.substr(0, ids.find('\n'));
            }
            pause_ms(10);
        }
        ASSERT_FALSE(window.empty()) << "no window: " << readFile(intro.err);
    }

    // Moved to the corner first, so that the whole window is on the screen
    // (a screenshot shows only what is); returns once the server has the
    // window at that size.
    void resize(int width, int height) {
        onDisplay("xdotool windowmove " + window + " 0 0");
        onDisplay("xdotool windowsize " + window + " " + std::to_string(width) + " " +
                  std::to_string(height));
        EXPECT_TRUE(waitFor([&] {
            return size() == std::pair{width, height};
        })) << width
            << "x" << height;
    }

    // The window's size as the X server has it; 0 x 0 if unknown.
    std::pair<int, int> size() {
        const std::string geometry = onDisplay("xdotool getwindowgeometry " + window);
        const auto at = geometry.find("Geometry: ");
        int width = 0;
        int height = 0;
        if (at == std::string::npos ||
            std::sscanf(geometry.c_str() + at + 10, "%dx%d", &width, &height) != 2) {
            return {0, 0};
        }
        return {width, height};
    }

    // Screenshots until one satisfies `wanted` (at most `ceiling_s`); the
    // last one taken.
    template <class Wanted> Image shotUntil(Wanted wanted, double ceiling_s = 60) {
        Image s;
        waitFor(
            [&] {
                s = shot();
                return wanted(s);
            },
            ceiling_s);
        return s;
    }

    std::string title() { return onDisplay("xdotool getwindowname " + window); }

    // Returns once the window shows the loop: the fades are through when the
    // rows that stay the same in the loop are the loop's.
    void waitForTheLoop() {
        const Image loop = frameImage(runShowHeadless({}, 128 + 10, true, false).frames.back());
        std::string why;
        const auto inLoop = [&](const Image& shot) {
            return compareRows(shot, vga::pictureRect(shot.width, shot.height, false), loop,
                               steadyRows(), why) == 0;
        };
        const Image s =
            shotUntil([&](const Image& shot) { return !running(intro) || inLoop(shot); });
        ASSERT_TRUE(running(intro)) << readFile(intro.err);
        ASSERT_TRUE(inLoop(s)) << why << "; shot " << keep(s, "no-loop");
    }

    void keys(const std::string& names) {
        onDisplay("xdotool key --window " + window + " " + names);
    }

    Image shot() {
        Image image;
        parsePpm(onDisplay("import -window " + window + " -depth 8 ppm:-"), image);
        return image;
    }

    // The picture as a person should see it, for the failure message.
    std::string keep(const Image& image, const std::string& name) {
        const std::string path = dir + "/" + name + ".ppm";
        writePpm(path, image);
        return path;
    }

    double statsValue(const std::string& err, const std::string& label) {
        const auto at = err.find(label);
        return at == std::string::npos ? -1 : std::atof(err.c_str() + at + label.size());
    }

    std::string screen = "1280x1024x24"; // Xvfb's screen
    std::optional<TempFolder> folder;
    std::string dir, display, window;
    Child xvfb, intro;
};

// A screen just larger than a --scale 3 window with the room left for a
// frame (960 x 720 and 4 + 4, 32 + 4): with no window manager, a fullscreen
// window keeps its size, 960 x 720, and shows the picture laid out for it.
class FullscreenWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        screen = "968x756x24";
        WindowTest::SetUp();
    }
};

} // namespace

TEST_F(WindowTest, ShowsWhatTheHeadlessCaptureShowsAndEndsOnEscape) {
    // The same key script headless: "2" waits in the queue for the loop.
    const auto reference = runShowHeadless({{1, '2'}}, 128 + 300, true, false);
    ASSERT_EQ(reference.frames.size(), 128u + 300);
    std::vector<Image> textFrames;
    for (int f = 0; f < 64; ++f) {
        textFrames.push_back(frameImage(reference.frames[f]));
    }
    std::vector<int> allTextRows(400);
    for (int r = 0; r < 400; ++r) {
        allTextRows[r] = r;
    }
    // More than one colour: the hint legible (unless the headless text
    // screen itself shows just one).
    const auto colours = [](const Image& image) {
        int count = 1;
        for (size_t i = 3; i < image.rgb.size() && count == 1; i += 3) {
            count += std::memcmp(&image.rgb[i], &image.rgb[0], 3) != 0;
        }
        return count;
    };
    const bool legible = colours(textFrames[0]) > 1;

    startIntro({"--stats"});
    keys("2"); // detail level 1, typed during the text-screen fade

    // Before the switch: the hint screen, as one of the text-fade frames.
    // Each screenshot is taken with intro stopped, so that it shows one
    // whole present; the pacing resynchronises afterwards.
    const vga::Rect full = vga::pictureRect(960, 720, false);
    int matched = -1;
    Image first;
    for (int attempt = 0; attempt < 20 && matched < 0; ++attempt) {
        ::kill(intro.pid, SIGSTOP);
        const Image s = shot();
        ::kill(intro.pid, SIGCONT);
        ASSERT_EQ(s.width, 960);
        ASSERT_EQ(s.height, 720);
        if (attempt == 0) {
            first = s;
        }
        for (int f = 0; f < 64 && matched < 0; ++f) {
            std::string why;
            if ((!legible || colours(textFrames[f]) > 1) &&
                compareRows(s, full, textFrames[f], allTextRows, why) == 0) {
                matched = f + 1;
            }
        }
        pause_ms(10);
    }
    EXPECT_GE(matched, 1) << "no screenshot shows a text-fade frame with the hint; first: "
                          << keep(first, "early")
                          << ", frame 1: " << keep(textFrames[0], "text-frame-1");
    EXPECT_NE(readFile(intro.out).find("  Hint:  +/- Change scroll speed  \r\n"),
              std::string::npos);

    // In the loop at level 1 (once the fades are through): picture and
    // separator lines exact, 4:3 filling the 4:3 window.
    const Image loop = frameImage(reference.frames.back());
    std::string why;
    Image s = shotUntil([&](const Image& shot) {
        return !running(intro) || compareRows(shot, full, loop, steadyRows(), why) == 0;
    });
    ASSERT_TRUE(running(intro)) << "the show ended on '2': " << readFile(intro.err);
    EXPECT_EQ(compareRows(s, full, loop, steadyRows(), why), 0)
        << why << "; shot " << keep(s, "loop") << ", want " << keep(loop, "loop-want");

    // Resized to 2:1: pillarboxed, the picture still exact (once drawn at
    // the new size).
    resize(1200, 600);
    const vga::Rect wide = vga::pictureRect(1200, 600, false);
    EXPECT_EQ(wide.x, 200);
    EXPECT_EQ(wide.w, 800);
    s = shotUntil([&](const Image& shot) {
        return shot.width == 1200 && shot.height == 600 &&
               compareRows(shot, wide, loop, steadyRows(), why) == 0;
    });
    ASSERT_EQ(s.width, 1200);
    ASSERT_EQ(s.height, 600);
    EXPECT_EQ(compareRows(s, wide, loop, steadyRows(), why), 0)
        << why << "; shot " << keep(s, "wide");
    EXPECT_EQ(litOutside(s, wide), 0) << "bars not black: " << keep(s, "wide");

    // Commands and comforts never end the show.
    keys("plus");
    keys("space");
    keys("Return");
    keys("KP_Add");
    keys("minus");
    keys("F11");
    pause_ms(300);
    keys("F11");
    keys("alt+Return");
    pause_ms(300);
    keys("alt+Return");
    pause_ms(700);
    ASSERT_TRUE(running(intro)) << "a command or comfort ended the show";

    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
    // Presents at the retrace rate, over the seconds of the run.
    const std::string err = readFile(intro.err);
    const double rate = statsValue(err, "presents: ");
    EXPECT_GT(statsValue(err, "("), 0) << err;
    const auto perSecond = err.find(" per second)", err.find("presents: "));
    ASSERT_NE(perSecond, std::string::npos) << err;
    const auto open = err.rfind('(', perSecond);
    const double presentsPerSecond = std::atof(err.c_str() + open + 1);
    EXPECT_GT(rate, 64 * 3) << err;
    EXPECT_GT(presentsPerSecond, 40) << err;
    EXPECT_LT(presentsPerSecond, 71) << err;
}

TEST_F(WindowTest, CloseButtonEndsTheShowThroughTheExitFade) {
    startIntro({"--stats"});
    waitForTheLoop();
    // A stall first (as when the process is suspended): the pacing starts
    // again from the present instead of racing through the missed retraces.
    ::kill(intro.pid, SIGSTOP);
    pause_ms(600);
    ::kill(intro.pid, SIGCONT);
    pause_ms(500);
    ASSERT_TRUE(requestClose(display, std::stoul(window)));
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
    const std::string err = readFile(intro.err);
    // Both fades in and the exit fade were shown, frame by frame.
    EXPECT_GE(statsValue(err, "presents: "), 64 * 3) << err;
    EXPECT_GE(statsValue(err, "resyncs: "), 1) << err;
}

TEST_F(WindowTest, ASecondCloseEndsAtOnce) {
    startIntro({"--stats"});
    ASSERT_TRUE(requestClose(display, std::stoul(window)));
    ASSERT_TRUE(requestClose(display, std::stoul(window)));
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
    // Ended inside the text-screen fade, long before the fades were through.
    EXPECT_LT(statsValue(readFile(intro.err), "presents: "), 64) << readFile(intro.err);
}

TEST_F(WindowTest, ALongSeekAnswersPingsSaysHowFarItHasGoneAndACloseEndsItThroughTheFade) {
    // --at 1,000,000 runs the show through a million frames unpresented
    // (about a second here): the window goes on answering, its title says
    // how far the seek has gone, and a close ends the seek where it stands
    // and the show through its exit fade.
    const std::string record = dir + "/run.keys";
    startIntro({"--at", "1000000", "--record", record});
    std::string seeking;
    ASSERT_TRUE(waitFor([&] {
        seeking = title();
        return seeking.find("seeking") != std::string::npos || !running(intro);
    }));
    ASSERT_NE(seeking.find("seeking"), std::string::npos) << readFile(intro.err);
    EXPECT_NE(seeking.find(" %)"), std::string::npos) << seeking;
    const bool answered = pingAnswered(display, std::stoul(window), 20);
    const bool stillSeeking = title().find("seeking") != std::string::npos;
    ASSERT_TRUE(requestClose(display, std::stoul(window)));
    EXPECT_EQ(finish(intro, 30), 0) << readFile(intro.err);
    EXPECT_TRUE(answered) << "no answer to a ping";
    const std::string keys = readFile(record);
    ASSERT_EQ(keys.substr(keys.find(':')), ":27\n") << keys;
    if (!stillSeeking || std::stoull(keys) >= 1'000'000) {
        GTEST_SKIP() << "the seek was over before the ping and the close: nothing more to tell";
    }
    EXPECT_LT(std::stoull(keys), 1'000'000u) << "the close did not end the seek";
}

TEST_F(WindowTest, TheWindowHasThePicturesIconAndItsTitleNamesAScreenshotForAMoment) {
    const std::string shots = dir + "/shots";
    startIntro({"--shots", shots});
    // _NET_WM_ICON: width, height, then the pixels (ARGB), the picture's;
    // read until the window has it.
    std::string icon;
    EXPECT_TRUE(waitFor([&] {
        icon =
            onDisplay("xprop -id " + window + " -notype -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON");
        return icon.find("= 64, 64, ") != std::string::npos;
    })) << icon.substr(0, 200);
    std::vector<uint8_t> rgba = windowed::windowIcon(64);
    const uint8_t* p = &rgba[(32 * 64 + 32) * 4];
    const std::string centre =
        ", " + std::to_string(0xFF000000u | p[0] << 16 | p[1] << 8 | p[2]) + ",";
    EXPECT_NE(icon.find(centre), std::string::npos) << "no pixel of the picture's icon";
    keys("F12");
    EXPECT_TRUE(waitFor([&] { return title().find(".png") != std::string::npos; }))
        << title() << ": " << readFile(intro.err);
    EXPECT_NE(title().find("intro-0"), std::string::npos) << title();
    EXPECT_TRUE(waitFor([&] { return title() == "QEX intro\n"; }))
        << "the name stayed: " << title();
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
}

TEST_F(WindowTest, TheWindowOpensWhereAndAsLargeAsItWasLastTime) {
    // The settings file of this test's own config folder ($XDG_CONFIG_HOME).
    const std::string file = dir + "/config/qex-intro/window.conf";
    const auto geometry = [&] {
        return onDisplay("xdotool getwindowgeometry " + window + " | tail -n 2");
    };
    const auto end = [&] {
        keys("Escape");
        EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
        window.clear();
    };
    startIntro({});
    resize(800, 600);
    onDisplay("xdotool windowmove " + window + " 100 80");
    EXPECT_TRUE(waitFor([&] { return geometry().find("100,80") != std::string::npos; }));
    keys("2"); // a few presents at the new place
    EXPECT_TRUE(waitFor([&] { return !readFile(intro.out).empty(); }));
    end();
    EXPECT_EQ(readFile(file), "qex-intro window 1\nx 100\ny 80\nwidth 800\nheight 600\n"
                              "fullscreen 0\n");

    startIntro({});
    EXPECT_NE(geometry().find("Position: 100,80"), std::string::npos) << geometry();
    EXPECT_NE(geometry().find("Geometry: 800x600"), std::string::npos) << geometry();
    end();

    // --scale says otherwise; --no-settings neither reads nor writes.
    startIntro({"--scale", "1"});
    EXPECT_NE(geometry().find("Geometry: 320x240"), std::string::npos) << geometry();
    end();
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("qex-intro window 1\nx 10\ny 10\nwidth 640\nheight 480\nfullscreen 0\n", f);
    std::fclose(f);
    startIntro({"--no-settings"});
    EXPECT_NE(geometry().find("Geometry: 960x720"), std::string::npos) << geometry();
    resize(700, 500);
    end();
    EXPECT_NE(readFile(file).find("width 640"), std::string::npos) << "--no-settings wrote";

    // Damaged: a warning, the usual window, and settings that are whole again.
    f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("qex-intro window 1\nx 10\nwidth lots\n", f);
    std::fclose(f);
    startIntro({});
    EXPECT_NE(geometry().find("Geometry: 960x720"), std::string::npos) << geometry();
    end();
    EXPECT_NE(readFile(intro.err).find("damaged settings"), std::string::npos)
        << readFile(intro.err);
    EXPECT_NE(readFile(file).find("width 960\nheight 720"), std::string::npos) << readFile(file);
}

TEST_F(WindowTest, IntegerScalingShowsAWholeMultiple) {
    startIntro({"--integer-scaling", "--scale", "2"});
    keys("2");
    resize(1000, 900);
    const vga::Rect where = vga::pictureRect(1000, 900, true);
    EXPECT_EQ(where.w, 960); // 3 x 320
    EXPECT_EQ(where.h, 720);
    const auto reference = runShowHeadless({{1, '2'}}, 128 + 10, true, false);
    const Image loop = frameImage(reference.frames.back());
    const std::vector<int> rows = steadyRows();
    std::string why;
    // In the loop, once the fades are through.
    const Image s = shotUntil([&](const Image& shot) {
        return shot.width == 1000 && shot.height == 900 &&
               compareRows(shot, where, loop, rows, why) == 0;
    });
    ASSERT_EQ(s.width, 1000);
    ASSERT_EQ(s.height, 900);
    EXPECT_EQ(litOutside(s, where), 0) << keep(s, "integer");
    EXPECT_EQ(compareRows(s, where, loop, rows, why), 0) << why << "; " << keep(s, "integer");
}

namespace {

// The frames of the screenshots intro reported on standard error, in the
// order taken.
std::vector<uint64_t> screenshotFrames(const std::string& err) {
    std::vector<uint64_t> frames;
    const std::string mark = "intro: screenshot ";
    for (size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
        const size_t name = err.rfind("/intro-", err.find('\n', at)) + 1;
        if (name > at && err.compare(at + mark.size(), 4, "not ") != 0) {
            frames.push_back(std::stoull(err.substr(name + 6, 6)));
        }
    }
    return frames;
}

// intro-capture replays the key script; each screenshot must be the
// capture's PNG of the same frame, byte for byte (pixels and PLTE).
void expectCaptureFrames(const std::string& dir, const std::string& script,
                         const std::string& shots, const std::vector<uint64_t>& frames) {
    ASSERT_FALSE(frames.empty());
    const uint64_t last = *std::max_element(frames.begin(), frames.end());
    const std::string out = dir + "/replayed";
    int status = 0;
    capture(std::string(INTRO_CAPTURE_BINARY) + " --keys @" + script + " --out " + out +
                " --frames " + std::to_string(last) + " >/dev/null 2>&1",
            &status);
    ASSERT_EQ(status, 0);
    for (const uint64_t f : frames) {
        char name[32];
        std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(f));
        const std::string shot = readFile(shots + "/intro-" + name);
        const std::string want = readFile(out + "/frame-" + name);
        EXPECT_FALSE(shot.empty()) << "no screenshot of frame " << f;
        EXPECT_TRUE(shot == want) << "the screenshot of frame " << f << " (" << shots
                                  << ") is not the capture's frame (" << out << ")";
    }
}

} // namespace

TEST_F(WindowTest, ARecordedRunReplaysInTheCaptureAsTheWindowShowedItWithPauseAndStep) {
    const std::string record = dir + "/run.keys";
    const std::string shots = dir + "/shots";
    startIntro({"--record", record, "--shots", shots});
    keys("F12"); // mostly the text screen or the fade-in (when is not checked)
    keys("2");   // level 1, typed during the fades
    pause_ms(3000);
    keys("F12");
    keys("plus");
    keys("1"); // level 0
    pause_ms(400);
    keys("ctrl+F5");
    keys("4"); // level 3, paced by the retrace
    pause_ms(400);
    keys("F12");
    keys("Return");
    keys("3");
    pause_ms(400);
    keys("F12");
    keys("2");
    pause_ms(300);

    // Pause: the frame holds, and the title says so.
    keys("Pause");
    EXPECT_TRUE(waitFor([&] { return title().find("paused") != std::string::npos; }));
    keys("F12");
    pause_ms(400); // time passes; the frame does not
    keys("F12");
    // F10: one frame at a time; each screenshot once the window shows the
    // frame stepped to.
    for (int step = 0; step < 2; ++step) {
        const Image before = shot();
        keys("F10");
        EXPECT_TRUE(waitFor([&] { return shot().rgb != before.rgb; })) << "step " << step;
        keys("F12");
    }
    // The next key ends the pause and never reaches the show ("a" would
    // end it).
    const Image held = shot();
    keys("a");
    EXPECT_TRUE(waitFor([&] { return title().find("paused") == std::string::npos; }));
    ASSERT_TRUE(running(intro)) << "the key that ended the pause reached the show";
    // The last screenshot once the show has moved on, however busy the machine.
    EXPECT_TRUE(waitFor([&] { return shot().rgb != held.rgb; }));
    keys("F12");
    pause_ms(200);
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);

    const std::string err = readFile(intro.err);
    const std::vector<uint64_t> frames = screenshotFrames(err);
    ASSERT_EQ(frames.size(), 10u) << err;
    // Five before the pause, two while paused, one after each step, one after.
    EXPECT_EQ(frames[6], frames[5]) << "the show moved on while paused";
    EXPECT_EQ(frames[7], frames[5] + 1) << "a step is one frame";
    EXPECT_EQ(frames[8], frames[5] + 2) << "a step is one frame";
    EXPECT_GT(frames[9], frames[8]) << "the show did not go on after the pause";

    // The record: the show's keys, and none of the window's own.
    const std::string script = readFile(record);
    std::vector<vga::KeyPress> typed;
    std::string error;
    ASSERT_TRUE(vga::parseKeyScriptText(script, typed, error)) << error << "\n" << script;
    std::string codes;
    for (const vga::KeyPress& k : typed) {
        codes += static_cast<char>(k.ascii);
    }
    EXPECT_EQ(codes, "2+14\r32\x1b") << script;
    expectCaptureFrames(dir, record, shots, frames);
}

TEST_F(WindowTest, StepsBackWhilePausedShowTheCaptureFramesAndTheRecordIsTheRunAsPlayed) {
    const std::string record = dir + "/back.keys";
    const std::string shots = dir + "/back";
    startIntro({"--record", record, "--shots", shots, "--stats"});
    keys("plus"); // waits in the queue for the loop
    waitForTheLoop();
    keys("Pause");
    EXPECT_TRUE(waitFor([&] { return title().find("paused") != std::string::npos; }));
    const auto reported = [&](size_t n) {
        return waitFor([&] { return screenshotFrames(readFile(intro.err)).size() >= n; });
    };
    keys("F12");
    EXPECT_TRUE(reported(1)) << readFile(intro.err);
    // F9 three times: each a run of the show from power-on to the frame
    // before, shown once it has arrived.
    for (int step = 0; step < 3; ++step) {
        const Image before = shot();
        keys("F9");
        EXPECT_TRUE(waitFor([&] { return shot().rgb != before.rgb; })) << "step " << step;
    }
    keys("F12");
    EXPECT_TRUE(reported(2)) << readFile(intro.err);
    // Going on from there (Pause again), a key a while later, Escape.
    keys("Pause");
    EXPECT_TRUE(waitFor([&] { return title().find("paused") == std::string::npos; }));
    // The key comes once the show has moved on from the frame it resumed at.
    const Image resumed = shot();
    EXPECT_TRUE(waitFor([&] { return shot().rgb != resumed.rgb; }));
    keys("minus");
    keys("F12");
    EXPECT_TRUE(reported(3)) << readFile(intro.err);
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);

    const std::string err = readFile(intro.err);
    const std::vector<uint64_t> frames = screenshotFrames(err);
    ASSERT_EQ(frames.size(), 3u) << err;
    EXPECT_EQ(frames[1], frames[0] - 3) << "three steps back";
    EXPECT_GT(frames[2], frames[1]) << "the show went on from there";
    EXPECT_EQ(statsValue(err, "seeks: "), 3) << err; // one a step: each waited for
    // The record: '+', then '-' and Escape after the frame it went on from.
    const std::string script = readFile(record);
    std::vector<vga::KeyPress> typed;
    std::string error;
    ASSERT_TRUE(vga::parseKeyScriptText(script, typed, error)) << error << "\n" << script;
    ASSERT_EQ(typed.size(), 3u) << script;
    EXPECT_EQ(typed[1].ascii, '-');
    EXPECT_GE(typed[1].afterFrame, frames[1]);
    // The frames after the steps are the record's; so is the one before
    // them, unless the '-' came before it (it was typed a second later).
    std::vector<uint64_t> check(frames.begin() + 1, frames.end());
    if (typed[1].afterFrame >= frames[0]) {
        check.push_back(frames[0]);
    }
    expectCaptureFrames(dir, record, shots, check);
}

TEST_F(WindowTest, AtOpensPausedOnItsFrameWithOrWithoutAKeyScript) {
    const std::string script = dir + "/at.keys";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("150:43 200:49 260:52\n", f);
        std::fclose(f);
    }
    struct Case {
        std::vector<std::string> args;
        uint64_t frame;
        std::string keys; // for the capture
    } cases[] = {
        {{"--at", "40"}, 40, ""},
        {{"--at", "300", "--keys", "@" + script}, 300, "@" + script},
    };
    int n = 0;
    for (Case& c : cases) {
        const std::string shots = dir + "/at-" + std::to_string(n++);
        c.args.insert(c.args.end(), {"--shots", shots});
        window.clear();
        startIntro(c.args);
        EXPECT_TRUE(waitFor([&] { return title().find("paused") != std::string::npos; }));
        keys("F12");
        EXPECT_TRUE(waitFor([&] { return !screenshotFrames(readFile(intro.err)).empty(); }))
            << readFile(intro.err);
        keys("Escape"); // ends the pause
        keys("Escape"); // ends the show
        EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
        const std::vector<uint64_t> frames = screenshotFrames(readFile(intro.err));
        ASSERT_EQ(frames, std::vector<uint64_t>{c.frame}) << readFile(intro.err);
        const std::string keysFile = dir + "/at-keys-" + std::to_string(n);
        {
            std::FILE* f = std::fopen(keysFile.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(c.keys.empty() ? "" : "150:43 200:49 260:52\n", f);
            std::fclose(f);
        }
        expectCaptureFrames(shots, keysFile, shots, frames);
    }
}

TEST_F(WindowTest, ARunAtAnotherSpeedReplaysTooAndPlaysBackInTheWindow) {
    const std::string record = dir + "/fast.keys";
    const std::string shots = dir + "/fast";
    startIntro({"--speed", "1000", "--record", record, "--shots", shots});
    keys("1");
    pause_ms(2800);
    keys("F12");
    keys("space");
    pause_ms(300);
    keys("2");
    pause_ms(300);
    keys("F12");
    keys("minus");
    pause_ms(300);
    keys("F12");
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
    const std::vector<uint64_t> frames = screenshotFrames(readFile(intro.err));
    ASSERT_EQ(frames.size(), 3u) << readFile(intro.err);
    expectCaptureFrames(dir, record, shots, frames);

    // Played back in the window (the keyboard's keys ignored): the same
    // frames, as many as the capture's.
    int status = 0;
    const std::string headless = capture(
        std::string(INTRO_CAPTURE_BINARY) + " --keys @" + record + " 2>&1 >/dev/null", &status);
    ASSERT_EQ(status, 0) << headless;
    const auto recorded = headless.find(" frames recorded");
    ASSERT_NE(recorded, std::string::npos) << headless;
    const uint64_t total = std::stoull(headless.substr(headless.rfind(' ', recorded - 1) + 1));
    window.clear();
    startIntro({"--keys", "@" + record, "--speed", "max", "--stats"});
    keys("4"); // ignored
    EXPECT_EQ(finish(intro, 30), 0) << readFile(intro.err);
    EXPECT_EQ(statsValue(readFile(intro.err), "show frames: "), static_cast<double>(total))
        << readFile(intro.err);
}

TEST_F(WindowTest, AnyScaleOpensTheWindowWholeOnTheScreen) {
    // 1280 x 1024: --scale 5 would be 1600 x 1200, --scale 16 5120 x 3840.
    for (const char* scale : {"5", "16"}) {
        SCOPED_TRACE(std::string("--scale ") + scale);
        startIntro({"--scale", scale});
        const std::string geometry = onDisplay("xdotool getwindowgeometry " + window);
        int x = -1, y = -1, width = 0, height = 0;
        const auto at = geometry.find("Position: ");
        const auto size = geometry.find("Geometry: ");
        ASSERT_TRUE(at != std::string::npos && size != std::string::npos) << geometry;
        ASSERT_EQ(std::sscanf(geometry.c_str() + at + 10, "%d,%d", &x, &y), 2) << geometry;
        ASSERT_EQ(std::sscanf(geometry.c_str() + size + 10, "%dx%d", &width, &height), 2);
        EXPECT_GE(x, 0) << geometry;
        EXPECT_GE(y, 0) << geometry;
        EXPECT_LE(x + width, 1280) << geometry;
        EXPECT_LE(y + height, 1024) << geometry;
        EXPECT_GE(height, 900) << "as large as fits: " << geometry;
        keys("Escape");
        EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
        window.clear();
    }
}

TEST_F(WindowTest, AWindowLargerThanTheDisplayIsBroughtBackToIt) {
    // At 32767 x 32767 the drawing surface alone would be 4 GB, and the X
    // library aborted; now it costs what a fullscreen window does.
    startIntro({});
    const auto broughtBack = [&] {
        const auto [width, height] = size();
        return width > 0 && width <= 1280 && height > 0 && height <= 1024;
    };
    for (const char* size : {"16384 16384", "32767 32767", "2000 900"}) {
        onDisplay("xdotool windowsize " + window + " " + size);
        EXPECT_TRUE(waitFor([&] { return !running(intro) || broughtBack(); })) << size;
        ASSERT_TRUE(running(intro)) << size << ": " << readFile(intro.err);
    }
    // Resized from outside at any moment, also between the window's look at
    // its size and its drawing: a burst of resizes, each as soon as the last
    // is done, at random intervals.
    onDisplay("sh -c 'for i in $(seq 150); do xdotool windowsize " + window +
              " 32767 32767; sleep 0.00$(($i % 10)); xdotool windowsize " + window +
              " 1000 700; done'");
    ASSERT_TRUE(running(intro)) << readFile(intro.err);
    onDisplay("xdotool windowsize " + window + " 32767 32767");
    EXPECT_TRUE(waitFor([&] { return !running(intro) || broughtBack(); }));
    ASSERT_TRUE(running(intro)) << readFile(intro.err);
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
}

TEST_F(WindowTest, AScreenshotThatCannotBeWrittenIsReportedAndTheShowGoesOn) {
    const std::string notAFolder = dir + "/plain-file";
    std::FILE* f = std::fopen(notAFolder.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    startIntro({"--shots", notAFolder});
    keys("F12");
    EXPECT_TRUE(waitFor([&] {
        return !running(intro) ||
               readFile(intro.err).find("screenshot not written") != std::string::npos;
    })) << readFile(intro.err);
    ASSERT_TRUE(running(intro)) << readFile(intro.err);
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
}

TEST_F(WindowTest, AScreenshotOntoAFifoIsRefusedAtOnceAndTheWindowGoesOn) {
    // A FIFO with no reader under every name the first screenshots can take:
    // opening one to write would wait for a reader, and the window with it.
    const std::string shots = dir + "/fifos";
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    for (int frame = 1; frame <= 3000; ++frame) {
        const std::string path = shots + "/" + windowed::screenshotName(frame);
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
    }
    startIntro({"--shots", shots});
    keys("F12");
    EXPECT_TRUE(waitFor([&] {
        return !running(intro) ||
               readFile(intro.err).find("screenshot not written") != std::string::npos;
    })) << readFile(intro.err);
    EXPECT_NE(readFile(intro.err).find("it is not a regular file"), std::string::npos)
        << readFile(intro.err);
    ASSERT_TRUE(running(intro)) << readFile(intro.err);
    keys("Escape");
    EXPECT_EQ(finish(intro, 30), 0) << "the window did not go on: " << readFile(intro.err);
}

TEST_F(WindowTest, AHintThatCannotBeWrittenIsAFailureNotADeathBySignal) {
    // The show plays to its end (a key script that ends it at once), with
    // standard output that takes nothing: a full device, or a pipe whose
    // reader has gone before the hint is written.
    const std::string run = std::string(INTRO_DESKTOP_BINARY) + " --keys 0:27 2>" + dir + "/err";
    struct Case {
        const char* name;
        std::string command;
    };
    const Case cases[] = {
        {"full device", run + " >/dev/full; echo $? >" + dir + "/code"},
        {"closed pipe", "(sleep 1; " + run + "; echo $? >" + dir + "/code) | true"},
    };
    for (const Case& c : cases) {
        if (c.command.find("/dev/full") != std::string::npos && ::access("/dev/full", W_OK) != 0) {
            continue;
        }
        onDisplay("sh -c '" + c.command + "'");
        for (int i = 0; i < 300 && readFile(dir + "/code").empty(); ++i) {
            pause_ms(100);
        }
        const std::string err = readFile(dir + "/err");
        EXPECT_EQ(readFile(dir + "/code"), "1\n") << c.name << ": " << err;
        EXPECT_NE(err.find("cannot write to standard output"), std::string::npos)
            << c.name << ": " << err;
        std::remove((dir + "/code").c_str());
    }
}

TEST_F(WindowTest, FullscreenWithoutAWindowManagerLaysThePictureOutForTheWindowsRealSize) {
    // No window manager: fullscreen leaves the 960 x 720 window as it is on
    // the 1280 x 1024 screen, while SDL takes it for the screen's size. The
    // picture (and the pause mark, which shows that fullscreen is in force)
    // are laid out for the 960 x 720 the window really has, not cropped.
    startIntro({"--scale", "3"});
    waitForTheLoop();
    keys("F11");
    keys("Pause");
    const vga::Rect where = vga::pictureRect(960, 720, false);
    const windowed::PauseMark mark = windowed::pauseMark(where, 960, 720);
    const Image loop = frameImage(runShowHeadless({}, 128 + 10, true, false).frames.back());
    // The two separator lines, which stay through the loop (the cycle
    // moves the logo's colours; the mark is in the black top).
    const std::vector<int> rows = {186, 187};
    const auto whole = [&](const Image& shot) {
        std::string why;
        if (shot.width != 960 || shot.height != 720 || compareRows(shot, where, loop, rows, why)) {
            return false;
        }
        const vga::Rect& bar = mark.bars[0];
        const uint8_t* p =
            &shot.rgb[(static_cast<size_t>(bar.y + bar.h / 2) * 960 + bar.x + bar.w / 2) * 3];
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    const Image s = shotUntil(whole);
    EXPECT_TRUE(whole(s)) << "a picture laid out for another size: " << keep(s, "fullscreen");
    keys("Escape");
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);
}

TEST_F(FullscreenWindowTest, ThePauseIsShownInsideThePictureAndIsNeverPartOfAFrame) {
    // Fullscreen has no title: while paused, the pause mark (two white bars
    // on a black box, in the top rows the show leaves black); not in a
    // window, where the title says it; never in a screenshot.
    const std::string record = dir + "/run.keys";
    const std::string shots = dir + "/shots";
    startIntro({"--fullscreen", "--record", record, "--shots", shots});
    waitForTheLoop();
    const windowed::PauseMark mark =
        windowed::pauseMark(vga::pictureRect(960, 720, false), 960, 720);
    // Whether each pixel of `r` in the shot is of colour `rgb`.
    const auto all = [](const Image& s, const vga::Rect& r, uint8_t rgb) {
        if (s.width != 960 || s.height != 720) {
            return false;
        }
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t* p = &s.rgb[(static_cast<size_t>(y) * s.width + x) * 3];
                if (p[0] != rgb || p[1] != rgb || p[2] != rgb) {
                    return false;
                }
            }
        }
        return true;
    };
    const auto shown = [&](const Image& s) {
        const vga::Rect gap{mark.bars[0].x + mark.bars[0].w, mark.bars[0].y,
                            mark.bars[1].x - mark.bars[0].x - mark.bars[0].w, mark.bars[0].h};
        return all(s, mark.bars[0], 255) && all(s, mark.bars[1], 255) && all(s, gap, 0) &&
               all(s, {mark.box.x, mark.box.y, mark.box.w, mark.bars[0].y - mark.box.y}, 0);
    };
    const auto gone = [&](const Image& s) { return all(s, mark.box, 0); };
    Image s = shot();
    EXPECT_TRUE(gone(s)) << "a mark before the pause: " << keep(s, "playing");

    keys("Pause");
    s = shotUntil(shown);
    EXPECT_TRUE(shown(s)) << "no pause mark in fullscreen: " << keep(s, "paused");
    keys("F12");
    keys("F11"); // a window: the title says it
    s = shotUntil(gone);
    EXPECT_TRUE(gone(s)) << "the mark in a window: " << keep(s, "paused-window");
    EXPECT_NE(title().find("paused"), std::string::npos);
    keys("F11");
    s = shotUntil(shown);
    EXPECT_TRUE(shown(s)) << "no pause mark back in fullscreen: " << keep(s, "paused-again");
    keys("F12");
    keys("Pause");
    s = shotUntil(gone);
    EXPECT_TRUE(gone(s)) << "the mark after the pause: " << keep(s, "resumed");
    keys("Escape");
    EXPECT_EQ(finish(intro, 20), 0) << readFile(intro.err);

    // The screenshots taken while the mark was shown are the show's frames.
    const std::vector<uint64_t> frames = screenshotFrames(readFile(intro.err));
    ASSERT_EQ(frames.size(), 2u) << readFile(intro.err);
    expectCaptureFrames(dir, record, shots, frames);
}
