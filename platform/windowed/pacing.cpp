#include "platform/windowed/pacing.h"

namespace windowed {
namespace {

constexpr int64_t MFPS_NS = 1'000'000'000'000; // nanoseconds x thousandths

} // namespace

bool parseSpeed(const std::string& text, LoopSpeed& speed) {
    if (text == "max") {
        speed.unlimited = true;
        return true;
    }
    uint64_t whole = 0;
    uint64_t thousandths = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
        if (whole > MAX_SPEED_FPS) {
            return false;
        }
    }
    if (i == 0) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        int digits = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            if (digits == 3) {
                return false;
            }
            thousandths = thousandths * 10 + static_cast<uint64_t>(text[i] - '0');
        }
        if (digits == 0) {
            return false;
        }
        for (; digits < 3; ++digits) {
            thousandths *= 10;
        }
    }
    const uint64_t rate = whole * 1000 + thousandths;
    if (i != text.size() || rate < 1000 || rate > MAX_SPEED_FPS * 1000) {
        return false;
    }
    speed.unlimited = false;
    speed.rate_mfps[0] = speed.rate_mfps[1] = rate;
    return true;
}

void Pacing::frame(FrameHost& host, vga::FrameKind kind, uint8_t detailLevel) {
    const int64_t now = host.now_ns();
    if (kind == vga::FrameKind::Retrace && speed.pacedRetraces) {
        // Paced: the show waits for this retrace; sleep to its tick.
        loopRunning = false;
        const int64_t at = grid.retrace(now);
        if (at > now) {
            host.sleepUntil_ns(at);
        }
        host.present();
    } else if (speed.unlimited || kind == vga::FrameKind::Retrace) {
        // Unpaced and unlimited: the window shows one frame per tick.
        if (grid.keyCheck(now)) {
            host.present();
        }
    } else {
        periodFrame(host, detailLevel);
    }
}

void Pacing::periodFrame(FrameHost& host, uint8_t detailLevel) {
    const int64_t now = host.now_ns();
    const uint8_t level = detailLevel == 0 ? 0 : 1;
    const int64_t rate = static_cast<int64_t>(speed.rate_mfps[level]);
    if (!loopRunning || level != loopLevel) {
        // The loop's first unpaced frame, or a new rate: on screen from now.
        loop = Cadence(now, MFPS_NS, rate);
        loopRunning = true;
        loopLevel = level;
    }
    loop.advance();
    const int64_t late = now - loop.now();
    if (late > RESYNC_AFTER_NS && late > 2 * loop.period_ns()) {
        // Far behind (a stall, or a rate this machine cannot keep): go on
        // from now instead of racing to catch up.
        loop.restartAt(now);
        ++loopResyncs;
    }
    // The frame stays on screen until the next one is due: present it at
    // every tick until then, and sleep.
    const int64_t end = loop.now();
    while (grid.nextTick_ns() <= end) {
        const int64_t t = host.now_ns();
        const int64_t at = grid.retrace(t);
        if (at > t) {
            host.sleepUntil_ns(at);
        }
        host.present();
    }
    if (end > host.now_ns()) {
        host.sleepUntil_ns(end);
    }
}

void Pacing::stepped(FrameHost& host) {
    loopRunning = false;
    host.present();
}

void Pacing::hold(FrameHost& host, const PauseControl& pause) {
    while (pause.held()) {
        loopRunning = false; // the loop starts its rate afresh on release
        const int64_t now = host.now_ns();
        const int64_t at = grid.retrace(now);
        if (at > now) {
            host.sleepUntil_ns(at);
        }
        host.present();
    }
}

} // namespace windowed
