// The show as a video file: the recorded frames, nearest-neighbour scaled into
// a 4:3 picture, piped as raw RGB to ffmpeg (Debian's ffmpeg; no encoder of
// our own) at the retrace rate, 70.086 frames per second. ffmpeg writes a
// partial file beside the final one, which is renamed into place only when
// the encode has succeeded: a failed or interrupted encode leaves nothing
// under the given name (the rules of platform/files/output_file_posix.h: a device
// or pipe is written through, a link followed; on a signal ffmpeg is ended
// and waited for before its partial file is removed).
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/files/output_file_posix.h"
#include "platform/vga/machine.h"

namespace headless {

// 25.175 MHz / (800 x 449) = 125875 / 1796 frames per second, exactly.
constexpr int VIDEO_RATE_NUM = 125875;
constexpr int VIDEO_RATE_DEN = 1796;

enum class VideoFormat { Mp4, Webm, Gif };

// The format a file name asks for by its ending (.mp4, .webm, .gif, any
// case); false for any other name.
bool videoFormatFor(const std::string& path, VideoFormat& format);

// "WxH" (an "x", "X" or "×" between): both even, 64-8192. False with a
// message otherwise.
bool parseVideoSize(const std::string& text, int& width, int& height, std::string& error);

// Paints a frame (320 x 200, or the 720 x 400 text screen, as DAC indices)
// into an RGB picture of width x height: the largest 4:3 rectangle that
// fits, centred on black, each output pixel the source pixel under its
// centre.
void scaleFrame(const uint8_t* indices, int sourceWidth, int sourceHeight, const uint8_t dac[768],
                int width, int height, uint8_t* rgb);

class VideoEncoder {
  public:
    VideoEncoder() = default;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    ~VideoEncoder(); // an unfinished encode is abandoned

    // Starts ffmpeg writing `path`. On a fault (a name of no known format,
    // no ffmpeg) returns false with a message saying what to do.
    bool open(const std::string& path, int width, int height, std::string& error);
    // One recorded frame. False with a message when ffmpeg has stopped.
    bool frame(const vga::State& state, std::string& error);
    // Ends the stream, waits for ffmpeg and puts the file in place.
    bool finish(std::string& error);
    // Stops ffmpeg and removes what it wrote.
    void abandon();

    uint64_t frames() const { return frameCount; }

  private:
    bool waitForEncoder(std::string& error);

    std::string finalPath;
    files::PartialFile partial; // ffmpeg writes it by name; it holds the lock
    int width = 0;
    int height = 0;
    pid_t encoder = -1;
    int pipeFd = -1;
    uint64_t frameCount = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> textPixels;
};

} // namespace headless
