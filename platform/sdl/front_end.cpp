#include "platform/sdl/front_end.h"

#include "platform/files/outputs.h"
#include "platform/png/png_frame.h"
#include "platform/windowed/screenshot.h"

namespace sdl {

void FrontEnd::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_MOUSEMOTION) {
            screen.mouseMoved();
        }
        route(mapEvent(event));
    }
}

void FrontEnd::screenshot(const vga::State& state, uint64_t frameNumber) {
    screen.notice(windowed::takeScreenshot(
        options.shots, frameNumber, shotsFolderReady, files::prepareFolder,
        [&state](const std::string& path, std::string& error) {
            // Never waiting on a FIFO or a device:
            // the window goes on at once.
            return png_frame::writeFramePng(path, state, error, files::NotRegular::Refused);
        }));
}

} // namespace sdl
