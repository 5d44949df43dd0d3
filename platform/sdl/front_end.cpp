#include "platform/sdl/front_end.h"

#include <cerrno>
#include <ctime>

#include "platform/files/outputs.h"
#include "platform/png/png_frame.h"
#include "platform/windowed/screenshot.h"

namespace windowed {

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

void sleepUntil_ns(int64_t deadline_ns) {
    // An absolute deadline: an interrupted or late-woken sleep does not add up.
    timespec t{};
    t.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000);
    t.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

} // namespace windowed

namespace sdl {

void FrontEnd::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        route(mapEvent(event));
    }
}

void FrontEnd::screenshot(const vga::State& state, uint64_t frameNumber) {
    windowed::takeScreenshot(options.shots, frameNumber, shotsFolderReady, files::prepareFolder,
                             [&state](const std::string& path, std::string& error) {
                                 // Never waiting on a FIFO or a device:
                                 // the window goes on at once.
                                 return png_frame::writeFramePng(path, state, error,
                                                                 files::NotRegular::Refused);
                             });
}

} // namespace sdl
