/*
 * Brackets one run of the show with its two outputs, the timing figures and the key record. A
 * front end asks recordWritable before it opens a window, because runRecorded finds out about a
 * failed write only after the show has ended.
 */
#include "platform/windowed/desktop_show.h"

#include <cstdio>

#include "platform/files/quote.h"
#include "platform/windowed/clock.h"

namespace windowed {

bool recordWritable(const std::string& name, const Options& options) {
    std::string error;
    if (!options.record.empty() && !files::canWrite(options.record, error)) {
        std::fprintf(stderr, "%s: --record: %s\n", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

int runRecorded(WindowedShow& show, const std::string& name, const Options& options) {
    const int64_t start = now_ns();
    const double cpuStart = cpuSeconds();
    int code = show.run();
    // Both clocks are read before the record is written, so the time spent on that file stays out
    // of the figures.
    if (options.stats) {
        printStats(show.stats(), static_cast<double>(now_ns() - start) / 1e9,
                   cpuSeconds() - cpuStart);
    }
    // The record is written even when the show returned a nonzero code.
    if (!options.record.empty()) {
        std::string error;
        if (files::writeWholeFileNow(options.record, show.keyLog().script(), error)) {
            std::fprintf(stderr, "%s: %zu keys recorded in %s\n", name.c_str(),
                         show.keyLog().entries().size(), files::inQuotes(options.record).c_str());
        } else {
            std::fprintf(stderr, "%s: --record: %s\n", name.c_str(), error.c_str());
            code = code == 0 ? 1 : code;
        }
    }
    return code;
}

} // namespace windowed
