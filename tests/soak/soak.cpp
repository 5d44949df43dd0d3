#include "soak/soak.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "palette/cycle.h"
#include "palette/fader.h"
#include "resources/font.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/memory.h"
#include "shell/show.h"
#include "soak/prediction.h"
#include "window/pages.h"
#include "window/transitions.h"

namespace soak {
namespace {

constexpr uint32_t W = 320;
constexpr uint8_t KEY_ESCAPE = 27;

// The command set of the loop; any other code ends the show.
constexpr uint8_t COMMAND_KEYS[] = {' ', '\r', '+', '-', '1', '2', '3', '4'};
// Codes that end the show, the neighbours of the commands among them.
constexpr uint8_t ENDING_KEYS[] = {KEY_ESCAPE, 0,   '=', 'q', 'Q', 'x', 127, 8,  9,
                                   12,         14,  31,  33,  42,  44,  46,  48, 53,
                                   '\n',       255, 'a', 'z', '@', '[', ']', 200};

// Level-1 loop frames in which the arithmetic prediction is checked every frame.
constexpr uint64_t PREDICTED_EVERY_FRAME = 20000;
constexpr uint16_t DEPTH_MIN = 246;
constexpr uint16_t DEPTH_MAX = 327;
constexpr uint8_t SPEED_MAX = 14;
constexpr uint8_t LEVEL_AT_START = 3;
constexpr uint16_t RECORD_STEPS_OFFSET = 0;
constexpr uint16_t RECORD_SWITCH_OFFSET = 1;
constexpr uint16_t RECORD_MAPS_OFFSET = 2;

// The scroller's ink: virtualScreen rows 49-68, bytes 15680-21775.
constexpr uint32_t INK_FIRST = 15680;
constexpr uint32_t INK_LAST = 21775;

constexpr uint32_t WINDOW_FIRST_ROW = 64;
constexpr uint32_t WINDOW_BYTES = 19 * W;
constexpr uint32_t PICTURE_FIRST_ROW = 40;
constexpr uint32_t PICTURE_LAST_ROW = 144;
constexpr uint32_t PICTURE_FIRST_COLUMN = 35;
constexpr uint32_t PICTURE_LAST_COLUMN = 284;
constexpr uint32_t BAND_FIRST_ROW = 165;
constexpr uint32_t BAND_FIRST_COLUMN = 20;
constexpr uint32_t BAND_COLUMNS = 280;

bool allZero(const uint8_t* p, size_t n) {
    uint64_t acc = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        acc |= v;
    }
    for (; i < n; ++i) {
        acc |= p[i];
    }
    return acc == 0;
}

// First non-zero byte at or after `from` in [from, to), or `to`.
size_t firstNonZero(const uint8_t* p, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (p[i] != 0) {
            return i;
        }
    }
    return to;
}

enum class Phase { TextFade, FadeIn, Loop, ExitFade };

const char* phaseName(Phase p) {
    switch (p) {
    case Phase::TextFade:
        return "text fade";
    case Phase::FadeIn:
        return "fade-in";
    case Phase::Loop:
        return "loop";
    case Phase::ExitFade:
        return "exit fade";
    }
    return "?";
}

const uint8_t* loadedRecord() {
    return TransitionTable[transitionIndex % TRANSITION_COUNT];
}

// Static buffers: the listener allocates nothing while the show runs.
uint8_t pictureSnapshot[320 * 200];
uint8_t backgroundSnapshot[WINDOW_BYTES];
uint8_t previousPage[PAGE_BUFFER_BYTES];
uint8_t lastWindow[WINDOW_BYTES];
uint8_t expectedWindow[WINDOW_BYTES];

class Soak : public vga::Listener {
  public:
    explicit Soak(const RunConfig& c) : config(c), random{c.seed} {}

    RunResult run();
    void frame(const vga::State& state, vga::FrameKind kind) override;

  private:
    void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void checkState(vga::FrameKind kind);
    void checkWave();
    void checkScroll();
    void checkWindowState();
    void checkPalettes(const vga::State& s);
    void checkScreen(const vga::State& s);
    void checkBand(const vga::State& s);
    void checkWindowRows(const vga::State& s);
    void checkPrediction(const char* when, uint64_t windowFrames);
    void typeKeys();
    void typeKey(uint8_t ascii);

