#include "window/pages.h"

#include "resources/font.h"
#include "shared/memory.h"

constinit uint8_t messageIndex = 0;

void resetPages() {
    messageIndex = 0;
}

void renderPage() {
    const uint8_t* page = MessageTable[messageIndex];
    fillBytes(pageBuffer, 0, PAGE_BUFFER_BYTES);
    drawTextLine(page + MESSAGE_TEXT, pageBuffer, page[MESSAGE_X]);
    ++messageIndex;
    if (messageIndex == MESSAGE_COUNT) {
        messageIndex = 0;
    }
}
