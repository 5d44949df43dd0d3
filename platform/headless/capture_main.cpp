// intro-capture: the show on the software VGA machine, headless and
// deterministic, recording its frames (see capture.h and options.h).
#include <cstdio>

#include "platform/files/output_file.h"
#include "platform/headless/capture.h"

int main(int argc, char** argv) {
    headless::CaptureOptions options;
    std::string error;
    if (!headless::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "intro-capture: %s (see intro-capture --help)\n", error.c_str());
        return headless::CAPTURE_USAGE;
    }
    if (options.help || options.version) {
        if (options.help) {
            std::fputs(headless::usageText().c_str(), stdout);
        } else {
            std::printf("intro-capture %s\n", INTRO_VERSION);
        }
        if (!files::flushStandardOutput(error)) {
            std::fprintf(stderr, "intro-capture: %s\n", error.c_str());
            return headless::CAPTURE_FILE_FAULT;
        }
        return headless::CAPTURE_OK;
    }
    if (!headless::checkEnding(options, error)) {
        std::fprintf(stderr, "intro-capture: %s\n", error.c_str());
        return headless::CAPTURE_USAGE;
    }
    return headless::runCapture(options);
}
