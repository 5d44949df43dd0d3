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
    if (after != taken.begin() && frame - std::prev(after)->frame < spacing) {
        return;
    }
    if (after != taken.end() && after->frame - frame < spacing) {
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
    // A checkpoint goes where its neighbours stand close enough for their
    // distance from `around`: the first and the last stay.
    for (size_t i = 1; i + 1 < taken.size();) {
        const uint64_t at = taken[i].frame;
        const uint64_t distance = at > around ? at - around : around - at;
        const uint64_t allowed = std::max(spacing, distance / DENSITY);
        if (taken[i + 1].frame - taken[i - 1].frame <= allowed) {
            drop(i);
        } else {
            ++i;
        }
    }
    // Over the budget: the one whose neighbours stand closest goes.
    while (taken.size() > most) {
        size_t best = 1;
        for (size_t i = 2; i + 1 < taken.size(); ++i) {
            if (taken[i + 1].frame - taken[i - 1].frame <
                taken[best + 1].frame - taken[best - 1].frame) {
                best = i;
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
