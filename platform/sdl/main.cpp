// intro: the show in a window on the desktop.
#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/files/program_name.h"
#include "platform/files/program_start_posix.h"
#include "platform/files/standard_output.h"
#include "platform/intro/intro_load.h"
#include "platform/sdl/front_end.h"
#include "platform/windowed/desktop_show.h"
#include "platform/windowed/options.h"
#include "platform/windowed/settings.h"

namespace {

// SIGHUP (the terminal closed) is taken as SIGTERM, which SDL turns into a
// close request, as it does SIGINT: the show fades out and the record is
// written. (kill() may be called in a handler; SDL's own handler sets a flag
// its event loop reads.)
extern "C" void hangUpAsTerminate(int) {
    ::kill(::getpid(), SIGTERM);
}

void closeOnHangUp() {
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        return; // started under nohup: it stays ignored
    }
    struct sigaction action {};
    action.sa_handler = hangUpAsTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    files::startProgram();
    // Messages name the program as it was started (qex-intro when installed).
    const std::string name = files::programName(argc > 0 ? argv[0] : nullptr);
    windowed::Options options;
    if (const int code =
            windowed::readCommandLine(argc, argv, options, INTRO_VERSION, intro_load::loadIntro);
        code >= 0) {
        return code;
    }
    std::string error;
    // A closed pipe on standard output is a write error reported at the end,
    // not a death by SIGPIPE in the middle of the show.
    std::signal(SIGPIPE, SIG_IGN);
    closeOnHangUp();
    // The record's file is checked first, so that a run is never played for
    // nothing; it is written when the show has ended. (SDL turns SIGINT and
    // SIGTERM into close requests: the show ends and the file is written.)
    if (!windowed::recordWritable(name, options)) {
        return 1;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "%s: cannot start SDL: %s\n", name.c_str(), SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        // Where the window was last time, and whether in fullscreen.
        const std::string settings = options.noSettings ? "" : windowed::settingsPath();
        const windowed::WindowPlace remembered = windowed::loadPlace(name, settings);
        sdl::Display display;
        bool noDisplay = false;
        if (!display.open(options.display, error, noDisplay, remembered)) {
            std::fputs(sdl::openFailure(argv[0], error, noDisplay).c_str(), stderr);
            code = noDisplay ? 3 : 1;
        } else {
            sdl::FrontEnd window(display, options);
            code = windowed::runRecorded(window, name, options);
            windowed::savePlace(name, settings, display.place());
        }
    }
    SDL_Quit();
    // The hint went to standard output: a run whose hint was lost (a full
    // disk, a closed pipe) is not reported as a success.
    if (!files::flushStandardOutput(error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        code = code == 0 ? 1 : code;
    }
    return code;
}
