/*
 * Checks the glide of colours 128-207 between the picture's plain colours and a set with red and
 * blue exchanged. The state is global: the current and target palettes, the cycle's target, rate
 * and accumulator arrays, its phase and countdown, and the DAC of the emulated VGA. The Cycle
 * tests bring that state up in the show's order, step it with cycleFrame and compare it with sets
 * worked out from a saved palette. The CycleSets tests fill the globals by hand and call single
 * steps. As the globals outlive a test, each one resets the VGA machine and sets up the values it
 * compares.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "palette/cycle.h"
#include "palette/fader.h"
#include "platform/vga/machine.h"
#include "resources/picture.h"
#include "shared/detail_level.h"
#include "shell/show.h"

namespace {

using RGB = std::array<uint8_t, 3>;
using CycledColours = std::array<uint8_t, CYCLE_COMPONENTS>; // colours 128-207

// The colour cycle as the show runs it: the picture palette faded in (rates
// taken before colours 128-143 become copies of 0-15), then cycleStart.
class Cycle : public ::testing::Test {
  protected:
    void SetUp() override {
        vga::reset();
        loadPicturePalette();
        fadeSetup();
        copyHighlightColours();
        // The fade-in starts from black, so colours that got no rate from fadeSetup are still
        // black when the cycle begins.
        currentPalette = {};
        for (int n = 0; n < FADE_STEPS; ++n) {
            fadeInStep();
        }
        // Kept as the reference for set(), taken after the highlight copy and before the cycle
        // starts.
        picture = targetPalette;
        cycleStart();
    }

    static RGB colour(int c) {
        return {currentPalette.rgb[c * 3], currentPalette.rgb[c * 3 + 1],
                currentPalette.rgb[c * 3 + 2]};
    }
    static CycledColours cycled() {
        CycledColours out;
        // Three bytes a colour, so colour 128 starts at byte 384, and the 240 components end
        // before byte 624, the start of colour 208.
        std::memcpy(out.data(), currentPalette.rgb + 384, CYCLE_COMPONENTS);
        return out;
    }
    // Colours 128-143 as copies of 0-15 and 144-207 as the picture's, with
    // red and blue exchanged in the swapped set.
    CycledColours set(bool swapped) const {
        CycledColours out;
        for (int k = 0; k < 80; ++k) {
            // The first 16 colours come from 0-15 and the rest from their own places: k = 15 reads
            // colour 15, k = 16 reads colour 144.
            const uint8_t* rgb = picture.rgb + (k < 16 ? k : 128 + k) * 3;
            out[3 * k] = swapped ? rgb[2] : rgb[0];
            out[3 * k + 1] = rgb[1];
            out[3 * k + 2] = swapped ? rgb[0] : rgb[2];
        }
        return out;
    }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            cycleFrame();
        }
    }

    Palette picture{};
};

// The first glide differs from later ones: it heads for the swapped set, but the highlights
// 128-143 rise from black instead of from the plain colours. Byte 432 is colour 144, the first one
// already at its picture value.
TEST_F(Cycle, StartsFromBlackHighlightsAndThePlainGradient) {
    for (int c = 128; c < 144; ++c) {
        EXPECT_EQ(colour(c), (RGB{0, 0, 0})) << "colour " << c;
    }
    EXPECT_EQ(std::memcmp(currentPalette.rgb + 432, picture.rgb + 432, 64 * 3), 0);
    EXPECT_EQ(cyclePhase, 0);
    EXPECT_EQ(cycleCountdown, 64);
    const CycledColours swapped = set(true);
    EXPECT_EQ(std::memcmp(cycleTarget, swapped.data(), CYCLE_COMPONENTS), 0);
}

TEST_F(Cycle, GlidesArriveExactlyEverySixtyFourTicks) {
    ticks(32);
    // Half of the 64 ticks gives half the way. Colour 144 goes from (63, 22, 2) to (2, 22, 63):
    // the distance of 61 makes a rate of 244, and 32 x 244 = 7808 is 30 full steps of 256 with 128
    // left over, so red is 33 and blue 32.
    EXPECT_EQ(colour(129), (RGB{30, 30, 30}));
    EXPECT_EQ(colour(144), (RGB{33, 22, 32}));

    struct Arrival {
        int tick;
        bool swapped;
        uint8_t phase;
    };
    int done = 32;
    for (const Arrival& a : {Arrival{64, true, 1}, Arrival{128, false, 0}, Arrival{192, true, 1}}) {
        // Stops one tick short of the arrival: for the first, 64 - 1 - 32 = 31 more ticks lead to
        // tick 63.
        ticks(a.tick - 1 - done);
        EXPECT_NE(cycled(), set(a.swapped)) << "not there one tick early, tick " << a.tick - 1;
        ticks(1);
        done = a.tick;
        EXPECT_EQ(cycled(), set(a.swapped)) << "tick " << a.tick;
        EXPECT_EQ(cyclePhase, a.phase) << "tick " << a.tick;
        EXPECT_EQ(cycleCountdown, 64);
        const CycledColours next = set(!a.swapped);
        EXPECT_EQ(std::memcmp(cycleTarget, next.data(), CYCLE_COMPONENTS), 0);
        // 64 ticks at four times the distance add up to exact multiples of 256, so nothing is left
        // over and no error builds up from glide to glide.
        for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
            ASSERT_EQ(cycleAccum[j], 0) << "tick " << a.tick;
        }
    }
    EXPECT_EQ(colour(144), (RGB{2, 22, 63}));
}

// The two sets differ only in red and blue, so green can move only in the first glide, while the
// highlights rise from black. The comparison therefore starts at tick 64 and runs through four
// more glides.
TEST_F(Cycle, GreenAndTheBlackColoursNeverMoveAfterTheFirstGlide) {
    const Palette before = currentPalette;
    ticks(64);
    const CycledColours first = cycled();
    for (int tick = 65; tick <= 320; ++tick) {
        ticks(1);
        for (int k = 0; k < 80; ++k) {
            ASSERT_EQ(currentPalette.rgb[384 + 3 * k + 1], first[3 * k + 1])
                << "green of colour " << 128 + k << ", tick " << tick;
        }
        for (int c : {128, 206, 207}) {
            ASSERT_EQ(colour(c), (RGB{0, 0, 0})) << "colour " << c << ", tick " << tick;
        }
    }
    // Colours outside 128-207 are never touched.
    EXPECT_EQ(std::memcmp(currentPalette.rgb, before.rgb, 384), 0);
    EXPECT_EQ(std::memcmp(currentPalette.rgb + 624, before.rgb + 624, 144), 0);
}

TEST_F(Cycle, TickUploadsColoursUpTo207AfterOneRetrace) {
    uint8_t* dac = vga::state().dac;
    // A marker in the DAC entries of colours 208-255, so that a write past colour 207 can be seen.
    std::memset(dac + 624, 0x2A, 144);
    const uint64_t retraces = vga::state().retraces;
    ticks(1);
    EXPECT_EQ(vga::state().retraces, retraces + 1);
    EXPECT_EQ(std::memcmp(dac, currentPalette.rgb, 624), 0);
    for (int i = 624; i < 768; ++i) {
        ASSERT_EQ(dac[i], 0x2A) << "DAC byte " << i << " written";
    }
}

// A paused tick must leave everything alone: the palette, the accumulators, the countdown and the
// retrace count. Both low levels are compared with the same state at tick 20, where 64 - 20 = 44
// ticks remain.
TEST_F(Cycle, LevelsZeroAndOnePauseTheGlideAndItResumesWhereItStood) {
    ticks(20);
    const Palette at20 = currentPalette;
    std::array<uint8_t, CYCLE_COMPONENTS> accum;
    std::memcpy(accum.data(), cycleAccum, CYCLE_COMPONENTS);
    const uint64_t retraces = vga::state().retraces;
    for (uint8_t level : {uint8_t{1}, uint8_t{0}}) {
        DetailLevel = level;
        ticks(100);
        EXPECT_EQ(std::memcmp(currentPalette.rgb, at20.rgb, 768), 0) << "level " << int(level);
        EXPECT_EQ(std::memcmp(cycleAccum, accum.data(), CYCLE_COMPONENTS), 0);
        EXPECT_EQ(cycleCountdown, 44);
        EXPECT_EQ(vga::state().retraces, retraces) << "no wait at level " << int(level);
    }
    DetailLevel = 3;
    // 20 + 43 = 63 ticks of gliding, one short of the arrival; the 200 paused ticks do not count.
    ticks(43);
    EXPECT_NE(cycled(), set(true));
    EXPECT_EQ(cyclePhase, 0);
    ticks(1);
    EXPECT_EQ(cycled(), set(true));
    EXPECT_EQ(cyclePhase, 1) << "the flip follows on the same tick";
    EXPECT_EQ(cycleCountdown, 64);
    DetailLevel = 2;
    ticks(64);
    EXPECT_EQ(cycled(), set(false)) << "level 2 serves the cycle as well";
}

TEST(CycleSets, PrepareTakesTheDistanceEitherWay) {
    vga::reset();
    struct Case {
        uint8_t target, current, rate;
    };
    // The rate is four times the distance, whichever way it goes: 63 gives 252, which still fits
    // in a byte, and from 63 to 2 is 61, giving 244.
    const Case cases[] = {{0, 0, 0},    {63, 0, 252}, {0, 63, 252}, {2, 63, 244},
                          {63, 2, 244}, {22, 22, 0},  {30, 31, 4},  {31, 30, 4}};
    int j = 0;
    for (const Case& c : cases) {
        cycleTarget[j] = c.target;
        currentPalette.rgb[384 + j] = c.current;
        // A value other than zero, so the check below shows that cyclePrepare clears it.
        cycleAccum[j] = 0x55;
        ++j;
    }
    cyclePrepare();
    j = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(cycleRate[j], c.rate)
            << "target " << int(c.target) << ", current " << int(c.current);
        EXPECT_EQ(cycleAccum[j], 0);
        ++j;
    }
}

TEST(CycleSets, TargetsComeFromTheTargetPalette) {
    vga::reset();
    for (int i = 0; i < 768; ++i) {
        targetPalette.rgb[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
    }
    const Palette before = targetPalette;
    copyHighlightColours();
    for (int i = 0; i < 768; ++i) {
        const int expected = (i >= 384 && i < 432) ? before.rgb[i - 384] : before.rgb[i];
        ASSERT_EQ(targetPalette.rgb[i], expected) << "component " << i;
    }

    // The palette values are all below 64, so an entry that setPlainTarget left out would stand
    // out as 0xEE. The same fill before the swapped set keeps plain values from passing for it.
    std::memset(cycleTarget, 0xEE, CYCLE_COMPONENTS);
    setPlainTarget();
    for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
        const int source = j < 48 ? j : 384 + j;
        ASSERT_EQ(cycleTarget[j], targetPalette.rgb[source]) << "entry " << j;
    }
    std::memset(cycleTarget, 0xEE, CYCLE_COMPONENTS);
    setSwappedTarget();
    for (int k = 0; k < 80; ++k) {
        // The swapped set reads all 80 colours from 128 up, where the plain one takes its first 16
        // from 0-15. They match only once copyHighlightColours has run.
        const uint8_t* rgb = targetPalette.rgb + (128 + k) * 3;
        ASSERT_EQ(cycleTarget[3 * k], rgb[2]) << "colour " << 128 + k;
        ASSERT_EQ(cycleTarget[3 * k + 1], rgb[1]);
        ASSERT_EQ(cycleTarget[3 * k + 2], rgb[0]);
    }
}

// The flip at the end of a glide aims at the other set exactly as the set's
// targets and then cyclePrepare would, for any byte values (not only the
// 6-bit ones the show holds) and from either phase.
TEST(CycleSets, FlipAimsAsTheTargetsAndThePrepareDo) {
    // A copy of all the state the cycle works on, so that two ways of doing the same tick can
    // start from identical values. A new global used by the cycle has to be added to both now and
    // restore.
    struct State {
        Palette target, current;
        uint8_t aim[CYCLE_COMPONENTS], rate[CYCLE_COMPONENTS], accum[CYCLE_COMPONENTS];
        uint8_t phase, countdown;
        static State now() {
            State s;
            s.target = targetPalette;
            s.current = currentPalette;
            std::memcpy(s.aim, cycleTarget, CYCLE_COMPONENTS);
            std::memcpy(s.rate, cycleRate, CYCLE_COMPONENTS);
            std::memcpy(s.accum, cycleAccum, CYCLE_COMPONENTS);
            s.phase = cyclePhase;
            s.countdown = cycleCountdown;
            return s;
        }
        void restore() const {
            targetPalette = target;
            currentPalette = current;
            std::memcpy(cycleTarget, aim, CYCLE_COMPONENTS);
            std::memcpy(cycleRate, rate, CYCLE_COMPONENTS);
            std::memcpy(cycleAccum, accum, CYCLE_COMPONENTS);
            cyclePhase = phase;
            cycleCountdown = countdown;
        }
    };
    // A fixed seed gives the same bytes on every run, so a failure can be repeated from its phase
    // and round. The bytes come from bits 16-23, as the lowest bits of such a generator repeat
    // after a few steps.
    uint32_t x = 2027;
    auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return static_cast<uint8_t>(x >> 16);
    };
    // 0x80 is there because any phase other than zero counts as the second one, and the flip must
    // bring it to 0, not just toggle a bit.
    for (uint8_t phase : {uint8_t{0}, uint8_t{1}, uint8_t{0x80}}) {
        for (int round = 0; round < 8; ++round) {
            vga::reset();
            DetailLevel = 3;
            for (uint8_t* bytes : {targetPalette.rgb, currentPalette.rgb}) {
                for (int i = 0; i < 768; ++i) {
                    bytes[i] = next();
                }
            }
            for (uint8_t* bytes : {cycleTarget, cycleRate, cycleAccum}) {
                for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
                    bytes[j] = next();
                }
            }
            cyclePhase = phase;
            // One tick left, so the next cycleFrame ends the glide and flips.
            cycleCountdown = 1;
            const State before = State::now();

            // The long way round, as the reference: the tick, then the other set's targets in
            // full, then the rates from the distances.
            cycleTick();
            if (phase != 0) {
                setSwappedTarget();
            } else {
                setPlainTarget();
            }
            cyclePrepare();
            const State want = State::now();

            // Back to the same starting bytes, so that cycleFrame does in one call what the steps
            // above did separately.
            before.restore();
            cycleFrame();
            const State got = State::now();
            const std::string where =
                "phase " + std::to_string(phase) + ", round " + std::to_string(round);
            // Phase and countdown are checked against fixed values, as only cycleFrame is asked to
            // flip them here; the arrays and palettes are compared with the reference.
            EXPECT_EQ(got.phase, phase != 0 ? 0 : 1) << where;
            EXPECT_EQ(got.countdown, CYCLE_PERIOD) << where;
            for (int j = 0; j < CYCLE_COMPONENTS; ++j) {
                ASSERT_EQ(got.aim[j], want.aim[j]) << where << ", entry " << j;
                ASSERT_EQ(got.rate[j], want.rate[j]) << where << ", entry " << j;
                ASSERT_EQ(got.accum[j], want.accum[j]) << where << ", entry " << j;
            }
            EXPECT_EQ(std::memcmp(got.current.rgb, want.current.rgb, 768), 0) << where;
            EXPECT_EQ(std::memcmp(got.target.rgb, want.target.rgb, 768), 0) << where;
        }
    }
}

} // namespace
