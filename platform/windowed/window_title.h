// The title of a windowed front end's window: the show's name, and what the
// window has to say besides (paused, a seek's progress, a screenshot's file
// name for a few seconds). Each front end sets it when update() says it has
// changed: at its presents, and at once when a seek's progress moves (no
// frame is presented then). In fullscreen the title is not seen: there the
// pause mark says the show is held.
#pragma once

#include <cstdint>
#include <string>

namespace windowed {

class WindowTitle {
  public:
    static constexpr const char* NAME = "QEX intro";
    // How long a notice (a screenshot written) stays in the title.
    static constexpr int64_t NOTICE_NS = 3'000'000'000;

    void paused(bool isPaused) { held = isPaused; }
    // How far a seek has gone, 0-100; -1: no seek.
    void seeking(int percent) { seek = percent; }
    void notice(const std::string& text, int64_t now_ns);

    // The title at now_ns; true (with it in `title`) when it differs from
    // the one given last.
    bool update(int64_t now_ns, std::string& title);
    std::string text(int64_t now_ns) const;

  private:
    bool held = false;
    int seek = -1;
    std::string noticeText;
    int64_t noticeEnd_ns = 0;
    std::string given;
};

} // namespace windowed
