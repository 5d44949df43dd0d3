#include "window/pages.h"

#include "resources/font.h"
#include "shell/memory.h"

namespace {
constexpr uint8_t BLANK_PAGE[] = {137, TEXT_COLOUR, 128, ' ', TEXT_END};
} // namespace

constinit const uint8_t* const MessageTable[MESSAGE_COUNT] = {
    BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE,
    BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE,
    BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE,
    BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE,
    BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE, BLANK_PAGE,
};

constinit uint8_t messageIndex = 0;

void resetPages() { messageIndex = 0; }

void renderPage() {
    fillBytes(pageBuffer, 0, PAGE_BUFFER_BYTES);
    const uint8_t* page = MessageTable[messageIndex];
    drawTextLine(page + 1, pageBuffer, page[0]);
    if (++messageIndex == MESSAGE_COUNT) {
        messageIndex = 0;
    }
}