    RunConfig config;
    Random random;
    RunResult result;
    Phase phase = Phase::TextFade;
    uint64_t loopFrame = 0;      // loop frame being seen, from 1
    uint64_t exitFrame = 0;      // exit-fade frame being seen, from 1
    uint64_t scrollerFrames = 0; // renderScroller calls completed before this frame
    uint64_t preLoopKeys = 0;
    bool running = false;
    bool endingKeyTyped = false;
    bool haveSnapshot = false;
    uint8_t previousWindowStep = 0;
    // The shadow of what the typed keys must have done.
    uint8_t expectedLevel = LEVEL_AT_START;
    uint8_t expectedSpeed = 4;
};

void Soak::fail(const char* format, ...) {
    ++result.failures;
    if (result.failures <= config.printLimit) {
        std::fprintf(stderr, "FAIL frame %llu (%s", static_cast<unsigned long long>(result.frames),
                     phaseName(phase));
        if (phase == Phase::Loop) {
            std::fprintf(stderr, " frame %llu", static_cast<unsigned long long>(loopFrame));
        } else if (phase == Phase::ExitFade) {
            std::fprintf(stderr, " frame %llu", static_cast<unsigned long long>(exitFrame));
        }
        std::fputs("): ", stderr);
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputc('\n', stderr);
    }
    if (running && result.failures >= config.stopAfter) {
        std::fputs("too many failures: run stopped\n", stderr);
        running = false;
        vga::stop();
    }
}

RunResult Soak::run() {
    result.exitCode = vga::runFromPowerOn(*this, [this] {
        if (config.kind == RunConfig::Kind::LevelOne) {
            typeKey('2'); // before the show starts: read at the end of loop frame 1
            preLoopKeys = 1;
        }
        running = true;
    });
    running = false;

    // After the exit: text mode, exit code 0, every colour faded to black,
    // and the frame count of the whole sequence.
    const uint64_t expectedFrames = 64 + 64 + static_cast<uint64_t>(config.loopFrames) + 64;
    if (result.exitCode != 0) {
        fail("exit code %d, expected 0", result.exitCode);
    }
    if (result.frames != expectedFrames) {
        fail("%llu frames, expected %llu", static_cast<unsigned long long>(result.frames),
             static_cast<unsigned long long>(expectedFrames));
    }
    if (vga::state().mode != MODE_TEXT) {
        fail("mode %02Xh after the exit", vga::state().mode);
    }
    if (!allZero(currentPalette.rgb, 768)) {
        fail("currentPalette not black after the exit fade");
    }
    scrollerFrames = 64 + static_cast<uint64_t>(config.loopFrames) + 64;
    checkWave();
    if (config.kind == RunConfig::Kind::LevelOne) {
        checkPrediction("after the exit", config.loopFrames);
    }
    return result;
}

void Soak::typeKey(uint8_t ascii) {
    if (!vga::typeKey(ascii)) {
        fail("key %u dropped: the key queue is full", ascii);
        return;
    }
    ++result.keysTyped;
    if (ascii == '+' && expectedSpeed < SPEED_MAX) {
        ++expectedSpeed;
    } else if (ascii == '-' && expectedSpeed > 0) {
        --expectedSpeed;
    } else if (ascii >= '1' && ascii <= '4') {
        expectedLevel = static_cast<uint8_t>(ascii - '1');
    }
}

// Called in the frame callback of a loop frame: the key typed now is read at
// the end of this same frame, so the queue is always empty here.
void Soak::typeKeys() {
    if (vga::state().keyCount != 0) {
        // Keys typed before the loop are read one per frame; nothing typed in
        // the loop is left over.
        if (loopFrame > preLoopKeys) {
            fail("%u keys still queued", vga::state().keyCount);
        }
        if (loopFrame < config.loopFrames) {
            return;
        }
    }
    if (loopFrame == config.loopFrames) {
        // Everything typed so far has been read: the shadow must hold.
        if (DetailLevel != expectedLevel) {
            fail("DetailLevel %u, the keys say %u", DetailLevel, expectedLevel);
        }
        if (scrollState.scrollSpeed != expectedSpeed) {
            fail("scrollSpeed %u, the keys say %u", scrollState.scrollSpeed, expectedSpeed);
        }
        if (config.kind == RunConfig::Kind::LevelOne) {
            checkPrediction("in the last loop frame", config.loopFrames);
        }
        const uint8_t end = config.kind == RunConfig::Kind::LevelOne
                                ? KEY_ESCAPE
                                : ENDING_KEYS[random.next() % sizeof ENDING_KEYS];
        typeKey(end);
        endingKeyTyped = true;
        return;
    }
    if (config.kind != RunConfig::Kind::RandomKeys) {
        return;
    }
    // About one frame in four gets a key; runs of keys and of quiet frames
    // both occur.
    const uint64_t r = random.next();
    if ((r & 3) == 0) {
        typeKey(COMMAND_KEYS[(r >> 8) % sizeof COMMAND_KEYS]);
    }
}

