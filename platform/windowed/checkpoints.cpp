#include "platform/windowed/checkpoints.h"

#include <algorithm>
#include <utility>

#include "platform/vga/machine.h"

namespace windowed {

Checkpoints::Checkpoints(uint64_t spacingFrames, size_t mostKept)
    : spacing(spacingFrames < 1 ? 1 : spacingFrames), most(mostKept < 2 ? 2 : mostKept) {}

void Checkpoints::offer(uint64_t frame, uint64_t extra) {
    // The first checkpoint after `frame`, and the one before.
    const auto after =
        std::upper_bound(taken.begin(), taken.end(), frame,
                         [](uint64_t f, const Checkpoint& c) { return f < c.frame; });
    // Every frame wants one at most `spacing` before it; thinning takes away
    // what turns out too close.
    if (after != taken.begin() && frame - std::prev(after)->frame < spacing) {
        return;
    }
    Checkpoint c{frame, extra, {}};
    if (!free.empty()) {
        c.snapshot = std::move(free.back());
        free.pop_back();
    }
    c.snapshot.resize(vga::snapshotBytes());
    vga::saveSnapshot(c.snapshot.data());
    taken.insert(after, std::move(c));
    thin(frame);
}

void Checkpoints::drop(size_t index) {
    free.push_back(std::move(taken[index].snapshot));
    taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(index));
    // Spare memory for one checkpoint is enough: the rest goes back.
    if (free.size() > 1) {
        free.resize(1);
    }
}

void Checkpoints::thin(uint64_t around) {
    // The gap the checkpoints around one may leave, for its distance from
    // `around`: the first and the last stay.
    const auto allowedAt = [this, around](uint64_t at) {
        const uint64_t distance = at > around ? at - around : around - at;
        return std::max(spacing, distance / DENSITY);
    };
    for (size_t i = 1; i + 1 < taken.size();) {
        if (taken[i + 1].frame - taken[i - 1].frame <= allowedAt(taken[i].frame)) {
            drop(i);
        } else {
            ++i;
        }
    }
    // Over the budget: the one that leaves the smallest gap for what its
    // distance allows goes (the far ones first).
    while (taken.size() > most) {
        size_t best = 1;
        double bestScore = 0;
        for (size_t i = 1; i + 1 < taken.size(); ++i) {
            const double score = static_cast<double>(taken[i + 1].frame - taken[i - 1].frame) /
                                 static_cast<double>(allowedAt(taken[i].frame));
            if (i == 1 || score < bestScore) {
                best = i;
                bestScore = score;
            }
        }
        drop(best);
    }
}

bool Checkpoints::restoreBefore(uint64_t target, uint64_t& frame, uint64_t& extra) {
    const auto after =
        std::lower_bound(taken.begin(), taken.end(), target,
                         [](const Checkpoint& c, uint64_t t) { return c.frame < t; });
    if (after == taken.begin()) {
        return false;
    }
    const Checkpoint& c = *std::prev(after);
    vga::loadSnapshot(c.snapshot.data());
    frame = c.frame;
    extra = c.extra;
    return true;
}

void Checkpoints::forgetFrom(uint64_t frame) {
    while (!taken.empty() && taken.back().frame >= frame) {
        drop(taken.size() - 1);
    }
}

void Checkpoints::clear() {
    taken.clear();
    free.clear();
}

size_t Checkpoints::bytes() const {
    size_t total = 0;
    for (const Checkpoint& c : taken) {
        total += c.snapshot.capacity();
    }
    for (const std::vector<uint8_t>& f : free) {
        total += f.capacity();
    }
    return total;
}

size_t Checkpoints::budget() const {
    return (most + 1) * vga::snapshotBytes();
}

std::vector<uint64_t> Checkpoints::frames() const {
    std::vector<uint64_t> out;
    for (const Checkpoint& c : taken) {
        out.push_back(c.frame);
    }
    return out;
}

} // namespace windowed
