// Nothing is allocated once the machine is set up: the whole show, every key
// command, every detail level and every transition record, runs on the
// software machine without a single heap allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "alloc/counting_heap.h"
#include "platform/vga/machine.h"
#include "platform/vga/recorder.h"
#include "window/transitions.h"

namespace {

struct Key {
    uint32_t afterFrame; // recorded frame, from 1; 0 before the show
    uint8_t ascii;
};

// Loop frame n is recorded frame 128 + n.
constexpr uint32_t LOOP = 128;
constexpr uint32_t LOOP_FRAMES = 3000;

// Every command in every state it can meet: speed to both bounds, space
// through the whole text and past its end, Enter at rest and during
// transitions (so the records come round several times), all four levels.
std::vector<Key> keyScript() {
    std::vector<Key> keys{{0, '+'}, {100, ' '}, {100, '\r'}};
    uint32_t f = LOOP + 5;
    for (const uint8_t level : {'1', '2', '3', '4', '1', '4', '2', '3'}) {
        keys.push_back({f, level});
        f += 37;
    }
    for (int i = 0; i < 16; ++i) {
        keys.push_back({f++, '+'});
    }
    for (int i = 0; i < 17; ++i) {
        keys.push_back({f++, '-'});
    }
    for (int i = 0; i < 700; ++i) {
        keys.push_back({f++, ' '});
    }
    for (; f < LOOP + LOOP_FRAMES - 200; f += 23) {
        keys.push_back({f, '\r'});
        keys.push_back({f + 11, static_cast<uint8_t>(f % 2 ? '+' : '-')});
    }
    keys.push_back({LOOP + LOOP_FRAMES, 27});
    return keys;
}

// A listener that allocates nothing: it types the script's keys and counts.
class ScriptedShow : public vga::Listener {
  public:
    explicit ScriptedShow(const std::vector<Key>& k) : keys(k) {}

    void start() {
        frames = 0;
        next = 0;
        transitions = 0;
        lastStep = 0;
        typeDue();
    }
    void frame(const vga::State&, vga::FrameKind) override {
        ++frames;
        if (windowStep != 0 && lastStep == 0) {
            ++transitions;
        }
        lastStep = windowStep;
        typeDue();
    }
    void trace(const char*) override { ++traceLines; }
    void print(const char*, size_t count) override { printed += count; }

    uint32_t frames = 0;
    uint32_t transitions = 0;
    unsigned long traceLines = 0;
    size_t printed = 0;

  private:
    void typeDue() {
        while (next < keys.size() && keys[next].afterFrame <= frames) {
            vga::typeKey(keys[next++].ascii);
        }
    }
    const std::vector<Key>& keys;
    size_t next = 0;
    uint8_t lastStep = 0;
};

TEST(Allocation, TheCounterSeesNewAndMalloc) {
    ASSERT_TRUE(heapCountingActive());
    static void* volatile kept;
    HeapCount count;
    kept = ::operator new(24);
    ::operator delete(kept);
    kept = std::malloc(24);
    std::free(kept);
    EXPECT_GE(count.allocations(), 2u);
}

TEST(Allocation, NoneWhileTheShowRunsOnTheMachine) {
    const std::vector<Key> keys = keyScript();
    ScriptedShow show(keys);
    // Twice in one process: the second run starts from the reset state.
    for (int run = 0; run < 2; ++run) {
        vga::attach(&show);
        vga::reset();
        show.start();
        int code = -1;
        unsigned long allocations = 0;
        {
            HeapCount count;
            code = vga::run();
            allocations = count.allocations();
        }
        vga::attach(nullptr);
        EXPECT_EQ(allocations, 0u) << "run " << run;
        EXPECT_EQ(code, 0);
        EXPECT_EQ(show.frames, LOOP + LOOP_FRAMES + 64);
        EXPECT_GE(show.transitions, 2u * TRANSITION_COUNT) << "every record at least twice";
        EXPECT_GT(show.traceLines, 0u);
        EXPECT_GT(show.printed, 0u);
    }
}

class QuietRecorder : public vga::Recorder {
  public:
    using Recorder::Recorder;

  protected:
    void takeFrame(uint64_t, const vga::State&, vga::FrameKind) override {}
};

TEST(Allocation, NoneWhileTheRecorderRunsTheShow) {
    std::vector<vga::KeyPress> keys;
    for (const Key& k : keyScript()) {
        keys.push_back({k.afterFrame, k.ascii});
    }
    QuietRecorder recorder(keys, 0);
    int code = -1;
    unsigned long allocations = 0;
    {
        HeapCount count;
        code = recorder.run();
        allocations = count.allocations();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(recorder.frames(), LOOP + LOOP_FRAMES + 64);
}

} // namespace
