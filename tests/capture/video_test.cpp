// intro-capture --video: the recorded frames through ffmpeg, read back with
// ffprobe and compared with the PNG frames of the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/headless/video.h"
#include "support/image.h"
#include "support/process.h"
#include "support/temp_folder.h"

using namespace testing_support;

namespace {

// True when the shell finds both ffmpeg and ffprobe. Tests that decode or probe real output skip
// themselves otherwise, while those that only need ffmpeg to be absent or faked run everywhere.
bool haveFfmpeg() {
    int status = 0;
    capture("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1", &status);
    return status == 0;
}

// key=value lines of ffprobe about the first video stream.
std::string probe(const std::string& file, const std::string& entries) {
    // -count_frames makes ffprobe decode the whole stream, which is what fills nb_read_frames.
    // nw=1 drops the section wrappers and leaves the bare key=value lines that value() searches.
    // The path stands in single quotes, so it must not contain one.
    return capture("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=" +
                   entries + " -of default=nw=1 '" + file + "'");
}

// Takes the text between "key=" and the end of that line. In "width=640\nheight=480" the key
// height is found at 10, the value starts at 17 and the result is "480". The search is not tied to
// the start of a line, so a key that ends a longer, earlier key would match there. An absent key
// gives "".
std::string value(const std::string& probed, const std::string& key) {
    const auto at = probed.find(key + "=");
    if (at == std::string::npos) {
        return "";
    }
    const auto start = at + key.size() + 1;
    // On a last line without a newline find gives npos, and substr then stops at the end of the
    // text.
    return probed.substr(start, probed.find('\n', start) - start);
}

// The index counts from 0, unlike the PNG names, which count from 1. The comma inside eq() is
// escaped because a bare one would separate two filters. The single frame comes back through the
// pipe as a PPM.
Image decodedFrame(const std::string& file, int index) {
    Image image;
    parsePpm(capture("ffmpeg -v error -i '" + file + "' -vf 'select=eq(n\\," +
                     std::to_string(index) + ")' -vframes 1 -f image2pipe -vcodec ppm -"),
             image);
    return image;
}

// Mean difference per component between the video's picture and the
// source pixels under its pixels' centres, over the pixels that should be lit.
double meanDifference(const Image& video, const Image& source) {
    const vga::Rect where = vga::pictureRect(video.width, video.height, false);
    double sum = 0;
    int lit = 0;
    for (int y = 0; y < where.h; ++y) {
        for (int x = 0; x < where.w; ++x) {
            // This is (x + 0.5) * source width / picture width in whole numbers. With 320 source
            // pixels under a 640 wide picture, x 0 and 1 give 0, and x 2 gives 1600 / 1280 = 1.
            const uint8_t* want = source.at((2 * x + 1) * source.width / (2 * where.w),
                                            (2 * y + 1) * source.height / (2 * where.h));
            // Black source pixels are left out, or the large dark ground of a frame would pull the
            // mean down and hide differences in the lit part.
            if ((want[0] | want[1] | want[2]) == 0) {
                continue;
            }
            ++lit;
            const uint8_t* got = video.at(where.x + x, where.y + y);
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(int(want[c]) - int(got[c]));
            }
        }
    }
    // Each lit pixel added three components. A wholly black source has no lit pixels and gives 0
    // instead of a division by zero.
    return lit == 0 ? 0 : sum / (3.0 * lit);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Files in dir other than the tool's own logs.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    // Not recursive: a subdirectory counts as one name and its contents are not listed. The order
    // is unspecified, so callers look only at the names or their number.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".out") == std::string::npos && name.find(".err") == std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

TEST(Video, FormatComesFromTheName) {
    headless::VideoFormat f;
    ASSERT_TRUE(headless::videoFormatFor("show.mp4", f));
    EXPECT_EQ(f, headless::VideoFormat::Mp4);
    ASSERT_TRUE(headless::videoFormatFor("out/Show.WEBM", f));
    EXPECT_EQ(f, headless::VideoFormat::Webm);
    ASSERT_TRUE(headless::videoFormatFor("a.b.gif", f));
    EXPECT_EQ(f, headless::VideoFormat::Gif);
    // In turn: an unknown extension, none at all, an extension without a name before it, a known
    // one that is not last, and a format name without its dot.
    for (const char* bad : {"show.avi", "show", ".mp4", "show.mp4.txt", "mp4"}) {
        EXPECT_FALSE(headless::videoFormatFor(bad, f)) << bad;
    }
}

TEST(Video, SizeIsWidthByHeightEvenAndBounded) {
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(headless::parseVideoSize("640x480", w, h, error));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    ASSERT_TRUE(headless::parseVideoSize("1920X1080", w, h, error));
    EXPECT_EQ(h, 1080);
    // The two bytes are the multiplication sign in UTF-8. The literal is split after them because
    // a hex escape takes in every hex digit that follows, and would swallow the 600.
    ASSERT_TRUE(headless::parseVideoSize("800\xC3\x97"
                                         "600",
                                         w, h, error));
    EXPECT_EQ(w, 800);
    // Besides malformed text, the list has an odd width, an odd height, and sizes below and above
    // the accepted range.
    for (const char* bad : {"", "640", "640x", "x480", "641x480", "640x481", "32x32", "10000x480",
                            "-640x480", "640 x 480", "axb"}) {
        // Emptied for each case, so that the message of the one before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(headless::parseVideoSize(bad, w, h, error)) << bad;
        EXPECT_NE(error.find("--video-size"), std::string::npos) << bad;
    }
}

TEST(Video, FramesAreScaledNearestNeighbourIntoAFourByThreePicture) {
    // A 4 x 2 source with a distinct colour per pixel, into 20 x 10: the 4:3
    // picture is 13 x 10, centred at x 3.
    const uint8_t indices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint8_t dac[768] = {};
    for (int i = 0; i < 8; ++i) {
        // DAC components have 6 bits; the factor 9 takes the last index exactly to the top, 7 * 9
        // = 63.
        dac[i * 3] = static_cast<uint8_t>(i * 9);
        dac[i * 3 + 1] = 63;
        dac[i * 3 + 2] = static_cast<uint8_t>(63 - i);
    }
    // The buffer starts as 0xAA, so the side bars pass only if scaleFrame really writes black
    // there.
    std::vector<uint8_t> rgb(20 * 10 * 3, 0xAA);
    headless::scaleFrame(indices, 4, 2, dac, 20, 10, rgb.data());
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const uint8_t* p = &rgb[(y * 20 + x) * 3];
            if (x < 3 || x >= 16) {
                EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                continue;
            }
            // Rows 0-4 come from source row 0 and rows 5-9 from row 1. Across, pixel centres
            // decide: x 5 gives 20 / 26 = 0 and x 6 gives 28 / 26 = 1, so the four source columns
            // become 3, 3, 4 and 3 pixels wide.
            const int index = (y * 2 / 10) * 4 + ((2 * (x - 3) + 1) * 4 / 26);
            EXPECT_EQ(p[0], vga::expand6to8(dac[index * 3])) << x << "," << y;
            EXPECT_EQ(p[1], 255);
            EXPECT_EQ(p[2], vga::expand6to8(dac[index * 3 + 2])) << x << "," << y;
        }
    }
}

