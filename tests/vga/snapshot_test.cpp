// The machine's snapshots: the show saved between two steps and loaded again
// goes on exactly as the run from power-on did (every frame's screen and DAC,
// every service call), from every snapshot of long runs with random keys,
// taken up in any order; and the blocks of state the engine lists are all of
// its static data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/vga/key_script.h"
#include "platform/vga/machine.h"
#include "shared/memory.h"
#include "shared/state_blocks.h"
#include "support/process.h"

namespace {

uint64_t mix(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}
constexpr uint64_t SEED = 1469598103934665603ull;

// What one step of the show did: the frames it took (their digests) and the
// service calls it made.
struct StepRecord {
    uint64_t framesAfter = 0;
    uint64_t frames = SEED;
    uint64_t trace = SEED;
    bool operator==(const StepRecord&) const = default;
};

// Types a key script's keys after their frames and records every step.
class Player : public vga::Listener {
  public:
    explicit Player(std::vector<vga::KeyPress> script) : keys(std::move(script)) {}

    // Where the show stands: `frames` taken, the keys after them typed.
    void standAt(uint64_t frames) {
        frame_ = frames;
        next = 0;
        while (next < keys.size() && keys[next].afterFrame <= frames) {
            ++next;
        }
    }
    void typeDue() {
        while (next < keys.size() && keys[next].afterFrame <= frame_) {
            vga::typeKey(keys[next++].ascii);
        }
    }
    // One step of the show; false once it has ended.
    bool step(StepRecord& record) {
        current = &record;
        record = StepRecord{};
        const bool goesOn = vga::step();
        record.framesAfter = frame_;
        current = nullptr;
        return goesOn;
    }
    uint64_t frames() const { return frame_; }

  private:
    void frame(const vga::State& s, vga::FrameKind kind) override {
        ++frame_;
        const uint8_t k = kind == vga::FrameKind::Retrace ? 1 : 2;
        uint64_t h = mix(current->frames, &k, 1);
        h = s.mode == 0x13 ? mix(h, s.vram, sizeof s.vram) : mix(h, s.text, sizeof s.text);
        current->frames = mix(h, s.dac, sizeof s.dac);
        typeDue();
    }
    void trace(const char* line) override {
        current->trace = mix(current->trace, reinterpret_cast<const uint8_t*>(line),
                             std::char_traits<char>::length(line) + 1);
    }

    std::vector<vga::KeyPress> keys;
    size_t next = 0;
    uint64_t frame_ = 0;
    StepRecord* current = nullptr;
};

// Random keys of the frame loop (every command, unpaced levels too) over
// about `frames` frames, and the key that ends the show if `ends`.
std::vector<vga::KeyPress> randomKeys(uint32_t seed, uint64_t frames, bool ends) {
    std::mt19937 random(seed);
    const char commands[] = "+++---   \r\r1234";
    std::vector<vga::KeyPress> keys;
    for (uint64_t at = 130 + random() % 50; at < frames; at += 20 + random() % 400) {
        keys.push_back({at, static_cast<uint8_t>(commands[random() % (sizeof commands - 1)])});
    }
    if (ends) {
        keys.push_back({frames, 27});
    }
    return keys;
}

uint64_t glyphStoreDigest() {
    return mix(SEED, glyphStore, GLYPH_STORE_BYTES);
}

struct Snapshot {
    size_t step; // taken after this many steps
    uint64_t frames;
    std::vector<uint8_t> bytes;
};

struct Case {
    uint32_t seed;
    uint64_t frames;
    bool ends;
};

} // namespace

