/*
 * Runs the show on a recording machine and turns what it emits into PNG frames, a video, a trace
 * and the hint on standard output. runCapture settles everything that can be refused before the
 * first frame: clashing output names, a folder in use or already holding frames, files that cannot
 * be opened. CaptureRecorder then receives the output during the run, and a write that fails asks
 * the show to stop instead of ending the process. Afterwards the outputs are finished or dropped,
 * and one exit code sums up the faults and the show's own result.
 */
#include "platform/headless/capture.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/files/partial_files_posix.h"
#include "platform/files/quote.h"
#include "platform/files/standard_output.h"
#include "platform/headless/files.h"
#include "platform/headless/video.h"
#include "platform/png/png_frame.h"
#include "resources/font.h"
#include "resources/picture.h"
#include "scroller/scroller.h"

namespace headless {
namespace {

// The recorder borrows the trace stream and the encoder: either may be null, which switches that
// output off, and both must outlive it.
class CaptureRecorder : public vga::Recorder {
  public:
    CaptureRecorder(const CaptureOptions& o, std::FILE* traceStream, VideoEncoder* videoOut)
        : Recorder(o.keys, o.frameLimit), outDir(o.outDir), traceOut(traceStream), video(videoOut) {
    }

    void trace(const char* line) override {
        if (traceOut != nullptr && std::fprintf(traceOut, "%" PRIu64 " %s\n", frames(), line) < 0 &&
            !traceFailed) {
            // A streamed trace (a pipe, a device) that stopped taking lines:
            // the show stops, and the trace's commit reports why.
            traceFailed = true;
            // The error text stays untouched here, so fault() does not show a trace failure; it
            // surfaces only at the commit.
            requestStop();
        }
    }
    void print(const char* bytes, size_t count) override {
        // Flushed at once: an output that fails (a full disk, a closed pipe)
        // stops the run at its first write, also one that would never end.
        errno = 0;
        // errno is cleared first because a stdio failure need not set it; a value left from an
        // earlier call would name the wrong cause. Once a fault is recorded, a later print failure
        // does not overwrite it.
        if ((std::fwrite(bytes, 1, count, stdout) != count || std::fflush(stdout) != 0) &&
            error.empty()) {
            error = std::string("the hint: cannot write to standard output: ") +
                    (errno != 0 ? std::strerror(errno) : "a write failed");
            requestStop();
        }
    }

    const std::string& fault() const { return error; }

  protected:
    // The video takes the frame before the folder does, so a frame the encoder refuses gets no
    // PNG. With --out "out", frame 7 goes to out/frame-000007.png.
    void takeFrame(uint64_t number, const vga::State& s, vga::FrameKind) override {
        if (video != nullptr && !video->frame(s, error)) {
            requestStop();
            return;
        }
        if (outDir.empty()) {
            return;
        }
        if (!png_frame::writeFramePng(outDir + "/" + frameFileName(number), s, error)) {
            requestStop();
        }
    }

  private:
    std::string outDir;
    std::FILE* traceOut;
    VideoEncoder* video;
    // Empty means no fault so far; runCapture reads it through fault() after the run to decide
    // whether the video is kept.
    std::string error;
    bool traceFailed = false;
};

// The program's name as it was started, at the head of every message.
std::string programName = "intro-capture";

void complain(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), message.c_str());
}

// Refuses two outputs that would write the same file, and a trace that
// would land on a frame file of --out. False with a message.
bool checkOutputsApart(const CaptureOptions& options, std::string& error) {
    // The path is a reference into the caller's options, so a Named must not outlive them.
    struct Named {
        const char* option;
        const std::string& path;
        files::Target target;
    };
    Named named[] = {{"--trace", options.traceFile, {}}, {"--video", options.videoFile, {}}};
    for (Named& n : named) {
        std::string unused; // a path that cannot be examined is reported when opened
        if (!n.path.empty() && !files::resolveOutput(n.path, n.target, unused)) {
            // The path as typed stands in for the resolved one, so the comparisons below still
            // have a name to work with.
            n.target.path = n.path;
        }
    }
    if (!options.traceFile.empty() && !options.videoFile.empty() &&
        files::sameOutput(named[0].target, named[1].target)) {
        error = "--trace and --video name the same file " + files::inQuotes(options.traceFile) +
                ": give each output a name of its own";
        return false;
    }
    if (options.outDir.empty()) {
        return true;
    }
    for (const Named& n : named) {
        if (n.path.empty()) {
            continue;
        }
        // Only the last part is tested for the frame pattern: "out/frame-000001.png" gives
        // "frame-000001.png". That name is then resolved inside --out and compared as a target, so
        // a file with a frame's name in another folder is not refused for its name alone.
        const size_t slash = n.target.path.rfind('/');
        const std::string name =
            slash == std::string::npos ? n.target.path : n.target.path.substr(slash + 1);
        files::Target frame;
        std::string unused;
        if (isFrameFileName(name) &&
            files::resolveOutput(options.outDir + "/" + name, frame, unused) &&
            files::sameOutput(n.target, frame)) {
            error = std::string(n.option) + " " + files::inQuotes(n.path) +
                    " would be a frame file of --out " + files::inQuotes(options.outDir) +
                    ": give it a name of its own";
            return false;
        }
    }
    return true;
}

