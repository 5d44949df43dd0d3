// A little X11 for the tests: ask a window to close as a window manager's
// close button does.
#pragma once

#include <string>

namespace testing_support {

// Sends WM_DELETE_WINDOW to the window; false if the display cannot be opened.
bool requestClose(const std::string& display, unsigned long window);

} // namespace testing_support
