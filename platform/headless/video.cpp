/*
 * Turns frames of VGA state into scaled RGB pictures and feeds them through a pipe to a child
 * ffmpeg process. A VideoEncoder is used in the order open, frame for each picture, finish: open
 * claims the partial file and starts the child, frame scales and writes, and finish ends the
 * stream, waits and commits the file. pipeFd, encoder and partial hold what is still open, and
 * abandon releases whatever of them is left, so failure paths and the destructor can call it at
 * different stages.
 */
#include "platform/headless/video.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/output_file_posix.h"
#include "platform/files/partial_files_posix.h"
#include "platform/files/quote.h"
#include "platform/vga/key_script.h"
#include "platform/vga/picture_rect.h"
#include "platform/vga/textscreen.h"
#include "shared/types.h"

extern char** environ;

namespace headless {
namespace {

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool endsWith(const std::string& text, const char* ending) {
    const size_t n = std::strlen(ending);
    // The strict > refuses a bare ending: ".mp4" alone has four characters, not more than four.
    return text.size() > n && text.compare(text.size() - n, n, ending) == 0;
}

using files::inQuotes;

bool parseDimension(const std::string& text, int& value) {
    uint64_t v = 0;
    if (!vga::parseDecimal(text, 99999, v)) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// ffmpeg's arguments after the input: codec and container for each format.
std::vector<std::string> encodeArguments(VideoFormat format) {
    switch (format) {
    case VideoFormat::Mp4:
        return {"-c:v", "libx264",  "-preset", "veryfast", "-crf",
                "16",   "-pix_fmt", "yuv420p", "-f",       "mp4"};
    case VideoFormat::Webm:
        return {"-c:v",     "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                "-row-mt",  "1",          "-b:v",      "0",        "-crf",      "24",
                "-pix_fmt", "yuv420p",    "-f",        "webm"};
    // 3592 is twice VIDEO_RATE_DEN, so a change to the frame rate has to be made here too.
    case VideoFormat::Gif:
        // GIF counts delays in 1/100 s and players stretch a delay under 2/100 s
        // to 1/10 s: 70 frames per second would play at a crawl. Every second
        // frame (35.043 per second, 2.85/100 s apart) keeps the show's speed.
        // One palette for the whole show, no dithering: flat colours stay flat.
        return {"-filter_complex",
                "fps=125875/3592,split[a][b];[a]palettegen=max_colors=256:stats_mode=full[p];"
                "[b][p]paletteuse=dither=none",
                "-f", "gif"};
    }
    return {};
}

} // namespace

bool videoFormatFor(const std::string& path, VideoFormat& format) {
    const std::string name = lower(path);
    if (endsWith(name, ".mp4")) {
        format = VideoFormat::Mp4;
    } else if (endsWith(name, ".webm")) {
        format = VideoFormat::Webm;
    } else if (endsWith(name, ".gif")) {
        format = VideoFormat::Gif;
    } else {
        return false;
    }
    return true;
}

bool parseVideoSize(const std::string& text, int& width, int& height, std::string& error) {
    size_t at = text.find_first_of("xX");
    size_t separator = 1;
    if (at == std::string::npos) {
        at = text.find("\xC3\x97"); // U+00D7, the multiplication sign
        // The sign takes two bytes in UTF-8, so the height starts two bytes after `at`, not one.
        separator = 2;
    }
    int w = 0;
    int h = 0;
    if (at == std::string::npos || !parseDimension(text.substr(0, at), w) ||
        !parseDimension(text.substr(at + separator), h)) {
        error = "--video-size " + inQuotes(text) + ": expected WIDTHxHEIGHT, such as 1280x960";
        return false;
    }
    // yuv420p keeps one colour sample for every 2 x 2 pixels, hence the even sizes. The upper
    // limit keeps a frame to at most 8192 x 8192 x 3 = 201326592 bytes.
    if (w < 64 || h < 64 || w > 8192 || h > 8192 || w % 2 != 0 || h % 2 != 0) {
        error = "--video-size " + inQuotes(text) +
                ": width and height must be even numbers from 64 to 8192";
        return false;
    }
    width = w;
    height = h;
    return true;
}

void scaleFrame(const uint8_t* indices, int sourceWidth, int sourceHeight, const uint8_t dac[768],
                int width, int height, uint8_t* rgb) {
    std::memset(rgb, 0, size_t(width) * height * 3);
    // The 4:3 rectangle, as the desktop window shows it.
    const vga::Rect where = vga::pictureRect(width, height, false);
    const int x0 = where.x;
    const int y0 = where.y;
    const int w = where.w;
    const int h = where.h;
    const vga::DacColours colours = vga::expandDac(dac);
    std::vector<int> column(w);
    for (int x = 0; x < w; ++x) {
        // Maps the centre of output pixel x to a source column and rounds down. With w 1280 and
        // 320 source columns, x 3 gives 2240 / 2560 = 0 and x 4 gives 2880 / 2560 = 1; the last, x
        // 1279, gives 319, so the index stays inside the row.
        column[x] = static_cast<int>((2 * int64_t{x} + 1) * sourceWidth / (2 * int64_t{w}));
    }
    for (int y = 0; y < h; ++y) {
        const int row = static_cast<int>((2 * int64_t{y} + 1) * sourceHeight / (2 * int64_t{h}));
        const uint8_t* source = indices + size_t(row) * sourceWidth;
        uint8_t* out = rgb + (size_t(y0 + y) * width + x0) * 3;
        for (int x = 0; x < w; ++x) {
            std::memcpy(out + x * 3, colours[source[column[x]]], 3);
        }
    }
}

VideoEncoder::~VideoEncoder() {
    abandon();
}

bool VideoEncoder::open(const std::string& path, int w, int h, std::string& error) {
    // An encode still running from an earlier open is dropped before its pipe and process number
    // are overwritten.
    abandon();
    VideoFormat format;
    if (!videoFormatFor(path, format)) {
        error = "--video " + inQuotes(path) + ": the name must end in .mp4, .webm or .gif";
        return false;
    }
    files::Target target;
    if (!files::resolveOutput(path, target, error) || !files::checkWritable(target, path, error)) {
        error = "--video: " + error;
        return false;
    }
    finalPath = target.path;
    // A device or pipe is written through by ffmpeg itself; anything else
    // goes to a partial file, renamed into place once the encode succeeded.
    const bool through = target.exists && !target.regular;
    if (!through && !files::claimPartialFile(finalPath, target.exists ? (target.mode & 07777) : 0,
                                             path, partial, error)) {
        error = "--video: " + error;
        return false;
    }
    width = w;
    height = h;
    frameCount = 0;
    rgb.assign(size_t(width) * height * 3, 0);

    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", width, height);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%d/%d", VIDEO_RATE_NUM, VIDEO_RATE_DEN);
    // Raw video has no header, so format, size and rate must match exactly what frame writes:
    // three bytes per pixel, width x height pixels. -nostdin stops ffmpeg from reading commands
    // from its standard input, which carries the frames.
    std::vector<std::string> args = {
        "ffmpeg",   "-hide_banner", "-loglevel", "error", "-nostdin",   "-y", "-f", "rawvideo",
        "-pix_fmt", "rgb24",        "-s",        size,    "-framerate", rate, "-i", "pipe:0"};
    for (const std::string& a : encodeArguments(format)) {
        args.push_back(a);
    }
    // ffmpeg reads "NAME:..." as a protocol's address: "file:" says the
    // name is a file's, whatever it holds ("a:b.mp4", "pipe:x.gif").
    args.push_back("file:" + (through ? finalPath : partial.path));
    // These pointers go into the strings of `args`, which must not change or grow until
    // posix_spawnp has returned.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC closes both original pipe ends in ffmpeg, which keeps only the copy made as
    // descriptor 0. If it inherited the write end, it would never see the end of its input.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // ffmpeg starts with no signal blocked and the default handlers.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The spawn below happens while signals are blocked, and a child inherits that mask unless it
    // is given another.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The handler must know ffmpeg before a signal can arrive: it ends ffmpeg
    // and waits for it before removing the partial file, which ffmpeg may
    // create at any time. (A write to an ffmpeg that has ended fails with
    // EPIPE; the handler leaves that SIGPIPE to the write.)
    files::removePartialsOnSignal();
    files::blockCoveredSignals(true);
    const int spawned =
        posix_spawnp(&encoder, "ffmpeg", &actions, &attributes, argv.data(), environ);
    if (spawned == 0) {
        files::setPartialWriter(partial.slot, encoder);
    }
    files::blockCoveredSignals(false);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // The parent's read end is closed by now, so once ffmpeg has gone a write fails instead of
    // waiting on a full pipe.
    if (spawned != 0) {
        ::close(fds[1]);
        // A failed spawn leaves `encoder` unspecified; -1 keeps abandon from signalling a stray
        // process number.
        encoder = -1;
        files::dropPartialFile(partial);
        error = spawned == ENOENT ? "--video needs ffmpeg, which was not found on PATH (on Debian: "
                                    "apt-get install ffmpeg)"
                                  : std::string("cannot start ffmpeg: ") + std::strerror(spawned);
        return false;
    }
    pipeFd = fds[1];
    return true;
}

bool VideoEncoder::frame(const vga::State& state, std::string& error) {
    if (pipeFd < 0) {
        error = "the video is not open";
        return false;
    }
    if (state.mode == MODE_13H) {
        scaleFrame(state.vram, SCREEN_WIDTH, SCREEN_HEIGHT, state.dac, width, height, rgb.data());
    } else {
        // Outside mode 13h the state is drawn as a text screen into palette indices first, so both
        // kinds of frame go through the same scaler and DAC colours.
        textPixels.resize(size_t(vga::TEXT_PIXEL_WIDTH) * vga::TEXT_PIXEL_HEIGHT);
        vga::renderTextScreen(state, textPixels.data());
        scaleFrame(textPixels.data(), vga::TEXT_PIXEL_WIDTH, vga::TEXT_PIXEL_HEIGHT, state.dac,
                   width, height, rgb.data());
    }
    size_t done = 0;
    // A pipe may take only part of a frame, so the rest is offered again. The write blocks while
    // the pipe is full, which holds the recording to ffmpeg's pace.
    while (done < rgb.size()) {
        const ssize_t n = ::write(pipeFd, rgb.data() + done, rgb.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            std::string why;
            // Comes before abandon, which would reap ffmpeg without keeping the exit status needed
            // for the message.
            waitForEncoder(why);
            error = "ffmpeg stopped taking frames (" + why + "); no video written";
            abandon();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ++frameCount;
    return true;
}

bool VideoEncoder::waitForEncoder(std::string& error) {
    // Closing the pipe is what tells ffmpeg that the stream has ended; waiting with it open would
    // block for ever.
    if (pipeFd >= 0) {
        ::close(pipeFd);
        pipeFd = -1;
    }
    if (encoder < 0) {
        error = "ffmpeg is not running";
        return false;
    }
    int status = 0;
    while (::waitpid(encoder, &status, 0) < 0 && errno == EINTR) {
    }
    // Once waited for, the process number can be given to another process, so the signal handler
    // must no longer hold it.
    files::setPartialWriter(partial.slot, 0);
    encoder = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    error = WIFEXITED(status)
                ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                : "ffmpeg ended by signal " + std::to_string(WTERMSIG(status));
    return false;
}

bool VideoEncoder::finish(std::string& error) {
    std::string why;
    if (!waitForEncoder(why)) {
        error = why + "; no video written to " + inQuotes(finalPath);
        abandon();
        return false;
    }
    if (frameCount == 0) {
        error = "no frames recorded; no video written to " + inQuotes(finalPath);
        abandon();
        return false;
    }
    // For a device or pipe, open claimed no partial file, so there is nothing to rename.
    if (partial.fd >= 0 && !files::commitPartialFile(partial, finalPath, error)) {
        abandon();
        return false;
    }
    return true;
}

void VideoEncoder::abandon() {
    if (pipeFd >= 0) {
        ::close(pipeFd);
        pipeFd = -1;
    }
    // The test is > 0 because kill treats 0 and -1 as groups of processes, not as one.
    if (encoder > 0) {
        ::kill(encoder, SIGTERM);
        while (::waitpid(encoder, nullptr, 0) < 0 && errno == EINTR) {
        }
        encoder = -1;
    }
    // Comes last, since a running ffmpeg could still create or write the file. The destructor gets
    // here after a successful finish too.
    files::dropPartialFile(partial);
}

} // namespace headless
