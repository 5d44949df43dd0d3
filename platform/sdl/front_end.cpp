#include "platform/sdl/front_end.h"

#include "platform/png/png_frame.h"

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

bool FrontEnd::writeShot(const std::string& path, const vga::State& state, std::string& error) {
    // Never waiting on a FIFO or a device: the window goes on at once.
    return png_frame::writeFramePng(path, state, error, files::NotRegular::Refused);
}

} // namespace sdl
