// intro-capture with a pause point, for the tests of runs side by side: with
// INTRO_PAUSE_AT=open (a partial file's name chosen, before it is created)
// or =commit (the partial file written, before it is renamed), the first
// time the run reaches that point it creates INTRO_PAUSE_FOLDER/paused and
// waits until INTRO_PAUSE_FOLDER/resume exists. A signal finds the run
// there exactly as it would find it in that moment of a real run. Without
// INTRO_PAUSE_AT it is intro-capture.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/pause_points.h"
#include "platform/files/program_start_posix.h"
#include "platform/headless/capture.h"
#include "platform/headless/options.h"

namespace {

const char* pauseAt = nullptr;
std::string pauseFolder;
bool paused = false;

void holdStill(files::PausePoint point) {
    const bool wanted =
        (point == files::PausePoint::BeforePartialOpen && std::strcmp(pauseAt, "open") == 0) ||
        (point == files::PausePoint::BeforePartialCommit && std::strcmp(pauseAt, "commit") == 0);
    if (!wanted || paused) {
        return;
    }
    paused = true;
    const int fd = ::open((pauseFolder + "/paused").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
    const std::string resume = pauseFolder + "/resume";
    struct stat st {};
    while (::stat(resume.c_str(), &st) != 0) {
        const timespec tick = {0, 1000000};
        ::nanosleep(&tick, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    files::startProgram();
    pauseAt = std::getenv("INTRO_PAUSE_AT");
    const char* folder = std::getenv("INTRO_PAUSE_FOLDER");
    if (pauseAt != nullptr && folder != nullptr) {
        pauseFolder = folder;
        files::pauseHook = holdStill;
    }
    headless::CaptureOptions options;
    std::string error;
    if (!headless::parseOptions(argc, argv, options, error) ||
        !headless::checkEnding(options, error)) {
        std::fprintf(stderr, "intro-capture-paused: %s\n", error.c_str());
        return headless::CAPTURE_USAGE;
    }
    options.name = "intro-capture-paused";
    return headless::runCapture(options);
}
