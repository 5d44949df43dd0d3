/*
 * Turns the emulated screen into a Win32 window's pixels and the window's messages into input
 * actions. Messages reach handle through the static procedure, which finds the object by the
 * pointer stored in the window; key and close messages wait in a short queue until takeActions.
 * Each present has compose scale the frame into a buffer as large as the client area, and blit
 * draws it; WM_PAINT draws the same buffer again. WM_SIZE only notes the new size, and the next
 * compose fits the buffer to it. open must succeed before the other calls that use the window or
 * its device context.
 */
#include "platform/win32/window.h"

#include <cstring>
#include <vector>

#include "platform/vga/dac.h"
#include "platform/vga/picture_rect.h"
#include "platform/win32/keys.h"
#include "platform/windowed/clock.h"
#include "platform/windowed/pause_mark.h"
#include "platform/windowed/window_icon.h"
#include "platform/windowed/window_place.h"

namespace win32 {

static_assert(MSG_CLOSE == WM_CLOSE && MSG_KEYDOWN == WM_KEYDOWN && MSG_CHAR == WM_CHAR &&
              MSG_SYSKEYDOWN == WM_SYSKEYDOWN && MSG_SYSCHAR == WM_SYSCHAR);
static_assert(KEY_RETURN == VK_RETURN && KEY_PAUSE == VK_PAUSE && KEY_DELETE == VK_DELETE &&
              KEY_F4 == VK_F4 && KEY_F5 == VK_F5 && KEY_F9 == VK_F9 && KEY_F10 == VK_F10 &&
              KEY_F11 == VK_F11 && KEY_F12 == VK_F12);

namespace {

constexpr wchar_t CLASS_NAME[] = L"QexIntroWindow";
constexpr wchar_t TITLE[] = L"QEX intro";
// Used for the frame arithmetic, for creating the window and for leaving fullscreen; these must
// agree, or the client area comes out at another size than asked for.
constexpr DWORD WINDOWED_STYLE = WS_OVERLAPPEDWINDOW;
// Client pixels; the frame is added when WM_GETMINMAXINFO asks.
constexpr int MIN_WIDTH = 320;
constexpr int MIN_HEIGHT = 240;

// Nearest neighbour: the source pixel under the centre of destination pixel d.
int sourceOf(int d, int source, int destination) {
    // Doubling both sides keeps the half pixel in whole numbers. With 320 source pixels on 960, d
    // = 2 gives 5 * 320 / 1920 = 0 and d = 3 gives 7 * 320 / 1920 = 1. The last d still falls
    // below source, so the result is a valid index; destination must not be 0.
    return static_cast<int>((int64_t{2} * d + 1) * source / (int64_t{2} * destination));
}

SIZE windowSizeFor(int clientWidth, int clientHeight, DWORD style) {
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&r, style, FALSE);
    return {r.right - r.left, r.bottom - r.top};
}

// The window's icon from the picture (windowed::windowIcon), as a 32-bit
// icon with its alpha; nullptr if the system refuses it.
HICON makeIcon() {
    const int size = windowed::WINDOW_ICON_SIZE;
    const std::vector<uint8_t> rgba = windowed::windowIcon(size);
    // Windows keeps the bytes of a 32-bit bitmap in the order blue, green, red, alpha, so red and
    // blue change places.
    std::vector<uint8_t> bgra(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = rgba[i + 3];
    }
    HBITMAP colour = CreateBitmap(size, size, 1, 32, bgra.data());
    // One bit a pixel, all 0: the mask hides nothing and the alpha decides. CreateBitmap pads each
    // row to 16 bits, so this byte count is enough only while size is a multiple of 16.
    std::vector<uint8_t> maskBits(static_cast<size_t>(size) * size / 8, 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not an icon was
    // made.
    HICON icon = colour != nullptr && mask != nullptr ? CreateIconIndirect(&info) : nullptr;
    if (colour != nullptr) {
        DeleteObject(colour);
    }
    if (mask != nullptr) {
        DeleteObject(mask);
    }
    return icon;
}

} // namespace

bool Window::open(const windowed::DisplayOptions& options, std::string& error,
                  const windowed::WindowPlace& remembered) {
    integerScaling = options.integerScaling;
    // Real pixels on a scaled display: the picture is scaled here, not by the
    // system's bitmap stretching.
    SetProcessDPIAware();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // An own device context lets open fetch dc once and keep it for every blit. The redraw flags
    // repaint the whole client area on a change of size, not just the newly uncovered strip.
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    HICON icon = makeIcon();
    windowClass.hIcon =
        icon != nullptr ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = CLASS_NAME;
    if (RegisterClassExW(&windowClass) == 0) {
        error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Whole on the work area whatever the scale, with its frame.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // An empty rectangle grows to the frame alone, with left and top negative: a border of 8 and a
    // top of 31 give {-8, -31, 8, 8}. Hence the changed signs below, where thicknesses are wanted.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, WINDOWED_STYLE, FALSE);
    vga::Rect place = windowed::openingWindow(
        options.scale, {work.left, work.top, work.right - work.left, work.bottom - work.top},
        {-frame.left, -frame.top, frame.right, frame.bottom});
    // The remembered place is a client area. With the frame {-8, -31, 8, 8}, one of 960 x 720 at
    // 100, 100 takes up 92, 69 to 1068, 828. The work area is the primary monitor's, so a place on
    // another monitor is not taken up again.
    if (remembered.known && !options.scaleGiven) {
        // Where it was, if that is whole on the work area now, with its frame.
        const RECT was{remembered.x + frame.left, remembered.y + frame.top,
                       remembered.x + remembered.width + frame.right,
                       remembered.y + remembered.height + frame.bottom};
        if (was.left >= work.left && was.top >= work.top && was.right <= work.right &&
            was.bottom <= work.bottom) {
            place = {remembered.x, remembered.y, remembered.width, remembered.height};
        }
    }
    const SIZE size = windowSizeFor(place.w, place.h, WINDOWED_STYLE);
    // The position is that of the outer corner, hence the negative frame offsets. The last
    // argument comes back to procedure in WM_NCCREATE.
    hwnd = CreateWindowExW(0, CLASS_NAME, TITLE, WINDOWED_STYLE, place.x + frame.left,
                           place.y + frame.top, size.cx, size.cy, nullptr, nullptr, instance, this);
    if (hwnd == nullptr) {
        error = "cannot open a window (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    dc = GetDC(hwnd);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIcon));
    ShowWindow(hwnd, SW_SHOW);
    // An explicit choice on the command line beats the remembered state. This comes after the
    // window has its windowed place, which toggleFullscreen saves to return to.
    if (options.fullscreen ||
        (!options.fullscreenGiven && remembered.known && remembered.fullscreen)) {
        toggleFullscreen();
    }
    // Nothing has been composed yet, so this paint draws no picture; it only settles the pending
    // WM_PAINT.
    UpdateWindow(hwnd);
    pump();
    return true;
}

LRESULT CALLBACK Window::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created =
            static_cast<Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // CreateWindowExW sends messages before it returns, and handle passes hwnd on to
        // DefWindowProcW, so hwnd must be set here already.
        created->hwnd = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam); // before WM_NCCREATE
    }
    return self->handle(message, wParam, lParam);
}