TEST(Snapshot, EverySnapshotOfALongRandomRunGoesOnAsTheRunFromPowerOn) {
    constexpr uint64_t EVERY = 1500; // frames between two snapshots
    constexpr size_t CHECKED_STEPS = 600;
    const Case cases[] = {{1, 24'000, true}, {7, 30'000, false}, {2027, 9'000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        Player player(randomKeys(c.seed, c.frames, c.ends));
        vga::attach(&player);
        vga::reset();
        player.standAt(0);
        player.typeDue();
        std::vector<StepRecord> steps;
        std::vector<Snapshot> snapshots;
        uint64_t storeAfterFirstFrame = 0;
        for (;;) {
            StepRecord record;
            const bool goesOn = player.step(record);
            steps.push_back(record);
            if (steps.size() == 1) {
                storeAfterFirstFrame = glyphStoreDigest();
            }
            if (!goesOn || player.frames() >= c.frames + 200) {
                break;
            }
            if (snapshots.empty() || player.frames() >= snapshots.back().frames + EVERY) {
                snapshots.push_back(
                    {steps.size(), player.frames(), std::vector<uint8_t>(vga::snapshotBytes())});
                vga::saveSnapshot(snapshots.back().bytes.data());
            }
        }
        ASSERT_EQ(vga::ended(), c.ends);
        ASSERT_GE(snapshots.size(), c.frames / EVERY);
        EXPECT_EQ(glyphStoreDigest(), storeAfterFirstFrame)
            << "the glyph store changed after the first frame: snapshots must hold it";

        // Newest first, then oldest first: a snapshot is taken up whatever
        // the machine held before.
        std::vector<size_t> order;
        for (size_t i = snapshots.size(); i-- > 0;) {
            order.push_back(i);
        }
        for (size_t i = 0; i < snapshots.size(); i += 2) {
            order.push_back(i);
        }
        int wrong = 0;
        for (const size_t i : order) {
            const Snapshot& s = snapshots[i];
            vga::loadSnapshot(s.bytes.data());
            player.standAt(s.frames);
            bool goesOn = true;
            for (size_t n = s.step; n < steps.size() && n < s.step + CHECKED_STEPS && goesOn; ++n) {
                StepRecord record;
                goesOn = player.step(record);
                if (!(record == steps[n]) && ++wrong <= 3) {
                    ADD_FAILURE() << "from the snapshot at frame " << s.frames << ", step " << n
                                  << " (frame " << steps[n].framesAfter << ") differs";
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        vga::attach(nullptr);
    }
}

TEST(Snapshot, AShowThatEndedGoesOnAgainFromASnapshotTakenBefore) {
    Player player({{200, 27}});
    vga::attach(&player);
    vga::reset();
    player.standAt(0);
    StepRecord record;
    std::vector<uint8_t> bytes(vga::snapshotBytes());
    while (player.step(record)) {
        if (player.frames() == 150) {
            vga::saveSnapshot(bytes.data());
        }
    }
    ASSERT_TRUE(vga::ended());
    EXPECT_EQ(player.frames(), 200u + 64);
    EXPECT_FALSE(vga::step()) << "an ended show stays ended";
    vga::loadSnapshot(bytes.data());
    EXPECT_FALSE(vga::ended());
    player.standAt(150);
    while (player.step(record)) {
    }
    EXPECT_EQ(player.frames(), 200u + 64);
    EXPECT_EQ(vga::exitCode(), 0);
    vga::attach(nullptr);
}

// Every object of the engine's writable static data (its library's .data and
// .bss, as objdump lists them) is a block of allShowState: a part that adds
// state without listing it would make snapshots that lose it.
TEST(Snapshot, TheBlocksOfStateAreEveryObjectOfTheEnginesStaticData) {
    const std::string library = std::string(INTRO_BINARY_DIR) + "/src/libintro_engine.a";
    const testing_support::Ran dump = testing_support::run({"objdump", "-t", "-C", library});
    ASSERT_EQ(dump.code, 0) << dump.err;
    std::set<std::string> listed;
    for (const StateBlock* const* table = allShowState; *table != nullptr; ++table) {
        for (const StateBlock* b = *table; b->bytes != nullptr; ++b) {
            listed.insert(b->name);
        }
    }
    std::vector<std::string> missing;
    size_t objects = 0;
    size_t start = 0;
    while (start < dump.out.size()) {
        size_t end = dump.out.find('\n', start);
        if (end == std::string::npos) {
            end = dump.out.size();
        }
        const std::string line = dump.out.substr(start, end - start);
        start = end + 1;
        // "<value> <flags> <section>\t<size> <name>", objects only.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.find(" O ") == std::string::npos) {
            continue;
        }
        const size_t sectionStart = line.rfind(' ', tab) + 1;
        const std::string section = line.substr(sectionStart, tab - sectionStart);
        const bool writable = section == ".data" || section == ".bss" ||
                              section.rfind(".data.", 0) == 0 || section.rfind(".bss.", 0) == 0;
        if (!writable || section.rfind(".data.rel.ro", 0) == 0) {
            continue; // read-only once relocated (tables of pointers, references)
        }
        std::string name = line.substr(line.find(' ', tab + 1) + 1);
        const std::string anonymous = "(anonymous namespace)::";
        if (name.rfind(anonymous, 0) == 0) {
            name = name.substr(anonymous.size());
        }
        ++objects;
        if (listed.count(name) == 0) {
            missing.push_back(name + " (" + section + ")");
        }
    }
    EXPECT_GE(objects, 30u) << "objdump's listing was not understood:\n" << dump.out;
    std::string names;
    for (const std::string& m : missing) {
        names += " " + m;
    }
    EXPECT_TRUE(missing.empty()) << "static data of the engine in no block of state:" << names;
}
