#include "platform/sdl/display.h"

#include <SDL_syswm.h>
#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "platform/files/program_name.h"
#include "platform/vga/picture_rect.h"
#include "platform/windowed/clock.h"
#include "platform/windowed/pause_mark.h"
#include "platform/windowed/window_icon.h"
#include "platform/windowed/window_place.h"
#include "shared/types.h"

namespace sdl {
namespace {

constexpr const char* TITLE = windowed::WindowTitle::NAME;
// Room for what a window manager adds around a window: a title bar, edges.
constexpr windowed::Border FRAME_ALLOWANCE{4, 32, 4, 4};

// SDL's stand-ins that show nothing: a person would see no window at all.
bool invisibleDriver(const char* name) {
    return name != nullptr && (std::strcmp(name, "offscreen") == 0 ||
                               std::strcmp(name, "dummy") == 0 || std::strcmp(name, "evdev") == 0);
}

// Whether the renderer is SDL's OpenGL one on a software rasterizer of Mesa
// (llvmpipe, softpipe, swrast), which draws through the X server.
bool softwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01; // GL_RENDERER
    const auto* name =
        getString != nullptr ? reinterpret_cast<const char*>(getString(GL_RENDERER_NAME)) : nullptr;
    return name != nullptr &&
           (std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
            std::strstr(name, "swrast") != nullptr ||
            std::strstr(name, "Software Rasterizer") != nullptr);
}

} // namespace

Display::~Display() {
    if (text != nullptr) {
        SDL_DestroyTexture(text);
    }
    if (graphics != nullptr) {
        SDL_DestroyTexture(graphics);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (sdlWindow != nullptr) {
        SDL_DestroyWindow(sdlWindow);
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Display::open(const windowed::DisplayOptions& options, std::string& error, bool& noDisplay,
                   const windowed::WindowPlace& remembered) {
    noDisplay = false;
    integerScaling = options.integerScaling;
    // 70 Hz is paced by the retrace grid; vsync would tie the show to the
    // display's own rate.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        noDisplay = true;
        return false;
    }
    videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (invisibleDriver(driver) && (asked == nullptr || std::strstr(asked, driver) == nullptr)) {
        // SDL falls back to these by itself when there is no display.
        error =
            std::string("SDL found no display and fell back to its '") + driver + "' video driver";
        noDisplay = true;
        return false;
    }

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen ||
        (!options.fullscreenGiven && remembered.known && remembered.fullscreen)) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Whole on the display whatever the scale: the frame a window manager
    // puts around it is not known before it is mapped, so room is left for
    // a title bar and edges.
    SDL_Rect usable{0, 0, 320 * options.scale, 240 * options.scale};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_GetDisplayBounds(0, &usable);
    }
    vga::Rect place = windowed::openingWindow(
        options.scale, {usable.x, usable.y, usable.w, usable.h}, FRAME_ALLOWANCE);
    if (remembered.known && !options.scaleGiven) {
        // Where it was, if that is whole on one of the displays now.
        const SDL_Rect was{remembered.x, remembered.y, remembered.width, remembered.height};
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds{};
            SDL_Rect both{};
            if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&was, &bounds, &both) &&
                both.w == was.w && both.h == was.h) {
                place = {was.x, was.y, was.w, was.h};
                break;
            }
        }
    }
    sdlWindow = SDL_CreateWindow(TITLE, place.x, place.y, place.w, place.h, flags);
    if (sdlWindow == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    std::vector<uint8_t> icon = windowed::windowIcon();
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon.data(), windowed::WINDOW_ICON_SIZE, windowed::WINDOW_ICON_SIZE, 32,
            windowed::WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(sdlWindow, surface);
        SDL_FreeSurface(surface);
    }
    SDL_SetWindowMinimumSize(sdlWindow, 320, 240);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdlWindow), &bounds) == 0) {
        SDL_SetWindowMaximumSize(sdlWindow, bounds.w, bounds.h);
    }
    renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (renderer != nullptr && softwareGl(renderer)) {
        // Mesa's software GL on X sizes each frame by what the server says
        // the window's size is when drawing starts, and copies it with one
        // XPutImage: another client (a window manager, xdotool) may resize
        // the window at any moment, also after the look withinDisplay takes,
        // and at 32767 x 32767 that copy aborts inside libxcb. SDL's own
        // software renderer draws into a surface of the size SDL last heard
        // of, which changes only when events are pumped (in withinDisplay,
        // before its look): nothing is drawn at a size not looked at. It
        // costs what Mesa's software GL costs.
        SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // X's own framebuffer
        renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    graphics = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 320, 200);
    text = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             vga::TEXT_PIXEL_WIDTH, vga::TEXT_PIXEL_HEIGHT);
    if (graphics == nullptr || text == nullptr) {
        error = std::string("cannot create the screen textures: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(graphics, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(text, SDL_ScaleModeNearest);
    SDL_StartTextInput();
    // A black window until the show's first frame.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return true;
}

void Display::upload(SDL_Texture* texture, const uint8_t* indices, int width, int height,
                     const vga::State& state) {
    // The DAC as 32-bit colours.
    const vga::DacColours dac = vga::expandDac(state.dac);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | uint32_t{dac[i][0]} << 16 | uint32_t{dac[i][1]} << 8 | dac[i][2];
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* source = indices + y * width;
        for (int x = 0; x < width; ++x) {
            row[x] = colours[source[x]];
        }
    }
    SDL_UnlockTexture(texture);
}

windowed::WindowPlace Display::place() const {
    windowed::WindowPlace now = lastPlace;
    now.fullscreen = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    return now;
}

