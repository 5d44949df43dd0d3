#include "platform/headless/capture.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "platform/headless/files.h"
#include "platform/headless/png_frame.h"
#include "platform/headless/video.h"
#include "platform/vga/textscreen.h"
#include "resources/font.h"
#include "resources/picture.h"
#include "scroller/scroller.h"
#include "shell/types.h"

namespace headless {
namespace {

class CaptureRecorder : public Recorder {
  public:
    CaptureRecorder(const CaptureOptions& o, std::FILE* traceStream, VideoEncoder* videoOut)
        : Recorder(o.keys, o.frameLimit), outDir(o.outDir), traceOut(traceStream), video(videoOut) {
        if (!outDir.empty()) {
            textPixels =
                std::make_unique<uint8_t[]>(vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT);
        }
    }

    void trace(const char* line) override {
        if (traceOut != nullptr) {
            std::fprintf(traceOut, "%" PRIu64 " %s\n", frames(), line);
        }
    }
    void print(const char* bytes, size_t count) override { std::fwrite(bytes, 1, count, stdout); }

    const std::string& fault() const { return error; }

  protected:
    void takeFrame(uint64_t number, const vga::State& s, vga::FrameKind) override {
        if (video != nullptr && !video->frame(s, error)) {
            requestStop();
            return;
        }
        if (outDir.empty()) {
            return;
        }
        const std::string path = outDir + "/" + frameFileName(number);
        if (!writeFramePng(path, s, textPixels.get(), error)) {
            requestStop();
        }
    }

  private:
    std::string outDir;
    std::FILE* traceOut;
    VideoEncoder* video;
    std::unique_ptr<uint8_t[]> textPixels;
    std::string error;
};

void complain(const std::string& message) {
    std::fprintf(stderr, "intro-capture: %s\n", message.c_str());
}

} // namespace

std::string frameFileName(uint64_t number) {
    char name[40];
    std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", number);
    return name;
}

bool exportResources(const std::string& folder, std::string& error) {
    if (!prepareFolder(folder, error)) {
        return false;
    }
    return writeWholeFile(folder + "/font.bin", FontResource, FONT_RESOURCE_BYTES, error) &&
           writeWholeFile(folder + "/picture.bin", PictureResource, PictureResourceBytes, error) &&
           writeWholeFile(folder + "/scroll.txt", scrollText, scrollTextLength + 1u, error);
}

int runCapture(const CaptureOptions& options) {
    removeTemporaryFilesOnSignal();
    std::string error;
    if (!options.exportDir.empty()) {
        if (!exportResources(options.exportDir, error)) {
            complain(error);
            return CAPTURE_FILE_FAULT;
        }
        std::fprintf(stderr, "intro-capture: resources written to %s\n", options.exportDir.c_str());
        return CAPTURE_OK;
    }
    if (!options.outDir.empty() && !prepareFolder(options.outDir, error)) {
        complain("--out: " + error);
        return CAPTURE_FILE_FAULT;
    }
    AtomicFile traceFile;
    if (!options.traceFile.empty() && !traceFile.open(options.traceFile, error)) {
        complain("--trace: " + error);
        return CAPTURE_FILE_FAULT;
    }

    VideoEncoder video;
    if (!options.videoFile.empty() &&
        !video.open(options.videoFile, options.videoWidth, options.videoHeight, error)) {
        complain(error);
        return CAPTURE_FILE_FAULT;
    }

    CaptureRecorder recorder(options, traceFile.stream(),
                             options.videoFile.empty() ? nullptr : &video);
    const int code = recorder.run();
    std::fflush(stdout);

    int status = CAPTURE_OK;
    if (!recorder.fault().empty()) {
        complain(recorder.fault());
        status = CAPTURE_FILE_FAULT;
    }
    if (!options.videoFile.empty()) {
        if (status == CAPTURE_OK && video.finish(error)) {
            std::fprintf(stderr, "intro-capture: video written to %s (%" PRIu64 " frames, %dx%d)\n",
                         options.videoFile.c_str(), video.frames(), options.videoWidth,
                         options.videoHeight);
        } else {
            if (status == CAPTURE_OK) {
                complain("--video: " + error);
            }
            video.abandon();
            status = CAPTURE_FILE_FAULT;
        }
    }
    if (!options.traceFile.empty() && !traceFile.commit(error)) {
        complain("--trace: " + error);
        status = CAPTURE_FILE_FAULT;
    }
    if (recorder.droppedKeys() != 0) {
        std::fprintf(stderr,
                     "intro-capture: %" PRIu64 " keys dropped: typed into a full key queue\n",
                     recorder.droppedKeys());
    }
    if (status == CAPTURE_OK) {
        if (code == vga::EXIT_STOPPED) {
            std::fprintf(stderr,
                         "intro-capture: %" PRIu64 " frames recorded; stopped by --frames\n",
                         recorder.frames());
        } else {
            std::fprintf(
                stderr, "intro-capture: %" PRIu64 " frames recorded; the show ended with code %d\n",
                recorder.frames(), code);
            status = code;
        }
    }
    return status;
}

} // namespace headless
