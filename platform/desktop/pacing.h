// Pacing a windowed front end on the retrace grid: which of the machine's
// frames a window shows, and when. The clock is the platform's (each front end
// defines now_ns and sleepUntil_ns).
#pragma once

#include <cstdint>

#include "platform/desktop/retrace_grid.h"
#include "platform/desktop/stats.h"
#include "platform/vga/machine.h"

namespace desktop {

// Monotonic clock in nanoseconds; sleeps until an absolute time on it.
int64_t now_ns();
void sleepUntil_ns(int64_t deadline_ns);

// A frame of the machine: for a retrace the show waits for, sleeps to its
// tick; returns true when the frame is to be presented now (every retrace,
// and an unpaced frame once per tick). Counts the frame in stats, and the
// wake-up lateness when record is set.
bool paceFrame(RetraceGrid& grid, vga::FrameKind kind, RunStats& stats, bool record);

} // namespace desktop
