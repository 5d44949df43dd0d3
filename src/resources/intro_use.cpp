// The engine's resources pointed at a checked packed intro (intro_block.h).
#include "resources/font.h"
#include "resources/intro_block.h"
#include "resources/messages.h"
#include "resources/picture.h"
#include "resources/scroll_text.h"

// The picture, text and pages stay in the block, so it and fontRoom must outlive their use. Call
// loadFontMetrics afterwards: the glyph metrics are not refreshed here.
void useIntro(const IntroView& view, uint8_t* fontRoom) {
    unpackFont(view.font, fontRoom);
    FontResource = fontRoom;
    PictureResource = view.picture;
    pictureResourceBytes = view.pictureBytes;
    scrollText = view.scrollText;
    scrollTextLength = view.scrollLength;
    for (uint8_t e = 0; e < MESSAGE_COUNT; ++e) {
        MessageTable[e] = view.messages[e];
    }
}
