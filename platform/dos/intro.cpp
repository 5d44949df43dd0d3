// The DOS program's intro: the packed block appended to INTRO.COM, which the
// start has moved to dosIntroBlock above 64 KB (startup.S, dos.ld). It is
// checked whole before the show; the engine reads its resources through the
// pointers set here, its font unpacked into dosFontResource.
#include "platform/dos/intro.h"

#include "resources/font.h"
#include "resources/intro_block.h"
#include "resources/messages.h"
#include "resources/picture.h"
#include "resources/scroll_text.h"
#include "shared/services.h"

extern "C" {
extern uint8_t dosIntroBlock[];
extern uint8_t dosFontResource[];
extern uint8_t dosIntroRoom[]; // its address is the room's size in bytes
}

constinit const uint8_t* FontResource = nullptr;
constinit const uint8_t* PictureResource = nullptr;
constinit uint32_t pictureResourceBytes = 0;
constinit const uint8_t* scrollText = nullptr;
constinit uint16_t scrollTextLength = 0;
constinit const uint8_t* MessageTable[MESSAGE_COUNT] = {};

namespace {

// The intro's view, in .bss, not on the program's small stack.
constinit IntroView view = {};

// "INTRO.COM: " and the fault's text, ended for DOS's print call.
constinit char refusal[128] = {};

void refuse(const char* text) {
    const char* head = "INTRO.COM: ";
    uint16_t n = 0;
    for (const char* p = head; *p != 0; ++p) {
        refusal[n++] = *p;
    }
    for (const char* p = text; *p != 0 && n < sizeof refusal - 4; ++p) {
        refusal[n++] = *p;
    }
    refusal[n++] = '.';
    refusal[n++] = '\r';
    refusal[n++] = '\n';
    refusal[n] = '$';
    printText(refusal);
    exitProgram(1);
}

} // namespace

void loadIntro() {
    const uint32_t room = reinterpret_cast<uint32_t>(dosIntroRoom);
    const BlockFault fault = checkIntroBlock(dosIntroBlock, room, room, view);
    if (fault != BlockFault::None) {
        refuse(blockFaultText(fault));
    }
    useIntro(view, dosFontResource);
}