// An action of kind None is kept if it marks the start of a press. When MAX_ACTIONS are waiting,
// the new one is dropped and the older ones stay.
void Window::queue(const windowed::InputAction& action) {
    const bool nothing = action.kind == windowed::InputAction::Kind::None && !action.press;
    if (!nothing && actionCount < MAX_ACTIONS) {
        actions[actionCount++] = action;
    }
}

// Messages dealt with here return at once; a break leads to the system's default handling at the
// end.
LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        KeyContext context;
        context.typesCharacter = MapVirtualKeyW(static_cast<UINT>(wParam), MAPVK_VK_TO_CHAR) != 0;
        // The high bit of GetKeyState means held, as of the message being handled and not of this
        // instant.
        context.ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        context.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        queue(mapMessage(message, wParam, static_cast<uint64_t>(lParam), context));
        if (message == WM_SYSKEYDOWN && wParam == VK_F4) {
            break; // Alt+F4: the system sends WM_CLOSE
        }
        // F10 comes as WM_SYSKEYDOWN even without Alt, and the default handling would take it as a
        // call for the menu.
        return 0;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_CLOSE:
        // WM_CLOSE is only queued: the default handling would destroy the window at once, while
        // the show still draws in it.
        queue(mapMessage(message, wParam, static_cast<uint64_t>(lParam)));
        return 0;
    case WM_SYSKEYUP:
        return 0; // Alt alone would open the window menu, which stops the show
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            return 0;
        }
        break;
    case WM_SIZE:
        // A minimised window reports 0 x 0, which makes present skip the drawing.
        clientWidth = LOWORD(lParam);
        clientHeight = HIWORD(lParam);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const SIZE least = windowSizeFor(MIN_WIDTH, MIN_HEIGHT, WINDOWED_STYLE);
        info->ptMinTrackSize.x = least.cx;
        info->ptMinTrackSize.y = least.cy;
        return 0;
    }
    case WM_MOUSEMOVE:
        cursor.moved(windowed::now_ns());
        // A hidden cursor is reconsidered at once instead of at the next present; a visible one is
        // left to present.
        if (cursorHidden) {
            cursor.update(fullscreen, windowed::now_ns(), [this](bool show) { showCursor(show); });
        }
        return 0;
    case WM_SETCURSOR:
        // Windows asks again as the mouse moves, and the default would bring the class's arrow
        // back. Outside the client area the frame keeps its own cursors.
        if (cursorHidden && LOWORD(lParam) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ERASEBKGND:
        return 1; // every pixel is drawn by blit
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint marks the area as painted; without it WM_PAINT would keep coming and pump
        // would not run out of messages.
        BeginPaint(hwnd, &paint);
        blit();
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Returns as soon as no message waits. TranslateMessage posts the WM_CHAR of a key-down, which
// this same loop then picks up.
void Window::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int Window::takeActions(windowed::InputAction* out, int max) {
    const int count = actionCount < max ? actionCount : max;
    for (int i = 0; i < count; ++i) {
        out[i] = actions[i];
    }
    // What did not fit moves to the front for the next call: of 5 waiting with max 3, the last two
    // become entries 0 and 1. The ranges can overlap, hence memmove.
    std::memmove(actions, actions + count, sizeof(actions[0]) * (actionCount - count));
    actionCount -= count;
    return count;
}

void Window::compose(const uint8_t* indices, int width, int height, const vga::State& state) {
    if (pixelsWidth != clientWidth || pixelsHeight != clientHeight) {
        pixelsWidth = clientWidth;
        pixelsHeight = clientHeight;
        // The bars are blackened only here; the loops below write inside the picture rectangle
        // alone.
        pixels.assign(static_cast<size_t>(pixelsWidth) * pixelsHeight, 0); // black bars
        columnSource.clear();
    }
    const vga::Rect r = vga::pictureRect(pixelsWidth, pixelsHeight, integerScaling);
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    // The map has one entry more than the picture has columns, holding the source width it was
    // made for: 961 entries for 320 on 960, the last one 320. A change of either width rebuilds
    // it. An empty map fails the size test first, so back() is not reached.
    if (static_cast<int>(columnSource.size()) != r.w + 1 || columnSource.back() != width) {
        columnSource.resize(static_cast<size_t>(r.w) + 1);
        for (int x = 0; x < r.w; ++x) {
            columnSource[x] = sourceOf(x, width, r.w);
        }
        columnSource[r.w] = width; // which source width the map is for
    }
    // The DAC as 32-bit colours, each 6-bit component expanded to 8 bits.
    const vga::DacColours dac = vga::expandDac(state.dac);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = uint32_t{dac[i][0]} << 16 | uint32_t{dac[i][1]} << 8 | dac[i][2];
    }
    int previousSource = -1;
    for (int y = 0; y < r.h; ++y) {
        uint32_t* row = pixels.data() + static_cast<size_t>(r.y + y) * pixelsWidth + r.x;
        const int sy = sourceOf(y, height, r.h);
        // Rows from the same source row are copied from the one above. With 200 rows on 720, rows
        // 0 to 3 all show source row 0, so three are copies. Starting at -1 makes the first row
        // always drawn.
        if (sy == previousSource) {
            std::memcpy(row, row - pixelsWidth, sizeof(uint32_t) * r.w);
            continue;
        }
        previousSource = sy;
        const uint8_t* source = indices + sy * width;
        for (int x = 0; x < r.w; ++x) {
            row[x] = colours[source[columnSource[x]]];
        }
    }
}

