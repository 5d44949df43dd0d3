/*
 * Gathers what a recorder run delivers into one ShowRun in memory. runShowHeadless creates the
 * result and lends it by reference to a local vga::Recorder subclass, whose overrides append trace
 * lines, printed bytes and frames. The exit code and the dropped keys are filled in once run() has
 * returned.
 */
#include "support/capture.h"

#include <cstring>

namespace testing_support {
namespace {

class MemoryRecorder : public vga::Recorder {
  public:
    MemoryRecorder(std::vector<vga::KeyPress> keys, uint32_t limit, ShowRun& out, bool frames,
                   bool trace)
        : Recorder(std::move(keys), limit), result(out), keepFrames(frames), keepTrace(trace) {}

    void trace(const char* line) override {
        if (keepTrace) {
            result.trace.push_back(std::to_string(frames()) + " " + line);
        }
    }
    void print(const char* bytes, size_t count) override { result.printed.append(bytes, count); }

  protected:
    void takeFrame(uint64_t number, const vga::State& s, vga::FrameKind kind) override {
        if (!keepFrames) {
            return;
        }
        // Screen and DAC are copied, so a stored frame does not change when the machine's state
        // moves on.
        Frame f{static_cast<uint32_t>(number), kind, s.mode, {}, {}};
        if (s.mode == 0x13) {
            f.screen.assign(s.vram, s.vram + sizeof s.vram);
        } else {
            f.screen.assign(s.text, s.text + sizeof s.text);
        }
        std::memcpy(f.dac.data(), s.dac, 768);
        result.frames.push_back(std::move(f));
    }

  private:
    ShowRun& result;
    bool keepFrames;
    bool keepTrace;
};

} // namespace

ShowRun runShowHeadless(std::vector<vga::KeyPress> keys, uint32_t frameLimit, bool keepFrames,
                        bool keepTrace) {
    // Declared before the recorder, which holds a reference to it and so must not outlive it.
    ShowRun run;
    MemoryRecorder recorder(std::move(keys), frameLimit, run, keepFrames, keepTrace);
    run.exitCode = recorder.run();
    run.droppedKeys = static_cast<uint32_t>(recorder.droppedKeys());
    if (!keepFrames) {
        run.frames.clear();
    }
    return run;
}

} // namespace testing_support
