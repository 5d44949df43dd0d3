// A little X11 for the tests: ask a window to close as a window manager's
// close button does; see whether it answers a ping.
#pragma once

#include <string>

namespace testing_support {

// Sends WM_DELETE_WINDOW to the window; false if the display cannot be opened.
bool requestClose(const std::string& display, unsigned long window);
// Sends the window a _NET_WM_PING, as a window manager does to see whether a
// program still answers, and waits up to timeout_s for its answer (the ping
// sent back to the root window). Only where no window manager runs (this
// client then takes the root's redirection for a moment).
bool pingAnswered(const std::string& display, unsigned long window, double timeout_s);

} // namespace testing_support