void Soak::frame(const vga::State& s, vga::FrameKind kind) {
    ++result.frames;
    // Which phase this frame belongs to follows from the count: 64 frames of
    // text fade, 64 of fade-in, then the loop until the ending key is read.
    if (result.frames <= 64) {
        phase = Phase::TextFade;
    } else if (result.frames <= 128) {
        phase = Phase::FadeIn;
        scrollerFrames = result.frames - 65;
    } else if (!endingKeyTyped) {
        phase = Phase::Loop;
        loopFrame = result.frames - 128;
        ++result.loopFrames;
        scrollerFrames = 64 + loopFrame;
    } else {
        phase = Phase::ExitFade;
        exitFrame = result.frames - 128 - config.loopFrames;
        scrollerFrames = 64 + config.loopFrames + exitFrame - 1;
        if (exitFrame > 64) {
            fail("more than 64 frames after the ending key");
            running = false;
            vga::stop();
        }
    }

    if (phase == Phase::FadeIn && result.frames == 100 &&
        config.kind == RunConfig::Kind::RandomKeys) {
        // A few keys typed during the fade-in wait for the loop.
        preLoopKeys = random.next() % 4;
        for (uint64_t k = 0; k < preLoopKeys; ++k) {
            typeKey(COMMAND_KEYS[random.next() % sizeof COMMAND_KEYS]);
        }
    }
    if (phase == Phase::TextFade) {
        if (s.mode != MODE_TEXT) {
            fail("mode %02Xh during the text fade", s.mode);
        }
        checkPalettes(s);
        return;
    }
    if (s.mode != MODE_13H) {
        fail("mode %02Xh after the text fade", s.mode);
        return;
    }
    if (phase == Phase::FadeIn && !haveSnapshot) {
        // The picture is drawn and the background saved before the fade-in:
        // from here on neither may change.
        std::memcpy(pictureSnapshot, s.vram, sizeof pictureSnapshot);
        std::memcpy(backgroundSnapshot, savedBackground, WINDOW_BYTES);
        if (std::memcmp(savedBackground, s.vram + WINDOW_FIRST_ROW * W, WINDOW_BYTES) != 0) {
            fail("savedBackground is not a copy of screen rows 64-82");
        }
        haveSnapshot = true;
    }
    checkState(kind);
    checkPalettes(s);
    const bool heavy = config.screenCheckEvery <= 1 || result.frames % config.screenCheckEvery == 0;
    if (heavy || (phase == Phase::Loop && loopFrame <= 1)) {
        checkScreen(s);
    }
    if (phase == Phase::Loop) {
        if (heavy || windowStep != previousWindowStep) {
            checkWindowRows(s);
        }
        if (windowStep != 0 && previousWindowStep == 0) {
            ++result.transitionsSeen;
        }
        previousWindowStep = windowStep;
        if (config.kind == RunConfig::Kind::LevelOne && loopFrame >= 2 &&
            loopFrame <= PREDICTED_EVERY_FRAME) {
            // Early on, the prediction is checked in every frame (it costs a walk
            // over the transitions so far); later only at the end.
            checkPrediction("in the loop", loopFrame);
        }
        std::memcpy(previousPage, pageBuffer, PAGE_BUFFER_BYTES);
        std::memcpy(lastWindow, s.vram + WINDOW_FIRST_ROW * W, WINDOW_BYTES);
        typeKeys();
    } else if (phase == Phase::ExitFade && heavy) {
        // The window stands still during the exit fade.
        if (std::memcmp(lastWindow, s.vram + WINDOW_FIRST_ROW * W, WINDOW_BYTES) != 0) {
            fail("the window changed during the exit fade");
        }
    }
}

