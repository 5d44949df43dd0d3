// Every key the show received, with the frame after which it was typed, as
// the key script that replays the run (intro-capture --keys @FILE).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct LoggedKey {
    uint64_t afterFrame; // the machine's frames so far, from 1
    uint8_t ascii;
};

class KeyLog {
  public:
    void add(uint64_t afterFrame, uint8_t ascii) { keys.push_back({afterFrame, ascii}); }
    const std::vector<LoggedKey>& entries() const { return keys; }
    // One "R:K" a line, K the decimal ASCII code, in the order typed.
    std::string script() const;

  private:
    std::vector<LoggedKey> keys;
};

} // namespace desktop
