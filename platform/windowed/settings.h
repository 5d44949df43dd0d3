// The desktop window's settings between runs: where the window was, its size
// and whether it was in fullscreen, in a small text file of the user's
// config folder ($XDG_CONFIG_HOME/qex-intro/window.conf, else
// ~/.config/qex-intro/window.conf; %APPDATA%\qex-intro\window.conf on
// Windows). Never required: a missing file is no settings, a damaged one is
// ignored with a warning, --no-settings leaves the file alone. Written
// through platform/files like every output, when the show has ended.
#pragma once

#include <string>

namespace windowed {

struct WindowPlace {
    bool known = false;
    int x = 0, y = 0;          // the client area's top-left on the screen
    int width = 0, height = 0; // the client area, out of fullscreen
    bool fullscreen = false;
};

// The file's text, and back; false with why for a damaged text.
std::string formatPlace(const WindowPlace& place);
bool parsePlace(const std::string& text, WindowPlace& place, std::string& why);

// The file, from the environment's variables as getenv gives them (nullptr:
// unset); empty when none of them says where.
std::string settingsPath(const char* xdgConfigHome, const char* home, const char* appData);
// The file for this process's environment.
std::string settingsPath();

// Reads the settings at `path` (nothing if it is missing); a damaged file or
// one that cannot be read: "NAME: PATH: ...: ignored" on standard error.
WindowPlace loadPlace(const std::string& name, const std::string& path);
// Writes them, making the folder if need be; a failure is a warning only.
void savePlace(const std::string& name, const std::string& path, const WindowPlace& place);

} // namespace windowed
