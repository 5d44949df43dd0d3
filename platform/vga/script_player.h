// A key script played on the machine: every front end that plays one
// (intro-capture, the windowed show, the web page) types its keys here, in
// the order of their frames, each right after its frame is taken.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/key_script.h"

namespace vga {

class ScriptPlayer {
  public:
    ScriptPlayer() = default;
    // The keys sorted by their frame; keys after the same frame keep the
    // order given (a stable sort).
    explicit ScriptPlayer(std::vector<KeyPress> keys);

    // Hands every key not yet typed whose frame is at most `frame` to
    // type(ascii), in order.
    template <class Type> void typeDue(uint64_t frame, Type&& type) {
        while (next < script.size() && script[next].afterFrame <= frame) {
            type(script[next++].ascii);
        }
    }
    // Every key, in the order they are typed.
    const std::vector<KeyPress>& keys() const { return script; }
    // From the first key again, for another run.
    void rewind() { next = 0; }
    // Every key has been handed over.
    bool done() const { return next == script.size(); }

  private:
    std::vector<KeyPress> script;
    size_t next = 0;
};

} // namespace vga
