// intro-capture: the show on the software VGA machine, headless and
// deterministic, recording its frames (see capture.h and options.h).
#include <algorithm>
#include <cstdio>

#include "platform/files/output_file_posix.h"
#include "platform/files/program_name.h"
#include "platform/files/program_start_posix.h"
#include "platform/files/standard_output.h"
#include "platform/headless/capture.h"
#include "platform/headless/pass.h"
#include "platform/intro/intro_load.h"

int main(int argc, char** argv) {
    files::startProgram();
    headless::CaptureOptions options;
    std::string error;
    // The name it was started under: qex-intro-capture once installed.
    const std::string name = files::programName(argc > 0 ? argv[0] : nullptr, "intro-capture");
    if (!headless::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", name.c_str(), error.c_str(), name.c_str());
        return headless::CAPTURE_USAGE;
    }
    if (options.help || options.version) {
        if (options.help) {
            std::fputs(headless::usageText(name).c_str(), stdout);
        } else {
            std::printf("%s %s\n", name.c_str(), INTRO_VERSION);
        }
        if (!files::flushStandardOutput(error)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            return headless::CAPTURE_FILE_FAULT;
        }
        return headless::CAPTURE_OK;
    }
    if (!options.introFile.empty()) {
        // Checked whole before the show; then the pass follows its data.
        if (!intro_load::loadIntro(options.introFile, error)) {
            // A folder's faults, one a line, each under the program's name.
            for (size_t at = 0; at <= error.size();) {
                const size_t end = std::min(error.find('\n', at), error.size());
                std::fprintf(stderr, "%s: %s\n", name.c_str(), error.substr(at, end - at).c_str());
                at = end + 1;
            }
            return headless::CAPTURE_USAGE;
        }
        if (options.pass) {
            options.keys[options.passKey] = {headless::wholePass().keyAfterFrame,
                                             headless::PASS_KEY};
        }
    }
    if (!headless::checkEnding(options, error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return headless::CAPTURE_USAGE;
    }
    options.name = name;
    return headless::runCapture(options);
}