void Soak::checkState(vga::FrameKind kind) {
    checkWave();
    checkScroll();
    if (DetailLevel > 3) {
        fail("DetailLevel %u", DetailLevel);
    }
    if (phase == Phase::Loop) {
        checkWindowState();
        // One frame per loop frame: at levels 2 and 3 the colour cycle's
        // retrace, at 0 and 1 the key check.
        const bool paced = DetailLevel >= 2;
        if (paced != (kind == vga::FrameKind::Retrace)) {
            fail("%s frame at DetailLevel %u",
                 kind == vga::FrameKind::Retrace ? "retrace" : "key-check", DetailLevel);
        }
        if (cyclePhase > 1) {
            fail("cyclePhase %u", cyclePhase);
        }
        if (cycleCountdown == 0 || cycleCountdown > CYCLE_PERIOD) {
            fail("cycleCountdown %u", cycleCountdown);
        }
    } else if (kind != vga::FrameKind::Retrace) {
        fail("key-check frame outside the loop");
    }
}

void Soak::checkWave() {
    // The spring's state follows from the number of steps alone: 257 in
    // fillWave, one per scroller frame; no key acts on it.
    const uint64_t steps = springStepsAfter(scrollerFrames);
    if (depthWave.springPos != springPositionAfter(steps) ||
        depthWave.springVel != springVelocityAfter(steps)) {
        fail("spring (%u, %d) after %llu steps, expected (%u, %d)", depthWave.springPos,
             depthWave.springVel, static_cast<unsigned long long>(steps),
             springPositionAfter(steps), springVelocityAfter(steps));
    }
    if (depthWave.springCentre != 282 || depthWave.springAcc != 1) {
        fail("spring constants changed: centre %u, acc %u", depthWave.springCentre,
             depthWave.springAcc);
    }
    const auto head = static_cast<uint8_t>(255 + scrollerFrames);
    if (depthWave.waveHead != head) {
        fail("waveHead %u, expected %u", depthWave.waveHead, head);
    }
    // The entry j places behind the head was written by step (steps - j).
    for (uint16_t j = 0; j < 256; ++j) {
        const uint16_t depth = depthRing[static_cast<uint8_t>(depthWave.waveHead - j)];
        if (depth < DEPTH_MIN || depth > DEPTH_MAX) {
            fail("depthRing[%u] = %u, outside 246-327",
                 static_cast<uint8_t>(depthWave.waveHead - j), depth);
            break;
        }
        if (depth != springPositionAfter(steps - j)) {
            fail("depthRing[%u] = %u, expected S(%llu) = %u",
                 static_cast<uint8_t>(depthWave.waveHead - j), depth,
                 static_cast<unsigned long long>(steps - j), springPositionAfter(steps - j));
            break;
        }
    }
}

void Soak::checkScroll() {
    if (scrollState.scrollIndex >= scrollTextLength || scrollText[scrollState.scrollIndex] == 0) {
        fail("scrollIndex %u outside the text of %u characters", scrollState.scrollIndex,
             scrollTextLength);
    }
    if (scrollState.scrollSpeed > SPEED_MAX || scrollState.scrollSpeed + 1 > glyphWidth) {
        fail("scrollSpeed %u", scrollState.scrollSpeed);
    }
    if (scrollState.scrollFrac >= glyphWidth) {
        fail("scrollFrac %u", scrollState.scrollFrac);
    }
    // scrollX and scrollFrac move together: their sum is -144 until the first
    // whole-glyph advance and -185 from then on.
    const int sum = scrollState.scrollX + scrollState.scrollFrac;
    if (sum != -185 && sum != -144) {
        fail("scrollX %d + scrollFrac %u = %d", scrollState.scrollX, scrollState.scrollFrac, sum);
    }
}

void Soak::checkWindowState() {
    const uint8_t* record = loadedRecord();
    if (transitionIndex >= TRANSITION_COUNT) {
        fail("transitionIndex %u", transitionIndex);
    }
    if (windowStep > record[RECORD_STEPS_OFFSET]) {
        fail("windowStep %u above the %u steps of record %u", windowStep,
             record[RECORD_STEPS_OFFSET], transitionIndex);
    }
    if (windowIdle > WINDOW_REST_FRAMES || (windowStep == 0 && windowIdle == 0)) {
        fail("windowIdle %u (windowStep %u)", windowIdle, windowStep);
    }
    if (messageIndex >= MESSAGE_COUNT) {
        fail("messageIndex %u", messageIndex);
    }
}

