// The golden capture: runs key scripts on the software VGA machine through
// the capture's recorder and compares, line by line, what happens against a
// committed record: every frame's screen and DAC (as 64-bit FNV-1a digests of
// the raw bytes), every line of the service trace and every byte printed.
//
//   golden check FOLDER OUT   every FOLDER/*.golden; on a mismatch the actual
//                             frame is written to OUT as a PNG and the first
//                             differing line is named
//   golden update FOLDER      rewrites every FOLDER/*.golden from its keys line
//
// A record file: comment lines (#), one "keys SCRIPT" line (intro-capture's
// --keys syntax), then the run's lines in the order they happen:
//   trace <frames so far> <service call>   as intro-capture --trace writes it
//   print <hex bytes>                      bytes sent to standard output
//   frame <n> <retrace|keycheck> <mode> screen <digest> dac <digest>
//   end exit <code> frames <n> dropped <keys>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/options.h"
#include "platform/headless/png_frame.h"
#include "platform/headless/recorder.h"

namespace {

uint64_t fnv1a(const uint8_t* bytes, size_t count) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < count; ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

std::string hex64(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

// The lines of one run, and the frame the caller asked to keep as a PNG.
class GoldenRecorder : public headless::Recorder {
  public:
    GoldenRecorder(std::vector<headless::KeyPress> keys, uint32_t limit, uint32_t pngFrame,
                   std::string pngPath)
        : Recorder(std::move(keys), limit), keepFrame(pngFrame), keepPath(std::move(pngPath)) {}

    std::vector<std::string> lines;
    std::string pngError;

    void trace(const char* line) override {
        lines.push_back("trace " + std::to_string(frames()) + " " + line);
    }
    void print(const char* bytes, size_t count) override {
        std::string line = "print ";
        for (size_t i = 0; i < count; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", static_cast<uint8_t>(bytes[i]));
            line += pair;
        }
        lines.push_back(line);
    }

  protected:
    void takeFrame(uint32_t number, const vga::State& s, vga::FrameKind kind) override {
        std::string line = "frame " + std::to_string(number) +
                           (kind == vga::FrameKind::Retrace ? " retrace " : " keycheck ");
        if (s.mode == 0x13) {
            line += "13 screen " + hex64(fnv1a(s.vram, sizeof s.vram));
        } else {
            uint8_t text[sizeof s.text + 2];
            std::memcpy(text, s.text, sizeof s.text);
            text[sizeof s.text] = s.cursorRow;
            text[sizeof s.text + 1] = s.cursorColumn;
            line += "03 screen " + hex64(fnv1a(text, sizeof text));
        }
        line += " dac " + hex64(fnv1a(s.dac, sizeof s.dac));
        lines.push_back(line);
        if (number == keepFrame && !headless::writeFramePng(keepPath, s, pngError)) {
            requestStop();
        }
    }

  private:
    uint32_t keepFrame;
    std::string keepPath;
};

struct Record {
    std::vector<std::string> header; // comments and the keys line
    std::string keys;
    std::vector<std::string> lines;
};

bool readRecord(const std::filesystem::path& path, Record& record) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "golden: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    bool keysSeen = false;
    while (std::getline(in, line)) {
        if (!keysSeen) {
            record.header.push_back(line);
            if (line.rfind("keys ", 0) == 0 || line == "keys") {
                record.keys = line.size() > 5 ? line.substr(5) : "";
                keysSeen = true;
            }
        } else {
            record.lines.push_back(line);
        }
    }
    if (!keysSeen) {
        std::fprintf(stderr, "golden: %s has no keys line\n", path.c_str());
    }
    return keysSeen;
}

bool runScript(const std::filesystem::path& path, const std::string& keyScript, uint32_t limit,
               uint32_t pngFrame, const std::string& pngPath, std::vector<std::string>& lines) {
    std::vector<headless::KeyPress> keys;
    std::string error;
    if (!headless::parseKeyScript(keyScript, keys, error)) {
        std::fprintf(stderr, "golden: %s: keys: %s\n", path.c_str(), error.c_str());
        return false;
    }
    GoldenRecorder recorder(std::move(keys), limit, pngFrame, pngPath);
    const int code = recorder.run();
    if (!recorder.pngError.empty()) {
        std::fprintf(stderr, "golden: %s\n", recorder.pngError.c_str());
        return false;
    }
    recorder.lines.push_back("end exit " + std::to_string(code) + " frames " +
                             std::to_string(recorder.frames()) + " dropped " +
                             std::to_string(recorder.droppedKeys()));
    lines = std::move(recorder.lines);
    return true;
}

std::vector<std::filesystem::path> records(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".golden") {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The frame a line belongs to: its own number for a frame line, else the
// frames recorded before it.
uint32_t frameOf(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    uint32_t number = 0;
    in >> word >> number;
    return word == "frame" ? number : number + 1;
}

int update(const std::filesystem::path& folder) {
    for (const auto& path : records(folder)) {
        Record record;
        std::vector<std::string> lines;
        if (!readRecord(path, record) || !runScript(path, record.keys, 0, 0, "", lines)) {
            return 1;
        }
        const std::filesystem::path temporary = path.string() + ".new";
        {
            std::ofstream out(temporary);
            for (const auto& line : record.header) {
                out << line << '\n';
            }
            for (const auto& line : lines) {
                out << line << '\n';
            }
            if (!out.flush()) {
                std::fprintf(stderr, "golden: cannot write %s\n", temporary.c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, path);
        std::printf("golden: %s: %zu lines\n", path.filename().c_str(), lines.size());
    }
    return 0;
}

int check(const std::filesystem::path& folder, const std::filesystem::path& out) {
    int failures = 0;
    const auto paths = records(folder);
    if (paths.empty()) {
        std::fprintf(stderr, "golden: no .golden files in %s\n", folder.c_str());
        return 1;
    }
    for (const auto& path : paths) {
        Record record;
        std::vector<std::string> actual;
        if (!readRecord(path, record) || !runScript(path, record.keys, 0, 0, "", actual)) {
            return 1;
        }
        const auto& expected = record.lines;
        size_t i = 0;
        while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
            ++i;
        }
        const std::string name = path.stem().string();
        if (i == expected.size() && i == actual.size()) {
            std::printf("golden: %s: %zu lines as recorded\n", name.c_str(), actual.size());
            continue;
        }
        ++failures;
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < actual.size() ? actual[i] : "(nothing)";
        const size_t lineNumber = record.header.size() + i + 1;
        std::fprintf(stderr, "golden: %s differs first at %s:%zu\n  expected: %s\n  actual:   %s\n",
                     name.c_str(), path.c_str(), lineNumber, want.c_str(), got.c_str());
        const uint32_t frame = frameOf(i < actual.size() ? got : want);
        std::filesystem::create_directories(out);
        const std::string png =
            (out / (name + "-frame-" + std::to_string(frame) + "-actual.png")).string();
        std::vector<std::string> ignored;
        if (runScript(path, record.keys, frame, frame, png, ignored) &&
            std::filesystem::exists(png)) {
            std::fprintf(stderr, "  actual frame %u: %s\n", frame, png.c_str());
        }
    }
    if (failures != 0) {
        std::fprintf(stderr,
                     "golden: %d of %zu scripts differ; after a deliberate change of the show "
                     "remake the records with: cmake --build --preset ci --target golden-update\n",
                     failures, paths.size());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "check") == 0) {
        return check(argv[2], argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "update") == 0) {
        return update(argv[2]);
    }
    std::fprintf(stderr, "usage: golden check FOLDER OUT | golden update FOLDER\n");
    return 2;
}
