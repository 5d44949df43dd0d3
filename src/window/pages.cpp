#include "window/pages.h"

#include "resources/font.h"
#include "shared/memory.h"

namespace {
// The start values, here and in resetPages: entry 0 next, nothing drawn ahead.
constexpr uint8_t MESSAGE_AT_START = 0;
constexpr const uint8_t* NOTHING_PREPARED = nullptr;
} // namespace

constinit uint8_t messageIndex = MESSAGE_AT_START;

namespace {
// Glyphs drawn ahead per call of preparePage: a page of up to 21 glyphs is
// ready within 11 frames.
constexpr uint8_t PREPARE_GLYPHS = 2;

// The entry being drawn into pageBufferNext; preparedText is its next code,
// or nullptr when none is under way.
const uint8_t* preparedText = NOTHING_PREPARED;
uint8_t preparedEntry = 0;
uint16_t preparedPosition = 0;
// A colour code has been read: the glyphs from there on do not depend on the
// colour in force when the page is shown.
bool preparedColourSet = false;
uint8_t preparedColour = 0;

void startPrepared() {
    const uint8_t* page = MessageTable[messageIndex];
    fillBytes(pageBufferNext, 0, PAGE_BUFFER_BYTES);
    preparedText = page + MESSAGE_TEXT;
    preparedEntry = messageIndex;
    preparedPosition = page[MESSAGE_X];
    preparedColourSet = false;
}
} // namespace

void resetPages() {
    messageIndex = MESSAGE_AT_START;
    preparedText = NOTHING_PREPARED;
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

void preparePage() {
    if (preparedText == NOTHING_PREPARED || preparedEntry != messageIndex) {
        startPrepared();
    }
    const uint8_t colourInForce = colourOffset;
    uint8_t glyphs = 0;
    for (;;) {
        const uint8_t code = *preparedText;
        if (code == TEXT_END) {
            break;
        }
        if (code == TEXT_COLOUR) {
            preparedColourSet = true;
            preparedColour = preparedText[1];
            preparedText += 2;
            continue;
        }
        // Before the first colour code a glyph takes the colour in force
        // when the page is shown: it waits for showPreparedPage.
        if (!preparedColourSet || glyphs == PREPARE_GLYPHS) {
            break;
        }
        const uint8_t glyph = static_cast<uint8_t>(code - 32);
        if (glyph < glyphCount) {
            colourOffset = preparedColour;
            drawGlyph(glyph, pageBufferNext, preparedPosition);
            preparedPosition = static_cast<uint16_t>(preparedPosition + glyphWidth);
            ++glyphs;
        }
        ++preparedText;
    }
    colourOffset = colourInForce;
}

void showPreparedPage() {
    if (preparedText == NOTHING_PREPARED || preparedEntry != messageIndex) {
        startPrepared();
    }
    if (preparedColourSet) {
        colourOffset = preparedColour;
    }
    drawTextLine(preparedText, pageBufferNext, preparedPosition);
    preparedText = nullptr;
    uint8_t* const shown = pageBufferNext;
    pageBufferNext = pageBuffer;
    pageBuffer = shown;
    ++messageIndex;
    if (messageIndex == MESSAGE_COUNT) {
        messageIndex = 0;
    }
}