void Soak::checkPalettes(const vga::State& s) {
    for (int i = 0; i < 768; ++i) {
        if (s.dac[i] > 63 || currentPalette.rgb[i] > 63 || targetPalette.rgb[i] > 63) {
            fail("component %d: DAC %u, currentPalette %u, targetPalette %u (above 63)", i,
                 s.dac[i], currentPalette.rgb[i], targetPalette.rgb[i]);
            return;
        }
    }
    if (phase == Phase::Loop) {
        for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
            if (cycleTarget[j] > 63 || cycleRate[j] > 252 || cycleRate[j] % 4 != 0) {
                fail("cycle component %d: target %u, rate %u", j, cycleTarget[j], cycleRate[j]);
                return;
            }
        }
    }
}

void Soak::checkScreen(const vga::State& s) {
    // The scroller's ink stays in virtualScreen rows 49-68.
    if (scrollerFrames > 0) {
        const size_t below = firstNonZero(virtualScreen, 0, INK_FIRST);
        const bool above =
            !allZero(virtualScreen + INK_LAST + 1, VIRTUAL_SCREEN_BYTES - INK_LAST - 1);
        if (below != INK_FIRST || above) {
            const size_t at = below != INK_FIRST
                                  ? below
                                  : firstNonZero(virtualScreen, INK_LAST + 1, VIRTUAL_SCREEN_BYTES);
            fail("scroller ink at virtualScreen row %zu column %zu", at / W, at % W);
        }
    }
    // The page stays in pageBuffer rows 0-18, columns 2-315.
    if (phase == Phase::Loop) {
        if (!allZero(pageBuffer + 19 * W, W)) {
            fail("ink in pageBuffer row 19");
        }
        for (uint32_t row = 0; row < 19; ++row) {
            const uint8_t* r = pageBuffer + row * W;
            if (r[0] | r[1] | r[316] | r[317] | r[318] | r[319]) {
                fail("page ink outside columns 2-315 in row %u", row);
                break;
            }
        }
    }
    // Nothing outside the show's areas is ever written: rows 0-39 and 145-164
    // whole, the sides of the picture rows outside the window, the sides of the
    // scroller band.
    const uint8_t* v = s.vram;
    if (!allZero(v, PICTURE_FIRST_ROW * W)) {
        fail("screen rows 0-39 written");
    }
    if (!allZero(v + (PICTURE_LAST_ROW + 1) * W, (BAND_FIRST_ROW - PICTURE_LAST_ROW - 1) * W)) {
        fail("screen rows 145-164 written");
    }
    for (uint32_t row = PICTURE_FIRST_ROW; row <= PICTURE_LAST_ROW; ++row) {
        if (row >= WINDOW_FIRST_ROW && row < WINDOW_FIRST_ROW + 19) {
            continue;
        }
        const uint8_t* r = v + row * W;
        if (!allZero(r, PICTURE_FIRST_COLUMN) ||
            !allZero(r + PICTURE_LAST_COLUMN + 1, W - PICTURE_LAST_COLUMN - 1)) {
            fail("screen row %u written beside the picture", row);
            break;
        }
        // The picture itself is drawn once, before the fade-in.
        if (std::memcmp(r + PICTURE_FIRST_COLUMN, pictureSnapshot + row * W + PICTURE_FIRST_COLUMN,
                        PICTURE_LAST_COLUMN - PICTURE_FIRST_COLUMN + 1) != 0) {
            fail("picture row %u changed after the fade-in began", row);
            break;
        }
    }
    for (uint32_t row = BAND_FIRST_ROW; row < 200; ++row) {
        const uint8_t* r = v + row * W;
        if (!allZero(r, BAND_FIRST_COLUMN) ||
            !allZero(r + BAND_FIRST_COLUMN + BAND_COLUMNS, W - BAND_FIRST_COLUMN - BAND_COLUMNS)) {
            fail("screen row %u written beside the scroller band", row);
            break;
        }
    }
    if (std::memcmp(savedBackground, backgroundSnapshot, WINDOW_BYTES) != 0) {
        fail("savedBackground changed");
    }
    if (phase == Phase::FadeIn &&
        std::memcmp(v + WINDOW_FIRST_ROW * W, backgroundSnapshot, WINDOW_BYTES) != 0) {
        fail("the window rows changed during the fade-in");
    }
    if (scrollerFrames > 0) {
        checkBand(s);
    }
}

