// intro.exe: the show in a window on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/program_name.h"
#include "platform/files/quote.h"
#include "platform/vga/intro_file.h"
#include "platform/win32/front_end.h"
#include "platform/win32/window.h"
#include "platform/windowed/desktop_show.h"
#include "platform/windowed/options.h"
#include "platform/windowed/settings.h"

namespace {

bool validHandle(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// A windowed program has no console of its own. Started from a console, it
// joins it: it writes there (the hint, --help, --version, errors) what is not
// redirected (redirected output goes where it was sent), and the console's
// Ctrl+C and Ctrl+Break reach it; started from Explorer, nowhere.
void joinConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!validHandle(STD_OUTPUT_HANDLE)) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!validHandle(STD_ERROR_HANDLE)) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

// A standard stream with nowhere to go writes to NUL instead, as the Linux
// programs write to /dev/null: what would go there is dropped, and the run is
// not reported as failed for it. Nowhere is no handle (started from Explorer)
// or a file that cannot be written at all, not even nothing (started with it
// closed under Wine, whose loader has taken the free descriptor for the
// current folder).
void dropWhatHasNowhereToGo() {
    const auto usable = [](std::FILE* stream) {
        const int fd = _fileno(stream);
        const intptr_t value = fd >= 0 ? _get_osfhandle(fd) : -1;
        if (value == -1 || value == -2 || value == 0) {
            return false;
        }
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        DWORD written = 0;
        return GetFileType(handle) != FILE_TYPE_DISK ||
               WriteFile(handle, "", 0, &written, nullptr) != 0;
    };
    if (!usable(stdout)) {
        std::freopen("NUL", "w", stdout);
    }
    if (!usable(stderr)) {
        std::freopen("NUL", "w", stderr);
    }
}

// Ctrl+C and Ctrl+Break in the console the program was started from: a close
// request, as the Linux window takes SIGINT (the show fades out; a second one
// ends it at once). Called on a thread of its own, hence the posted message.
HWND closingWindow = nullptr;
BOOL WINAPI closeOnCtrlC(DWORD event) {
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && closingWindow != nullptr) {
        PostMessageW(closingWindow, WM_CLOSE, 0, 0);
        return TRUE;
    }
    return FALSE;
}

#ifdef INTRO_WIN32_FREEZE
// The test build's own option, taken out before the common ones are read:
// --freeze R, the frame to stand still at.
bool takeFreeze(std::vector<char*>& args, uint64_t& freeze, std::string& error) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (std::strcmp(args[i], "--freeze") != 0) {
            continue;
        }
        const std::string value = i + 1 < args.size() ? args[i + 1] : "";
        if (!vga::parseDecimal(value, UINT64_MAX, freeze) || freeze == 0) {
            error = "--freeze needs a frame number from 1, not " + files::inQuotes(value);
            return false;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return true;
    }
    return true;
}
#endif

} // namespace

int main(int argc, char** argv) {
    joinConsole();
    dropWhatHasNowhereToGo();
    // Messages name the program as it was started (intro.exe: "intro").
    const std::string name = files::programName(argc > 0 ? argv[0] : nullptr);
    // The show's text carries its own CR LF line ends, byte for byte as DOS
    // prints it.
    if (_fileno(stdout) >= 0) { // no descriptor when there is no output at all
        _setmode(_fileno(stdout), _O_BINARY);
    }
    std::vector<char*> args(argv, argv + argc);
    uint64_t freeze = 0;
#ifdef INTRO_WIN32_FREEZE
    std::string freezeError;
    if (!takeFreeze(args, freeze, freezeError)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), freezeError.c_str());
        return 2;
    }
#endif
    windowed::Options options;
    if (const int code = windowed::readCommandLine(static_cast<int>(args.size()), args.data(),
                                                   options, INTRO_VERSION);
        code >= 0) {
        return code;
    }
    std::string error;
    // A made intro.exe carries its intro appended to the program (intro-make);
    // --intro names another.
    if (options.intro.empty()) {
        char self[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
        bool found = false;
        if (length > 0 && length < sizeof self && !vga::loadAppendedIntro(self, found, error)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
    }
    if (!windowed::recordWritable(name, options)) {
        return 1;
    }
    // Where the window was last time, and whether in fullscreen.
    const std::string settings = options.noSettings ? "" : windowed::settingsPath();
    const windowed::WindowPlace remembered = windowed::loadPlace(name, settings);
    win32::Window window;
    if (!window.open(options.display, error, remembered)) {
        std::fprintf(stderr, "%s: %s.\n", name.c_str(), error.c_str());
        return 1;
    }
    closingWindow = window.handle();
    // Ctrl+C taken, also when the process was started with it ignored (a
    // new process group, Wine's start from a terminal), then handled.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(closeOnCtrlC, TRUE);
    win32::FrontEnd show(window, options, freeze);
    int code = windowed::runRecorded(show, name, options);
    windowed::savePlace(name, settings, window.place());
    // The hint went to standard output: a run whose hint was lost (a full
    // disk, a closed pipe) is not reported as a success.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", name.c_str(),
                     errno != 0 ? std::strerror(errno) : "a write failed");
        code = code == 0 ? 1 : code;
    }
    std::fflush(stderr);
    // The system takes the window down with the process (DestroyWindow would
    // only add a wait under Wine).
    return code;
}
