// The golden capture: runs key scripts on the software VGA machine through
// the capture's recorder and compares, line by line, what happens against a
// committed record: every frame's screen and DAC (as 64-bit FNV-1a digests of
// the raw bytes), every line of the service trace and every byte printed.
//
//   golden check FOLDER OUT   every FOLDER/*.golden; on a mismatch the first
//                             differing line is named and the frame it belongs
//                             to written to OUT as actual and expected PNGs,
//                             with the first differing pixel and DAC entry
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/options.h"
#include "platform/png/png_frame.h"
#include "platform/png/png_read.h"
#include "platform/vga/recorder.h"

namespace {

// Each byte is XORed in before the multiply, and the product wraps modulo 2^64 as unsigned
// arithmetic does. An empty buffer gives the starting value. A change to either constant or to the
// order of the two operations alters the digests, and the committed records no longer match.
uint64_t fnv1a(const uint8_t* bytes, size_t count) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < count; ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

// The buffer holds 16 digits and the terminating NUL. Zero padding keeps the width fixed: 255
// becomes 00000000000000ff.
std::string hex64(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

// The lines of one run, and the frame the caller asked to keep as a PNG.
class GoldenRecorder : public vga::Recorder {
  public:
    // A pngFrame of 0 keeps no picture, since frames are numbered from 1, as frameAt counts them.
    GoldenRecorder(std::vector<vga::KeyPress> keys, uint32_t limit, uint32_t pngFrame,
                   std::string pngPath)
        : Recorder(std::move(keys), limit), keepFrame(pngFrame), keepPath(std::move(pngPath)) {}

    std::vector<std::string> lines;
    // Read by runScript after the run: any text here turns the whole run into a failure.
    std::string pngError;

    void trace(const char* line) override {
        // The frame count places the call in time, so a call that slips past a frame boundary
        // shows as a difference even when its text is the same.
        lines.push_back("trace " + std::to_string(frames()) + " " + line);
    }
    void print(const char* bytes, size_t count) override {
        std::string line = "print ";
        for (size_t i = 0; i < count; ++i) {
            char pair[3];
            // Without the cast a negative char would be sign-extended: 0xE4 would print as
            // ffffffe4, cut by the three-byte buffer to ff.
            std::snprintf(pair, sizeof pair, "%02x", static_cast<uint8_t>(bytes[i]));
            line += pair;
        }
        lines.push_back(line);
    }

  protected:
    // Screen and DAC get separate digests, so a differing line tells whether the pixels, the
    // colours or both changed. Any mode other than 0x13 is written as 03 and digested from the
    // text buffer.
    void takeFrame(uint64_t number, const vga::State& s, vga::FrameKind kind) override {
        std::string line = "frame " + std::to_string(number) +
                           (kind == vga::FrameKind::Retrace ? " retrace " : " keycheck ");
        if (s.mode == 0x13) {
            line += "13 screen " + hex64(fnv1a(s.vram, sizeof s.vram));
        } else {
            // The cursor position is appended to the text bytes, so a frame that differs just in
            // where the cursor stands gets another digest.
            uint8_t text[sizeof s.text + 2];
            std::memcpy(text, s.text, sizeof s.text);
            text[sizeof s.text] = s.cursorRow;
            text[sizeof s.text + 1] = s.cursorColumn;
            line += "03 screen " + hex64(fnv1a(text, sizeof text));
        }
        line += " dac " + hex64(fnv1a(s.dac, sizeof s.dac));
        lines.push_back(line);
        // A picture that cannot be written ends the run early; the message left in pngError makes
        // runScript fail.
        if (number == keepFrame && !png_frame::writeFramePng(keepPath, s, pngError)) {
            requestStop();
        }
    }

  private:
    uint32_t keepFrame;
    std::string keepPath;
};

// A record file split after its keys line: update writes the header back as it was and replaces
// the lines that follow.
struct Record {
    std::vector<std::string> header; // comments and the keys line
    std::string keys;
    std::vector<std::string> lines;
};

// Lines up to and including the keys line go to the header unexamined, the later ones to lines. A
// file without a keys line is refused, but the header has been filled by then.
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
            // A bare "keys" is the empty script, a run without key presses. Otherwise the script
            // starts after the five characters of "keys ": "keys 10:32" gives "10:32".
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

// Plays one script and hands back its lines, ending with the exit line. The caller's lines are
// replaced on success alone. A false return means a bad script or an unwritten picture, not a show
// that ended with a nonzero code: that code is part of the record.
bool runScript(const std::filesystem::path& path, const std::string& keyScript, uint32_t limit,
               uint32_t pngFrame, const std::string& pngPath, std::vector<std::string>& lines) {
    std::vector<vga::KeyPress> keys;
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
    // The exit code, frame total and dropped keys are known after run() returns, so this line
    // comes last.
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
    // A directory iterator gives its entries in no specified order; sorting keeps the output the
    // same from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

// The frame a difference at line `at` belongs to: the one after the frames
// both runs recorded before it (a frame line that differs is that frame).
uint32_t frameAt(const std::vector<std::string>& lines, size_t at) {
    uint32_t frames = 0;
    for (size_t i = 0; i < at; ++i) {
        frames += lines[i].rfind("frame ", 0) == 0 ? 1 : 0;
    }
    // Counting stops before `at`, so an index one past the last line is allowed. With three frame
    // lines before the difference the answer is 4, a frame the run may never have reached; check
    // handles that case.
    return frames + 1;
}

// Quotes an argument for a POSIX shell, where nothing is special between single quotes. A quote
// inside closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (const char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Names the first pixel and the first palette entry where the two pictures
// differ.
void comparePictures(const std::string& expectedPath, const std::string& actualPath) {
    png_read::Image expected;
    png_read::Image actual;
    std::string error;
    if (!png_read::readPng(expectedPath, expected, error) ||
        !png_read::readPng(actualPath, actual, error)) {
        std::fprintf(stderr, "  %s\n", error.c_str());
        return;
    }
    // The pixel loop indexes both pictures with the actual width and height, so unequal sizes must
    // end the comparison here.
    if (expected.width != actual.width || expected.height != actual.height) {
        std::fprintf(stderr, "  picture size: expected %ux%u, actual %ux%u\n", expected.width,
                     expected.height, actual.width, actual.height);
        return;
    }
    bool found = false;
    for (uint32_t y = 0; y < actual.height && !found; ++y) {
        for (uint32_t x = 0; x < actual.width && !found; ++x) {
            const auto want = expected.rgb(x, y);
            const auto got = actual.rgb(x, y);
            const size_t at = static_cast<size_t>(y) * actual.width + x;
            // The index is compared as well as the colour: two palette entries may hold the same
            // colour, and the screen digest covers the raw bytes, not what they look like.
            if (want != got || expected.pixels[at] != actual.pixels[at]) {
                std::fprintf(stderr,
                             "  first differing pixel (%u, %u): expected colour %u (%u, %u, %u), "
                             "actual colour %u (%u, %u, %u)\n",
                             x, y, expected.pixels[at], want[0], want[1], want[2],
                             actual.pixels[at], got[0], got[1], got[2]);
                found = true;
            }
        }
    }
    // Reached when the difference lies outside the pixels, for example in a DAC entry that no
    // pixel uses; the palette loop below looks for it.
    if (!found) {
        std::fprintf(stderr, "  every pixel shows the same colour\n");
    }
    // Runs to the end of the shorter palette; surplus entries in the longer one are not reported.
    for (size_t i = 0; i < expected.palette.size() && i < actual.palette.size(); ++i) {
        const auto& want = expected.palette[i];
        const auto& got = actual.palette[i];
        if (want != got) {
            std::fprintf(stderr,
                         "  first differing DAC entry %zu: expected (%u, %u, %u), actual (%u, "
                         "%u, %u) in 8 bits\n",
                         i, want[0], want[1], want[2], got[0], got[1], got[2]);
            break;
        }
    }
}

// Stops at the first record that cannot be read, run or written. Records handled before it keep
// their new contents, and the failing one keeps its old.
int update(const std::filesystem::path& folder) {
    for (const auto& path : records(folder)) {
        Record record;
        std::vector<std::string> lines;
        if (!readRecord(path, record) || !runScript(path, record.keys, 0, 0, "", lines)) {
            return 1;
        }
        // The new text goes to a neighbouring file first and takes the record's name once
        // complete, so a failed write does not destroy the old record. The inner block closes the
        // stream before the rename.
        const std::filesystem::path temporary = path.string() + ".new";
        {
            std::ofstream out(temporary);
            for (const auto& line : record.header) {
                out << line << '\n';
            }
            for (const auto& line : lines) {
                out << line << '\n';
            }
            // Stream errors stick, so this one test also catches a failed open or any failed write
            // above.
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

// Compares each record with a fresh run. A difference is counted and the next record still gets
// its turn, while a record that cannot be read or run ends the check at once.
int check(const std::filesystem::path& folder, const std::filesystem::path& out) {
    int failures = 0;
    const auto paths = records(folder);
    // An empty folder is a failure; otherwise a mistyped path would pass as if everything matched.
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
        // Afterwards i is the length of the common beginning. If it equals both sizes the runs
        // agree; if it equals one of them, that side ended early and is shown as (nothing).
        while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
            ++i;
        }
        const std::string name = path.stem().string();
        if (i == expected.size() && i == actual.size()) {
            std::printf("golden: %s: %zu lines as recorded\n", name.c_str(), actual.size());
            std::fflush(stdout);
            continue;
        }
        ++failures;
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < actual.size() ? actual[i] : "(nothing)";
        const size_t lineNumber = record.header.size() + i + 1;
        std::fprintf(stderr, "golden: %s differs first at %s:%zu\n  expected: %s\n  actual:   %s\n",
                     name.c_str(), path.c_str(), lineNumber, want.c_str(), got.c_str());
        // Either list would give the same frame here, because the lines before i are equal.
        const uint32_t frame = frameAt(actual, i);
        std::filesystem::create_directories(out);
        const std::string stem = (out / (name + "-frame-" + std::to_string(frame))).string();
        const std::string actualPng = stem + "-actual.png";
        const std::string expectedPng = stem + "-expected.png";
        // Pictures left by an earlier check must go first, or the exists() test below would take
        // an old file for this run's result.
        std::filesystem::remove(actualPng);
        std::filesystem::remove(expectedPng);
        std::vector<std::string> ignored;
        // The first run kept digests, not pictures, so the script is played again with the wanted
        // frame as both limit and picture. The run can succeed without reaching that frame, hence
        // the look for the file.
        const bool haveActual = runScript(path, record.keys, frame, frame, actualPng, ignored) &&
                                std::filesystem::exists(actualPng);
        if (haveActual) {
            std::fprintf(stderr, "  actual frame %u:   %s\n", frame, actualPng.c_str());
        } else {
            std::fprintf(stderr, "  the show records no frame %u now\n", frame);
        }
        // An outside program, named by the build, makes the expected picture, as the record holds
        // digests from which no image can be recovered. Each path is quoted because std::system
        // hands the line to a shell.
        const std::string command = quoted(GOLDEN_EXPECTED_FRAME) + " " + quoted(path.string()) +
                                    " " + std::to_string(frame) + " " + quoted(expectedPng) + " " +
                                    quoted((out / "reference").string());
        std::fflush(stderr);
        // The mismatch is already counted, so a missing expected picture costs the pixel
        // comparison but not the verdict.
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "  no expected picture (see above)\n");
            continue;
        }
        std::fprintf(stderr, "  expected frame %u: %s\n", frame, expectedPng.c_str());
        if (haveActual) {
            comparePictures(expectedPng, actualPng);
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

// Exits with 0 when all is well, 1 on a difference or an error, and 2 on a wrong command line.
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
