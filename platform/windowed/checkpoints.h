// Checkpoints of the show while it plays and while it seeks: snapshots of the
// machine (vga::saveSnapshot) taken between two steps, so that a seek back
// starts from the newest one before its frame instead of from power-on.
//
// Spacing: one at least every `spacing` frames where the show goes; near the
// frame the show stands on they are that close, further away thinned to
// about DENSITY for each doubling of the distance (the gap around a
// checkpoint d frames away may grow to d / DENSITY). A step back re-runs at
// most `spacing` frames; a jump a distance d back at most about d / DENSITY.
// At most `most` are kept (the budget: most x vga::snapshotBytes()).
//
// Checkpoint n is the show after the step that took frame n (with the keys
// typed after frame n): run on, its next frame is n + 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace windowed {

class Checkpoints {
  public:
    static constexpr uint64_t SPACING = 2048;
    static constexpr uint64_t DENSITY = 4;
    static constexpr size_t MOST = 64;

    explicit Checkpoints(uint64_t spacing = SPACING, size_t most = MOST);

    // The show stands between two steps at frame `frame` (>= 1); `extra` is
    // the caller's (kept with the checkpoint). Takes a checkpoint here when
    // none is within the spacing, and thins the rest.
    void offer(uint64_t frame, uint64_t extra);
    // Loads the newest checkpoint before frame `target` (its frame below
    // target) into the machine: its frame and extra, or false if none is.
    bool restoreBefore(uint64_t target, uint64_t& frame, uint64_t& extra);
    // Forgets the checkpoints of frame `frame` and later (the keys after it
    // have changed).
    void forgetFrom(uint64_t frame);
    void clear();

    size_t count() const { return taken.size(); }
    // The memory they hold (their snapshots), and the most they may hold.
    size_t bytes() const;
    size_t budget() const;
    // The frames they stand at, oldest first.
    std::vector<uint64_t> frames() const;

  private:
    struct Checkpoint {
        uint64_t frame;
        uint64_t extra;
        std::vector<uint8_t> snapshot;
    };
    void thin(uint64_t around);
    void drop(size_t index);

    uint64_t spacing;
    size_t most;
    std::vector<Checkpoint> taken;          // by frame
    std::vector<std::vector<uint8_t>> free; // snapshots' memory to use again
};

} // namespace windowed