void Soak::checkBand(const vga::State& s) {
    // The band is virtualScreen rows 47-67; then the separator lines in colours
    // 3 and 5; at levels 1-3 the reflection of rows 68, 66, ..., 46, tinted one
    // colour up at level 3. The frame's virtualScreen is still there.
    for (uint32_t k = 0; k < 21; ++k) {
        if (std::memcmp(s.vram + (BAND_FIRST_ROW + k) * W + BAND_FIRST_COLUMN,
                        virtualScreen + (47 + k) * W + BAND_FIRST_COLUMN, BAND_COLUMNS) != 0) {
            fail("band row %u differs from virtualScreen row %u", BAND_FIRST_ROW + k, 47 + k);
            return;
        }
    }
    for (uint32_t c = 0; c < BAND_COLUMNS; ++c) {
        if (s.vram[186 * W + BAND_FIRST_COLUMN + c] != 3 ||
            s.vram[187 * W + BAND_FIRST_COLUMN + c] != 5) {
            fail("separator lines broken at column %u", BAND_FIRST_COLUMN + c);
            return;
        }
    }
    if (DetailLevel == 0) {
        return;
    }
    const bool tinted = DetailLevel == 3;
    for (uint32_t r = 0; r < 12; ++r) {
        const uint8_t* from = virtualScreen + (68 - 2 * r) * W + BAND_FIRST_COLUMN;
        const uint8_t* to = s.vram + (188 + r) * W + BAND_FIRST_COLUMN;
        for (uint32_t c = 0; c < BAND_COLUMNS; ++c) {
            const uint8_t want =
                tinted && from[c] != 0 ? static_cast<uint8_t>(from[c] + 1) : from[c];
            if (to[c] != want) {
                fail("reflection row %u column %u is %u, expected %u (level %u)", 188 + r,
                     BAND_FIRST_COLUMN + c, to[c], want, DetailLevel);
                return;
            }
        }
    }
}

void Soak::checkWindowRows(const vga::State& s) {
    // The window shows the map just composed over the page as it was before
    // this frame (a page rendered at the switch step shows from the next
    // frame on). At rest, and in the frame a transition starts, it shows the
    // identity map.
    const uint8_t* record = loadedRecord();
    const uint8_t* map = nullptr;
    if (windowStep != 0 && windowStep != record[RECORD_STEPS_OFFSET]) {
        map = record + RECORD_MAPS_OFFSET + windowStep * WINDOW_ROWS;
    }
    std::memcpy(expectedWindow, savedBackground, WINDOW_BYTES);
    for (uint32_t i = 0; i < WINDOW_ROWS; ++i) {
        const uint8_t value = map ? map[i] : static_cast<uint8_t>(i + 1);
        if (value == 0 || value > 19) {
            continue;
        }
        const uint8_t* from = previousPage + value * W;
        uint8_t* to = expectedWindow + i * W;
        for (uint32_t c = 0; c < W; ++c) {
            if (from[c] != 0) {
                to[c] = from[c];
            }
        }
    }
    if (loopFrame == 1) {
        // The loop set-up has just cleared pageBuffer; no page was drawn yet.
        if (!allZero(pageBuffer, PAGE_BUFFER_BYTES)) {
            fail("pageBuffer not cleared before the loop");
        }
        std::memcpy(expectedWindow, savedBackground, WINDOW_BYTES);
    }
    const uint8_t* shown = s.vram + WINDOW_FIRST_ROW * W;
    if (std::memcmp(shown, expectedWindow, WINDOW_BYTES) != 0) {
        size_t at = 0;
        while (shown[at] == expectedWindow[at]) {
            ++at;
        }
        fail("window row %zu column %zu is %u, expected %u (windowStep %u, record %u)", at / W,
             at % W, shown[at], expectedWindow[at], windowStep, transitionIndex);
    }
}