void Window::blit() {
    if (pixels.empty()) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixelsWidth;
    info.bmiHeader.biHeight = -pixelsHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The buffer's own size is used, not the client area's: after a resize the two differ until
    // the next compose.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(pixelsWidth), static_cast<DWORD>(pixelsHeight),
                      0, 0, 0, static_cast<UINT>(pixelsHeight), pixels.data(), &info,
                      DIB_RGB_COLORS);
}

void Window::showCursor(bool show) {
    // The flag makes WM_SETCURSOR keep to the choice; SetCursor applies it without waiting for the
    // mouse to move.
    cursorHidden = !show;
    SetCursor(show ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr);
}

windowed::WindowPlace Window::place() const {
    windowed::WindowPlace now = lastPlace;
    now.fullscreen = fullscreen;
    return now;
}

void Window::present(const vga::State& state) {
    retitle();
    // Fullscreen and minimised positions are no place to come back to, so lastPlace keeps the last
    // windowed one.
    if (!fullscreen && !IsIconic(hwnd)) {
        const RECT client = clientOnScreen();
        lastPlace = {
            true, client.left, client.top, client.right - client.left, client.bottom - client.top,
            false};
    }
    cursor.update(fullscreen, windowed::now_ns(), [this](bool show) { showCursor(show); });
    if (clientWidth <= 0 || clientHeight <= 0) {
        return; // minimised
    }
    const vga::Picture picture = vga::screenPicture(state, textPixels);
    compose(picture.indices, picture.width, picture.height, state);
    // Fullscreen has no title to say that the show is paused.
    if (paused && fullscreen) {
        const windowed::PauseMark mark = windowed::pauseMark(
            vga::pictureRect(pixelsWidth, pixelsHeight, integerScaling), pixelsWidth, pixelsHeight);
        // Drawn over the composed pixels. compose rewrites the whole picture each time, so a mark
        // inside it needs no erasing.
        fill(mark.box, 0x000000);
        for (const vga::Rect& bar : mark.bars) {
            fill(bar, 0xFFFFFF);
        }
    }
    blit();
    // GDI may batch calls; the flush sends the frame out before present returns.
    GdiFlush();
}