// Holds --out for this run alone (a lock on the folder itself: nothing among
// the frames) and refuses a folder that already holds frames (a shorter run
// would leave an earlier run's frames beside its own). The lock is held while
// `held` lives. False with a message and the exit code.
struct HeldFolder {
    // -1 means nothing is held. Copying is deleted because two owners would close the same
    // descriptor.
    int fd = -1;
    HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool holdFramesFolder(const std::string& folder, HeldFolder& held, std::string& error, int& code) {
    bool busy = false;
    // The descriptor goes straight into `held`, so a refusal further down still releases the
    // folder when the caller's object ends.
    held.fd = files::lockFolder(folder, busy, error);
    if (held.fd < 0) {
        // A folder in use is answered with 2, since another name cures it; any other lock failure
        // is a file fault, 1.
        code = busy ? CAPTURE_USAGE : CAPTURE_FILE_FAULT;
        error = busy ? "--out " + files::inQuotes(folder) +
                           " is being written by another run now: wait for it to end or name "
                           "another folder"
                     : "--out: " + error;
        return false;
    }
    // Looked for only once the lock is held: checked earlier, another run could add frames between
    // the look and the lock.
    const std::string stale = firstFrameFileIn(folder);
    if (!stale.empty()) {
        code = CAPTURE_USAGE;
        error = "--out " + files::inQuotes(folder) + " already holds frames (" + stale +
                "): remove them or name another folder";
        return false;
    }
    return true;
}

} // namespace

std::string frameFileName(uint64_t number) {
    char name[40];
    // Six digits is a minimum width: 1 gives frame-000001.png, 1000000 gives frame-1000000.png.
    // Even a 20-digit number needs 31 bytes with its terminating 0, so 40 are enough.
    std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", number);
    return name;
}

bool exportResources(const std::string& folder, std::string& error) {
    if (!prepareFolder(folder, error)) {
        return false;
    }
    // The chain stops at the first failure, and files written before it stay in the folder.
    return writeWholeFile(folder + "/font.bin", FontResource, FONT_RESOURCE_BYTES, error) &&
           writeWholeFile(folder + "/picture.bin", PictureResource, pictureResourceBytes, error) &&
           writeWholeFile(folder + "/scroll.txt", scrollText, scrollTextLength + 1u, error);
}

int runCapture(const CaptureOptions& options) {
    programName = options.name;
    // Installed ahead of any output, so a signal during the export or the run finds the handler in
    // place.
    files::removePartialsOnSignal();
    std::string error;
    if (!options.exportDir.empty()) {
        if (!exportResources(options.exportDir, error)) {
            complain(error);
            return CAPTURE_FILE_FAULT;
        }
        std::fprintf(stderr, "%s: resources written to %s\n", programName.c_str(),
                     files::inQuotes(options.exportDir).c_str());
        return CAPTURE_OK;
    }
    if (!checkOutputsApart(options, error)) {
        complain(error);
        return CAPTURE_USAGE;
    }
    // The folder has to exist before it can be locked.
    if (!options.outDir.empty() && !prepareFolder(options.outDir, error)) {
        complain("--out: " + error);
        return CAPTURE_FILE_FAULT;
    }
    // Declared before the trace, the encoder and the recorder, so it is destroyed after them and
    // the folder stays locked until they are gone.
    HeldFolder heldOut;
    if (!options.outDir.empty()) {
        int code = CAPTURE_OK;
        if (!holdFramesFolder(options.outDir, heldOut, error, code)) {
            complain(error);
            return code;
        }
        // Safe to do only under the lock: without it, these could be the partial files of a run
        // still writing.
        removeStaleFramePartials(options.outDir);
    }
    OutputFile traceFile;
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

    int status = CAPTURE_OK;
    // Standard output is flushed only if the recorder met no fault, so a failed hint is not
    // reported twice.
    if (!recorder.fault().empty()) {
        complain(recorder.fault());
        status = CAPTURE_FILE_FAULT;
    } else if (!files::flushStandardOutput(error)) {
        complain("the hint: " + error);
        status = CAPTURE_FILE_FAULT;
    }
    // The video is finished only after a run without a fault so far; otherwise it is abandoned,
    // and a message is added only if finishing itself failed, as an earlier fault has already been
    // told.
    if (!options.videoFile.empty()) {
        if (status == CAPTURE_OK && video.finish(error)) {
            std::fprintf(stderr, "%s: video written to %s (%" PRIu64 " frames, %dx%d)\n",
                         programName.c_str(), files::inQuotes(options.videoFile).c_str(),
                         video.frames(), options.videoWidth, options.videoHeight);
        } else {
            if (status == CAPTURE_OK) {
                complain("--video: " + error);
            }
            video.abandon();
            status = CAPTURE_FILE_FAULT;
        }
    }
    // Committed whatever the status, so a failed video or hint does not cost the trace. A failure
    // here changes the exit code but leaves a finished video in place.
    if (!options.traceFile.empty() && !traceFile.commit(error)) {
        complain("--trace: " + error);
        status = CAPTURE_FILE_FAULT;
    }
    // For information only: dropped keys do not change the exit code.
    if (recorder.droppedKeys() != 0) {
        std::fprintf(stderr, "%s: %" PRIu64 " keys dropped: typed into a full key queue\n",
                     programName.c_str(), recorder.droppedKeys());
    }
    if (status == CAPTURE_OK) {
        if (code == vga::EXIT_STOPPED) {
            std::fprintf(stderr, "%s: %" PRIu64 " frames recorded; stopped by --frames\n",
                         programName.c_str(), recorder.frames());
        } else {
            std::fprintf(stderr, "%s: %" PRIu64 " frames recorded; the show ended with code %d\n",
                         programName.c_str(), recorder.frames(), code);
            // A show that ended by itself passes its own code on as the tool's, while one stopped
            // at the frame limit counts as success.
            status = code;
        }
    }
    return status;
}

} // namespace headless
