/*
 * Turns the log into key script text; an empty log gives an empty text.
 */
#include "platform/windowed/key_log.h"

namespace windowed {

std::string KeyLog::script() const {
    std::string text;
    for (const vga::KeyPress& key : keys) {
        text += std::to_string(key.afterFrame) + ":" + std::to_string(key.ascii) + "\n";
    }
    return text;
}

} // namespace windowed