void Window::toggleFullscreen() {
    if (!fullscreen) {
        // Saved before the style changes, while the placement is still the windowed one. Windows
        // requires length to be filled in first.
        windowed.length = sizeof windowed;
        GetWindowPlacement(hwnd, &windowed);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
        SetWindowLongPtrW(hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT& m = monitor.rcMonitor;
        SetWindowPos(hwnd, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        // The framed style goes back first, then the saved placement; the last call moves nothing
        // and only makes the system recalculate the frame for the new style.
        SetWindowLongPtrW(hwnd, GWL_STYLE, WINDOWED_STYLE | WS_VISIBLE);
        SetWindowPlacement(hwnd, &windowed);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    fullscreen = !fullscreen;
}

void Window::showPaused(bool isPaused) {
    // Only the title changes at once; the mark in fullscreen appears or goes with the next
    // present.
    paused = isPaused;
    title.paused(isPaused);
    retitle();
}

void Window::showSeek(int percent) {
    title.seeking(percent);
    retitle();
}

void Window::notice(const std::string& text) {
    // The time given starts the notice. present calls retitle too, so the title can change back
    // later without another call here.
    title.notice(text, windowed::now_ns());
    retitle();
}

void Window::retitle() {
    std::string text;
    if (!title.update(windowed::now_ns(), text)) {
        return;
    }
    // The -1 counts the closing zero as well, so "QEX intro" needs 10. A failed conversion gives
    // 0, and the single zero character then makes an empty title.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    SetWindowTextW(hwnd, wide.c_str());
}

void Window::fill(const vga::Rect& r, uint32_t colour) {
    // Clipped to the buffer on all four sides: x = -4 with a width of 10 fills columns 0 to 5.
    for (int y = r.y < 0 ? 0 : r.y; y < r.y + r.h && y < pixelsHeight; ++y) {
        for (int x = r.x < 0 ? 0 : r.x; x < r.x + r.w && x < pixelsWidth; ++x) {
            pixels[static_cast<size_t>(y) * pixelsWidth + x] = colour;
        }
    }
}

RECT Window::clientOnScreen() const {
    // GetClientRect starts at 0, 0, so right and bottom are the size: 960 x 720 with its origin at
    // 100, 100 gives {100, 100, 1060, 820}.
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

} // namespace win32
