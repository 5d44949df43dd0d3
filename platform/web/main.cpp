// intro.html: the show in a browser. main() reads the page's address, waits
// for Start on the start card (unless the address starts it at once; with
// at=N the card comes once the show stands on frame N), runs
// the show and, once it has ended, waits for "play again" to run it anew from
// power-on. The page (page.js) calls the web_* functions below.
#include <emscripten.h>
#include <string>
#include <vector>

#include "platform/vga/intro_file.h"
#include "platform/web/address.h"
#include "platform/web/front_end.h"
#include "platform/web/keys.h"
#include "platform/web/page.h"

extern "C" {
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, int modifiers);
EMSCRIPTEN_KEEPALIVE void web_type(int code);
EMSCRIPTEN_KEEPALIVE const char* web_moment();
}

namespace {

web::PageFrontEnd* frontEnd = nullptr;

} // namespace

// A key press (modifiers: bit 0 Ctrl, bit 1 Shift): types its code into the
// show, or holds or steps it (with Shift, the steps are 70 frames), and
// returns what keyCode made of it.
int web_key(const char* key, int modifiers) {
    const int code = web::keyCode(key, (modifiers & 1) != 0);
    const int frames = (modifiers & 2) != 0 ? windowed::InputAction::SECOND_FRAMES
                                            : windowed::InputAction::STEP_FRAMES;
    if (frontEnd != nullptr && code == web::PAUSE_KEY) {
        frontEnd->input(windowed::InputAction::of(windowed::InputAction::Kind::Pause));
    } else if (frontEnd != nullptr && code == web::STEP_KEY) {
        frontEnd->input(windowed::InputAction::step(frames));
    } else if (frontEnd != nullptr && code == web::STEP_BACK_KEY) {
        frontEnd->input(windowed::InputAction::step(-frames));
    } else if (code != web::NO_KEY) {
        web_type(code);
    }
    return code;
}

void web_type(int code) {
    if (frontEnd != nullptr && code >= 0 && code <= 255) {
        frontEnd->input(windowed::InputAction::key(static_cast<uint8_t>(code)));
    }
}

// While paused, the query of the address that opens the page on this frame
// with the keys that led here ("keys=...&at=N"); "" while the show runs.
const char* web_moment() {
    static std::string query;
    query = frontEnd != nullptr ? frontEnd->moment() : std::string{};
    return query.c_str();
}

int main() {
    std::string query(static_cast<size_t>(pageQueryLength()) + 1, '\0');
    pageQuery(query.data(), static_cast<int>(query.size()));
    query.pop_back();
    web::PageOptions options;
    web::AddressFault fault;
    if (!web::parseAddress(query, options, fault)) {
        pageRefuse(fault.message.c_str(), static_cast<double>(fault.start),
                   static_cast<double>(fault.length));
        return 0;
    }
    // An intro of its own: checked whole before the show, refused if damaged
    // (the address without it is the one offered: its intro= part, if any).
    if (const int bytes = pageIntroLength(); bytes > 0) {
        std::vector<uint8_t> intro(static_cast<size_t>(bytes));
        pageIntro(intro.data());
        std::string error;
        if (!vga::loadIntroBytes(intro.data(), intro.size(), "the intro", error)) {
            size_t start = query.find("intro=");
            while (start != std::string::npos && start != 0 && query[start - 1] != '&') {
                start = query.find("intro=", start + 1);
            }
            const size_t end = start == std::string::npos ? start : query.find('&', start);
            const std::string sentence =
                "The page's intro: " + error.substr(error.find(": ") + 2) + ".";
            pageRefuse(
                sentence.c_str(), start == std::string::npos ? 0.0 : static_cast<double>(start),
                start == std::string::npos
                    ? 0.0
                    : static_cast<double>((end == std::string::npos ? query.size() : end) - start));
            return 0;
        }
    }
    static web::PageFrontEnd show(options);
    frontEnd = &show;
    // The start card first, unless the address asks for the show at once:
    // Start is what typing INTRO at the PC's prompt is. With at=, the show
    // opens paused on its frame, and the card ("Play from here") comes up
    // over it (PageFrontEnd::seekArrived).
    if (options.startAtOnce) {
        pageBegin();
    } else if (options.at == 0) {
        pageWaitForStart("Start");
    }
    for (;;) {
        const int code = show.play();
        pageEnded(code, static_cast<double>(show.frames()));
        pageWaitForPlayAgain();
    }
}