TEST(Video, Mp4HasEveryFrameAtTheRetraceRateAndMatchesThePngFrames) {
    if (!haveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const TempFolder folder("intro-video");
    const std::string dir = folder.string();
    const std::string video = dir + "/show.mp4";
    Child tool = start({INTRO_CAPTURE, "--video", video, "--video-size", "640x480", "--out",
                        dir + "/frames", "--keys", "200:27"},
                       {}, dir, "capture");
    ASSERT_EQ(finish(tool, 200), 0) << readFile(tool.err);
    // The run is expected to go on for 64 frames after the 200 named in --keys. The two PNG checks
    // below pin that length before the video's frame count is compared with it.
    const size_t frames = 200 + 64;
    ASSERT_TRUE(exists(dir + "/frames/frame-000264.png"));
    ASSERT_FALSE(exists(dir + "/frames/frame-000265.png"));

    const std::string probed = probe(video, "width,height,r_frame_rate,nb_read_frames");
    EXPECT_EQ(value(probed, "width"), "640") << probed;
    EXPECT_EQ(value(probed, "height"), "480") << probed;
    // The exact fraction of 25,175,000 / (800 * 449), reduced by 200; a rounded rate would drift
    // from the show.
    EXPECT_EQ(value(probed, "r_frame_rate"), "125875/1796") << probed; // 70.086
    EXPECT_EQ(value(probed, "nb_read_frames"), std::to_string(frames)) << probed;

    // Frame 100 of the fade-in (ffmpeg counts from 0) against PNG frame 100:
    // as close as the lossy yuv420p coding allows (a lossless encode of the
    // same pipe matches exactly), and closer than frames a few steps of the
    // fade away.
    const Image decoded = decodedFrame(video, 99);
    ASSERT_EQ(decoded.width, 640);
    ASSERT_EQ(decoded.height, 480);
    const Image png = readPng(dir + "/frames/frame-000100.png");
    ASSERT_EQ(png.width, 320);
    const double same = meanDifference(decoded, png);
    EXPECT_LT(same, 4.0);
    // Four frames either side: a video with dropped, repeated or shifted frames would lie closer
    // to one of these.
    for (const char* other : {"frame-000096.png", "frame-000104.png"}) {
        EXPECT_LT(same, meanDifference(decoded, readPng(dir + "/frames/" + other))) << other;
    }
    // The text screen too: frame 1, the hint at full brightness.
    EXPECT_LT(meanDifference(decodedFrame(video, 0), readPng(dir + "/frames/frame-000001.png")),
              4.0);
    for (const std::string& name : filesIn(dir)) {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    }
}

TEST(Video, WebmAndGifByTheirNames) {
    if (!haveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const TempFolder folder("intro-video-formats");
    const std::string dir = folder.string();
    // Both tools are started before either is waited for and share one folder, so their videos and
    // logs need different names.
    Child webm = start({INTRO_CAPTURE, "--video", dir + "/show.webm", "--video-size", "320x240",
                        "--frames", "140"},
                       {}, dir, "webm");
    Child gif = start(
        {INTRO_CAPTURE, "--video", dir + "/show.gif", "--video-size", "320x240", "--frames", "140"},
        {}, dir, "gif");
    ASSERT_EQ(finish(webm, 200), 0) << readFile(webm.err);
    ASSERT_EQ(finish(gif, 200), 0) << readFile(gif.err);
    std::string probed = probe(dir + "/show.webm", "codec_name,width,height,nb_read_frames");
    EXPECT_EQ(value(probed, "codec_name"), "vp9") << probed;
    EXPECT_EQ(value(probed, "width"), "320") << probed;
    EXPECT_EQ(value(probed, "nb_read_frames"), "140") << probed;
    // GIF: every second frame, so that players show it at the show's speed.
    probed = probe(dir + "/show.gif", "codec_name,height,nb_read_frames");
    EXPECT_EQ(value(probed, "codec_name"), "gif") << probed;
    EXPECT_EQ(value(probed, "height"), "240") << probed;
    EXPECT_EQ(value(probed, "nb_read_frames"), "70") << probed;
    // nk=1 leaves the bare number for atof.
    const double seconds =
        std::atof(capture("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" +
                          dir + "/show.gif'")
                      .c_str());
    // About 1.997 s. GIF delays are whole hundredths of a second, and 70 frames at a constant 3
    // would last 2.10 s, at 2 only 1.40 s, so the delays have to be mixed to come within the
    // tolerance.
    EXPECT_NEAR(seconds, 140 / 70.086, 0.05);
}

TEST(Video, NoFfmpegIsAClearErrorAndNoFile) {
    const TempFolder folder("intro-video-missing");
    const std::string dir = folder.string();
    // PATH names a folder that does not exist, so ffmpeg cannot be found even on a machine that
    // has it.
    Child tool = start({INTRO_CAPTURE, "--video", dir + "/show.mp4", "--frames", "10"},
                       {"PATH=" + dir + "/nowhere"}, dir, "capture");
    EXPECT_NE(finish(tool, 60), 0);
    const std::string err = readFile(tool.err);
    EXPECT_NE(err.find("ffmpeg"), std::string::npos) << err;
    EXPECT_NE(err.find("apt-get install ffmpeg"), std::string::npos) << err;
    EXPECT_TRUE(filesIn(dir).empty());
}

TEST(Video, AFailedEncodeLeavesNothingUnderTheName) {
    const TempFolder folder("intro-video-failed");
    const std::string dir = folder.string();
    const std::string bin = dir + "/bin";
    std::filesystem::create_directory(bin);
    // An ffmpeg that writes part of its output, stops reading and fails.
    {
        FILE* f = std::fopen((bin + "/ffmpeg").c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The empty loop leaves the last argument in $last, which is where the output file is
        // expected on the command line. After 100,000 bytes the script exits, and the tool is left
        // writing to a closed pipe.
        std::fputs("#!/bin/sh\nfor last; do :; done\necho partial > \"$last\"\n"
                   "head -c 100000 > /dev/null\nexit 1\n",
                   f);
        // Closed before the run: this flushes the script, and Linux refuses to execute a file that
        // is still open for writing.
        std::fclose(f);
        ::chmod((bin + "/ffmpeg").c_str(), 0755);
    }
    // The fake comes first and so hides a real ffmpeg; the system folders are still needed for the
    // head and cat it calls.
    const std::string env = "PATH=" + bin + ":/usr/bin:/bin";
    Child tool = start({INTRO_CAPTURE, "--video", dir + "/show.mp4", "--frames", "300"}, {env}, dir,
                       "capture");
    EXPECT_NE(finish(tool, 60), 0);
    std::string err = readFile(tool.err);
    EXPECT_NE(err.find("ffmpeg"), std::string::npos) << err;
    EXPECT_FALSE(exists(dir + "/show.mp4"));

    // The same with a file already there: it is left as it was. This fake
    // ffmpeg reads everything and fails only at the end.
    {
        // Opening for writing empties the existing file but keeps its mode, so the script stays
        // executable without another chmod.
        FILE* f = std::fopen((bin + "/ffmpeg").c_str(), "w");
        // All input is accepted here, so no write fails and the exit code is the only sign of the
        // failure.
        std::fputs("#!/bin/sh\nfor last; do :; done\ncat > \"$last\"\nexit 1\n", f);
        std::fclose(f);
        FILE* old = std::fopen((dir + "/show.mp4").c_str(), "w");
        std::fputs("an older video", old);
        std::fclose(old);
    }
    tool = start({INTRO_CAPTURE, "--video", dir + "/show.mp4", "--frames", "20"}, {env}, dir,
                 "capture2");
    EXPECT_NE(finish(tool, 60), 0);
    err = readFile(tool.err);
    EXPECT_NE(err.find("exit code 1"), std::string::npos) << err;
    // The fake has filled its output file by then, so the old content survives only if the encoder
    // was given another name.
    EXPECT_EQ(readFile(dir + "/show.mp4"), "an older video");
    const auto left = filesIn(dir);
    EXPECT_EQ(left.size(), 2u); // bin and show.mp4: no .partial
}

TEST(Video, BadOptionsAreUsageErrors) {
    const TempFolder folder("intro-video-options");
    const std::string dir = folder.string();
    // One unknown format, and one good name with an odd width. Both must end with exit code 2 and
    // leave no file.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--video", dir + "/show.avi"},
          std::vector<std::string>{"--video", dir + "/show.mp4", "--video-size", "641x480"}}) {
        std::vector<std::string> argv = {INTRO_CAPTURE};
        argv.insert(argv.end(), args.begin(), args.end());
        Child tool = start(argv, {}, dir, "capture");
        EXPECT_EQ(finish(tool, 60), 2) << args.back();
        EXPECT_NE(readFile(tool.err).find("--video"), std::string::npos);
    }
    EXPECT_FALSE(exists(dir + "/show.avi"));
    EXPECT_FALSE(exists(dir + "/show.mp4"));
}
