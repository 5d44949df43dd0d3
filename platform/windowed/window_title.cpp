/*
 * Composes the title from the current state on each call and reports it only when it differs from
 * the last one given.
 */
#include "platform/windowed/window_title.h"

namespace windowed {

void WindowTitle::notice(const std::string& text, int64_t now_ns) {
    noticeText = text;
    noticeEnd_ns = now_ns + NOTICE_NS;
}

std::string WindowTitle::text(int64_t now_ns) const {
    std::string title = NAME;
    if (seek >= 0) {
        title += " (seeking... " + std::to_string(seek) + " %)";
    } else if (held) {
        title += " (paused)";
    }
    // An expired notice is not cleared, only left out, so the title changes back at the next
    // update().
    if (!noticeText.empty() && now_ns < noticeEnd_ns) {
        title += " - " + noticeText;
    }
    return title;
}

bool WindowTitle::update(int64_t now_ns, std::string& title) {
    std::string now = text(now_ns);
    if (now == given) {
        return false;
    }
    given = now;
    title = std::move(now);
    return true;
}

} // namespace windowed
