// The software VGA machine's work memory: static arrays of the process, the
// glyph store as large as the engine it is built for needs
// (shared/memory.h).
#include "shared/memory.h"

namespace {
alignas(4) uint8_t virtualScreenArea[VIRTUAL_SCREEN_BYTES];
alignas(4) uint8_t savedBackgroundArea[SAVED_BACKGROUND_BYTES];
alignas(4) uint8_t pageBufferArea[PAGE_BUFFER_BYTES];
alignas(4) uint8_t pageBufferNextArea[PAGE_BUFFER_BYTES];
alignas(4) uint8_t windowStripArea[WINDOW_STRIP_BYTES];
alignas(4) uint8_t pageMasksArea[PAGE_MASKS_BYTES];
alignas(4) uint8_t glyphStoreArea[GLYPH_STORE_BYTES];
alignas(4) uint8_t reflectionTintArea[REFLECTION_TINT_BYTES];
} // namespace

constinit uint8_t* virtualScreen = virtualScreenArea;
constinit uint8_t* savedBackground = savedBackgroundArea;
constinit uint8_t* pageBuffer = pageBufferArea;
constinit uint8_t* pageBufferNext = pageBufferNextArea;
constinit uint8_t* windowStrip = windowStripArea;
constinit uint8_t* pageMasks = pageMasksArea;
constinit uint8_t* glyphStore = glyphStoreArea;
constinit uint8_t* reflectionTint = reflectionTintArea;
