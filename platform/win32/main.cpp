// intro.exe: the show in a window on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/desktop/options.h"
#include "platform/desktop/stats.h"
#include "platform/win32/front_end.h"
#include "platform/win32/window.h"
#ifdef INTRO_WIN32_SCRIPT
#include <cstring>
#include <vector>

#include "platform/win32/script.h"
#endif

namespace {

bool validHandle(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// A windowed program has no console of its own. Started from a console, it
// writes there (the hint, --help, --version, errors); redirected output goes
// where it was sent; started from Explorer, nowhere.
void joinConsole() {
    if (validHandle(STD_OUTPUT_HANDLE) && validHandle(STD_ERROR_HANDLE)) {
        return;
    }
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

double cpuSeconds() {
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>(uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

#ifdef INTRO_WIN32_SCRIPT
// The test build's own options, taken out before the common ones are read:
// --keys SCRIPT and --freeze R.
bool takeScriptOptions(std::vector<char*>& args, std::vector<vga::KeyPress>& keys, uint64_t& freeze,
                       std::string& error) {
    for (size_t i = 1; i < args.size();) {
        const bool isKeys = std::strcmp(args[i], "--keys") == 0;
        const bool isFreeze = std::strcmp(args[i], "--freeze") == 0;
        if (!isKeys && !isFreeze) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = std::string(args[i]) + " needs a value";
            return false;
        }
        const std::string value = args[i + 1];
        if (isKeys && !vga::readKeysArgument(value, keys, error)) {
            error = "--keys: " + error;
            return false;
        }
        if (isFreeze && (!vga::parseDecimal(value, UINT64_MAX, freeze) || freeze == 0)) {
            error = "--freeze needs a frame number from 1, not '" + value + "'";
            return false;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    return true;
}
#endif

} // namespace

int main(int argc, char** argv) {
    joinConsole();
    // The show's text carries its own CR LF line ends, byte for byte as DOS
    // prints it.
    _setmode(_fileno(stdout), _O_BINARY);
#ifdef INTRO_WIN32_SCRIPT
    std::vector<char*> args(argv, argv + argc);
    std::vector<vga::KeyPress> script;
    uint64_t freeze = 0;
    std::string scriptError;
    if (!takeScriptOptions(args, script, freeze, scriptError)) {
        std::fprintf(stderr, "intro: %s\n", scriptError.c_str());
        return 2;
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
#endif
    desktop::Options options;
    if (const int code = desktop::readCommandLine(argc, argv, options, INTRO_VERSION); code >= 0) {
        return code;
    }
    win32::Window window;
    std::string error;
    if (!window.open(options.display, error)) {
        std::fprintf(stderr, "intro: %s.\n", error.c_str());
        return 1;
    }
    win32::FrontEnd frontEnd(window, options.stats);
    const int64_t start = desktop::now_ns();
    const double cpuStart = cpuSeconds();
#ifdef INTRO_WIN32_SCRIPT
    win32::ScriptedShow scripted(frontEnd, window, script, freeze);
    const int code = scripted.runShow();
#else
    const int code = frontEnd.run();
#endif
    if (options.stats) {
        desktop::printStats(frontEnd.stats(), static_cast<double>(desktop::now_ns() - start) / 1e9,
                            cpuSeconds() - cpuStart);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // The system takes the window down with the process (DestroyWindow would
    // only add a wait under Wine).
    return code;
}
