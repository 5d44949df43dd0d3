// The software VGA machine's work memory: static arrays of the process, the
// glyph store as large as the engine it is built for needs
// (shared/memory.h).
#include "shared/memory.h"

#include "platform/vga/work_memory.h"

namespace {
// Each area starts on a 4-byte boundary. Being static, they are zero at program start and keep
// their contents from one run to the next unless something clears them.
alignas(4) uint8_t virtualScreenArea[VIRTUAL_SCREEN_BYTES];
alignas(4) uint8_t savedBackgroundArea[SAVED_BACKGROUND_BYTES];
alignas(4) uint8_t pageBufferArea[PAGE_BUFFER_BYTES];
alignas(4) uint8_t pageBufferNextArea[PAGE_BUFFER_BYTES];
alignas(4) uint8_t windowStripArea[WINDOW_STRIP_BYTES];
alignas(4) uint8_t pageMasksArea[PAGE_MASKS_BYTES];
alignas(4) uint8_t glyphStoreArea[GLYPH_STORE_BYTES];
alignas(4) uint8_t reflectionTintArea[REFLECTION_TINT_BYTES];
} // namespace

// constinit makes these compile-time initialised, so they are already valid when constructors of
// other static objects run.
constinit uint8_t* virtualScreen = virtualScreenArea;
constinit uint8_t* savedBackground = savedBackgroundArea;
constinit uint8_t* pageBuffer = pageBufferArea;
constinit uint8_t* pageBufferNext = pageBufferNextArea;
constinit uint8_t* windowStrip = windowStripArea;
constinit uint8_t* pageMasks = pageMasksArea;
constinit uint8_t* glyphStore = glyphStoreArea;
constinit uint8_t* reflectionTint = reflectionTintArea;

namespace vga {
// The glyph store is left out: the show makes it before its first frame and
// only reads it after (the checkpoint test holds it to that).
constinit const StateBlock workMemoryState[] = {
    STATE_BLOCK(virtualScreenArea),  STATE_BLOCK(savedBackgroundArea),
    STATE_BLOCK(pageBufferArea),     STATE_BLOCK(pageBufferNextArea),
    STATE_BLOCK(windowStripArea),    STATE_BLOCK(pageMasksArea),
    STATE_BLOCK(reflectionTintArea), STATE_BLOCK(virtualScreen),
    STATE_BLOCK(savedBackground),    STATE_BLOCK(pageBuffer),
    STATE_BLOCK(pageBufferNext),     STATE_BLOCK(windowStrip),
    STATE_BLOCK(pageMasks),          STATE_BLOCK(glyphStore),
    STATE_BLOCK(reflectionTint),     STATE_BLOCKS_END};
} // namespace vga
