// intro-capture: the show on the software VGA machine, headless and
// deterministic, recording its frames.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless/recorder.h"

namespace {
class CountingRecorder : public headless::Recorder {
  public:
    using Recorder::Recorder;
    void print(const char* bytes, size_t count) override { std::fwrite(bytes, 1, count, stdout); }

  protected:
    void takeFrame(uint32_t, const vga::State&, vga::FrameKind) override {}
};
} // namespace

int main(int argc, char** argv) {
    std::vector<headless::KeyPress> keys;
    uint32_t limit = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            limit = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        }
    }
    CountingRecorder recorder(keys, limit);
    const int code = recorder.run();
    std::fprintf(stderr, "%u frames\n", recorder.frames());
    return code < 0 ? 0 : code;
}
