// The windowed core's clock as the page has it: performance.now(), and a
// sleep that gives the browser its turn.
#include <emscripten.h>

#include "platform/web/front_end.h"
#include "platform/windowed/clock.h"

namespace windowed {

int64_t now_ns() {
    return static_cast<int64_t>(emscripten_get_now() * 1e6);
}

void sleepUntil_ns(int64_t deadline_ns) {
    const int64_t left = deadline_ns - now_ns();
    if (left > 0) {
        emscripten_sleep(static_cast<unsigned>((left + 500'000) / 1'000'000));
    }
    web::browserHadItsTurn();
}

} // namespace windowed
