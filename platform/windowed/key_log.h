// Every key the show received, with the frame after which it was typed, as
// the key script that replays the run (intro-capture --keys @FILE).
#pragma once

#include <string>
#include <vector>

#include "platform/vga/key_script.h"

namespace windowed {

class KeyLog {
  public:
    void add(uint64_t afterFrame, uint8_t ascii) { keys.push_back({afterFrame, ascii}); }
    const std::vector<vga::KeyPress>& entries() const { return keys; }
    size_t size() const { return keys.size(); }
    const vga::KeyPress& operator[](size_t i) const { return keys[i]; }
    // Keeps the first `count` keys and forgets the rest.
    void truncate(size_t count) {
        if (count < keys.size()) {
            keys.resize(count);
        }
    }
    // One "R:K" a line, K the decimal ASCII code, in the order typed: the
    // key script of a file (vga::parseKeyScriptText).
    std::string script() const;

  private:
    std::vector<vga::KeyPress> keys;
};

} // namespace windowed
