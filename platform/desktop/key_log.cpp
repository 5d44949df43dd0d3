/*
 * Joins the logged keys into one text, with a comma after each entry except the last, which gets
 * only its newline.
 */
#include "platform/desktop/key_log.h"

namespace desktop {

std::string KeyLog::script() const {
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i) {
        text += std::to_string(keys[i].afterFrame) + ":" + std::to_string(keys[i].ascii);
        text += i + 1 < keys.size() ? ",\n" : "\n";
    }
    return text;
}

} // namespace desktop