void Display::mouseMoved() {
    cursor.moved(windowed::now_ns());
}

void Display::present(const vga::State& state) {
    retitle();
    if ((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) == 0) {
        lastPlace.known = true;
        SDL_GetWindowPosition(sdlWindow, &lastPlace.x, &lastPlace.y);
        SDL_GetWindowSize(sdlWindow, &lastPlace.width, &lastPlace.height);
    }
    cursor.update((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0, windowed::now_ns(),
                  [](bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); });
    if (withinDisplay()) {
        draw(state);
        SDL_RenderPresent(renderer);
    }
}

void Display::draw(const vga::State& state) {
    SDL_Texture* texture = graphics;
    if (state.mode == MODE_13H) {
        upload(graphics, state.vram, 320, 200, state);
    } else {
        vga::renderTextScreen(state, textPixels);
        upload(text, textPixels, vga::TEXT_PIXEL_WIDTH, vga::TEXT_PIXEL_HEIGHT, state);
        texture = text;
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    // Without a window manager a fullscreen window keeps its size while SDL
    // takes it for the display's: the picture goes where the window really
    // is (its top-left part of the output), as the server has it.
    if (serverWidth > 0 && serverWidth < width) {
        width = serverWidth;
    }
    if (serverHeight > 0 && serverHeight < height) {
        height = serverHeight;
    }
    const vga::Rect r = vga::pictureRect(width, height, integerScaling);
    const SDL_Rect target{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    // Fullscreen has no title to say that the show is paused.
    if (paused && (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0) {
        const windowed::PauseMark mark = windowed::pauseMark(r, width, height);
        const SDL_Rect box{mark.box.x, mark.box.y, mark.box.w, mark.box.h};
        SDL_RenderFillRect(renderer, &box);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        for (const vga::Rect& b : mark.bars) {
            const SDL_Rect bar{b.x, b.y, b.w, b.h};
            SDL_RenderFillRect(renderer, &bar);
        }
    }
}

void Display::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(sdlWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Display::showPaused(bool isPaused) {
    paused = isPaused;
    title.paused(isPaused);
    retitle();
}

void Display::showSeek(int percent) {
    title.seeking(percent);
    retitle();
}

void Display::notice(const std::string& text) {
    title.notice(text, windowed::now_ns());
    retitle();
}

void Display::retitle() {
    std::string text;
    if (title.update(windowed::now_ns(), text)) {
        SDL_SetWindowTitle(sdlWindow, text.c_str());
    }
}

bool Display::withinDisplay() {
    // The drawing surface is the whole window: one larger than the display
    // (which a window manager would not allow, but a program can ask for)
    // costs memory and time for nothing, and at 32767 x 32767 the X library
    // aborts. Such a window is brought back to the display's size and not
    // drawn into until it is. Both sizes are looked at: SDL's (what its
    // software renderer draws at, after the events are pumped) and, on X, the
    // server's (a resize that SDL has yet to hear of is what a GL renderer
    // would see).
    SDL_PumpEvents();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    serverWidth = 0;
    serverHeight = 0;
#if INTRO_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int w = 0;
        unsigned int h = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h,
                         &border, &depth) != 0) {
            serverWidth = static_cast<int>(w);
            serverHeight = static_cast<int>(h);
            width = std::max(width, serverWidth);
            height = std::max(height, serverHeight);
        }
    }
#endif
    SDL_Rect bounds{};
    const int index = SDL_GetWindowDisplayIndex(sdlWindow);
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0 ||
        (width <= bounds.w && height <= bounds.h)) {
        return true;
    }
    SDL_SetWindowSize(sdlWindow, width < bounds.w ? width : bounds.w,
                      height < bounds.h ? height : bounds.h);
    return false;
}

std::string openFailure(const char* argv0, const std::string& error, bool noDisplay) {
    const std::string self = argv0 != nullptr ? argv0 : "";
    const std::string name = files::programName(argv0);
    std::string text = name + ": " + error + ".\n";
    if (!noDisplay) {
        return text;
    }
    const size_t slash = self.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : self.substr(0, slash + 1);
    // The build tree's platform/headless/, beside this program's platform/sdl/.
    std::string parent = folder + "../";
    if (!folder.empty()) {
        const std::string path = folder.substr(0, folder.size() - 1);
        const size_t up = path.rfind('/');
        const std::string last = up == std::string::npos ? path : path.substr(up + 1);
        if (!last.empty() && last != "." && last != "..") {
            parent = up == std::string::npos ? "" : path.substr(0, up + 1);
        }
    }
    // Installed: NAME-capture beside it (on PATH when it was found there).
    std::string capture = name + "-capture";
    const std::string built = parent + "headless/intro-capture";
    const bool buildTree =
        ::access((folder + capture).c_str(), X_OK) != 0 && ::access(built.c_str(), X_OK) == 0;
    if (buildTree) {
        capture = built;
    } else if (!folder.empty() && ::access((folder + capture).c_str(), X_OK) == 0) {
        capture = folder + capture;
    }
    text += name +
            " needs a graphical display (X11 or Wayland), and none could be opened.\n"
            "To see the show without one, record it headless, for example one whole\n"
            "pass as a video:\n"
            "  " +
            capture + " --pass --video show.mp4\n" + "(" + capture +
            " --help lists frames, key scripts and more)";
    if (buildTree) {
        text += ",\nor run ./scripts/run.sh in the source folder, which does that by itself when\n"
                "there is no display";
    }
    return text + ".\n";
}

} // namespace sdl