void Soak::checkPrediction(const char* when, uint64_t windowFrames) {
    const WindowPrediction w = windowWithoutKeys(windowFrames);
    if (windowStep != w.windowStep || windowIdle != w.windowIdle ||
        transitionIndex != w.transitionIndex || messageIndex != w.messageIndex) {
        fail("%s: window (step %u, idle %u, record %u, message %u), expected (%u, %u, %u, %u) "
             "after %llu transitions",
             when, windowStep, windowIdle, transitionIndex, messageIndex, w.windowStep,
             w.windowIdle, w.transitionIndex, w.messageIndex,
             static_cast<unsigned long long>(w.transitionsStarted));
    }
    if (result.transitionsSeen != w.transitionsStarted) {
        fail("%s: %llu transitions seen, expected %llu", when,
             static_cast<unsigned long long>(result.transitionsSeen),
             static_cast<unsigned long long>(w.transitionsStarted));
    }
    const ScrollPrediction p = scrollAtStartSpeed(scrollerFrames, scrollTextLength);
    if (scrollState.scrollIndex != p.scrollIndex || scrollState.scrollX != p.scrollX ||
        scrollState.scrollFrac != p.scrollFrac || scrollState.scrollSpeed != 4) {
        fail("%s: scroll (index %u, x %d, frac %u, speed %u), expected (%u, %d, %u, 4) after %llu "
             "scroller frames",
             when, scrollState.scrollIndex, scrollState.scrollX, scrollState.scrollFrac,
             scrollState.scrollSpeed, p.scrollIndex, p.scrollX, p.scrollFrac,
             static_cast<unsigned long long>(scrollerFrames));
    }
    if (DetailLevel != 1) {
        fail("%s: DetailLevel %u, expected 1", when, DetailLevel);
    }
    // Only loop frame 1 served the colour cycle: one tick, which moves no
    // colour (no rate reaches 256 in one tick) and leaves 63 to go.
    if (cycleCountdown != CYCLE_PERIOD - 1 || cyclePhase != 0) {
        fail("%s: cycle countdown %u phase %u, expected 63 and 0", when, cycleCountdown,
             cyclePhase);
    }
    for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
        if (cycleAccum[j] != cycleRate[j]) {
            fail("%s: cycle component %d: accumulator %u after one tick at rate %u", when, j,
                 cycleAccum[j], cycleRate[j]);
            break;
        }
    }
}

} // namespace

uint64_t checkTables() {
    uint64_t failures = 0;
    auto bad = [&failures](const char* what, unsigned a, unsigned b, unsigned c) {
        ++failures;
        std::fprintf(stderr, "FAIL tables: %s (%u, %u, %u)\n", what, a, b, c);
    };
    for (uint8_t r = 0; r < TRANSITION_COUNT; ++r) {
        const uint8_t* record = TransitionTable[r];
        const uint8_t steps = record[RECORD_STEPS_OFFSET];
        const uint8_t switchStep = record[RECORD_SWITCH_OFFSET];
        if (steps != RECORD_STEPS[r] || switchStep != RECORD_SWITCH_STEPS[r]) {
            bad("record steps and switch step (record, steps, switch)", r, steps, switchStep);
        }
        if (switchStep < 1 || switchStep >= steps) {
            bad("switch step outside 1..steps-1 (record, steps, switch)", r, steps, switchStep);
        }
        for (uint16_t k = 0; k < steps; ++k) {
            const uint8_t* map = record + RECORD_MAPS_OFFSET + k * WINDOW_ROWS;
            for (uint8_t i = 0; i < WINDOW_ROWS; ++i) {
                if (map[i] > 19) {
                    bad("map value above 19 (record, map, row)", r, k, i);
                }
                if (k == 0 && map[i] != i + 1) {
                    bad("map 0 is not the identity (record, row, value)", r, i, map[i]);
                }
            }
        }
    }
    const uint8_t width = FontResource[6];
    const uint8_t height = FontResource[7];
    const uint8_t count = FontResource[8];
    if (width != 15 || height != 19 || count != 62) {
        bad("font metrics (width, height, count)", width, height, count);
    }
    if (scrollText[scrollTextLength] != 0) {
        bad("scroll text not ended by 0 (length, byte, -)", scrollTextLength,
            scrollText[scrollTextLength], 0);
    }
    for (uint16_t i = 0; i < scrollTextLength; ++i) {
        const uint8_t c = scrollText[i];
        const uint8_t folded = c >= 97 ? static_cast<uint8_t>(c - 32) : c;
        if (c == 0 || folded < 32 || folded >= 32 + count) {
            bad("scroll text character without a glyph (index, code, folded)", i, c, folded);
        }
    }
    for (uint8_t e = 0; e < MESSAGE_COUNT; ++e) {
        if (MessageTable[e] == nullptr) {
            bad("message entry missing (entry, -, -)", e, 0, 0);
        }
    }
    return failures;
}

RunResult runChecked(const RunConfig& config) {
    Soak soak(config);
    return soak.run();
}

} // namespace soak
