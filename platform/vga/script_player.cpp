/*
 * Sorts the keys by frame once, so that typeDue can stop at the first key not yet due.
 */
#include "platform/vga/script_player.h"

#include <algorithm>
#include <utility>

namespace vga {

ScriptPlayer::ScriptPlayer(std::vector<KeyPress> keys) : script(std::move(keys)) {
    std::stable_sort(script.begin(), script.end(), [](const KeyPress& a, const KeyPress& b) {
        return a.afterFrame < b.afterFrame;
    });
}

} // namespace vga
