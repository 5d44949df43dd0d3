/*
 * Turns an argument list into CaptureOptions through one table: parseOptions looks each argument
 * up in OPTIONS, settles where its value comes from and hands it to the row's apply function,
 * which checks and stores it. usageText prints the same table, so a new option needs one row and
 * one apply function. checkCombination runs after the last argument, so the order of the options
 * does not matter to it. checkEnding is a separate call for a filled CaptureOptions and, like
 * usageText, takes its frame numbers from wholePass.
 */
#include "platform/headless/options.h"

#include <cstdio>
#include <cstring>

#include "platform/files/quote.h"
#include "platform/headless/pass.h"
#include "platform/headless/video.h"

namespace headless {
namespace {

// Seconds at the VGA's 70.086 frames per second (125875/1796), one decimal.
std::string passDuration(uint32_t frames) {
    // Works in whole tenths of a second and adds half the divisor to round to the nearest: 128
    // frames give (2298880 + 62937) / 125875 = 18, printed as "1.8 s". The 64-bit product cannot
    // overflow, whatever the 32-bit frame count.
    const uint64_t tenths = (uint64_t{frames} * 1796 * 10 + 125875 / 2) / 125875;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

using files::inQuotes;

bool applyOut(CaptureOptions& o, const char* value, std::string& error) {
    // An empty value gets here from "--out=" or an empty argument. It is refused because an empty
    // outDir means that no frames are written.
    if (*value == 0) {
        error = "--out needs a folder name, not an empty one";
        return false;
    }
    o.outDir = value;
    return true;
}

bool applyKeys(CaptureOptions& o, const char* value, std::string& error) {
    std::string why;
    if (!vga::readKeysArgument(value, o.keys, why)) {
        error = "--keys " + why;
        return false;
    }
    return true;
}

bool applyFrames(CaptureOptions& o, const char* value, std::string& error) {
    uint64_t n = 0;
    // Zero is refused because a frameLimit of 0 stands for no limit; checkEnding would then treat
    // the option as not given.
    if (!vga::parseDecimal(value, UINT64_MAX, n) || n == 0) {
        error = "--frames " + inQuotes(value) +
                ": expected a whole number from 1 to 18446744073709551615";
        return false;
    }
    o.frameLimit = n;
    return true;
}

bool applyTrace(CaptureOptions& o, const char* value, std::string& error) {
    if (*value == 0) {
        error = "--trace needs a file name, not an empty one";
        return false;
    }
    o.traceFile = value;
    return true;
}

bool applyExport(CaptureOptions& o, const char* value, std::string& error) {
    if (*value == 0) {
        error = "--export-resources needs a folder name, not an empty one";
        return false;
    }
    o.exportDir = value;
    return true;
}

bool applyVideo(CaptureOptions& o, const char* value, std::string& error) {
    VideoFormat format;
    // Only the ending is checked here, so that a bad name fails while the options are parsed;
    // VideoEncoder::open works the format out again from the name.
    if (!videoFormatFor(value, format)) {
        error = "--video " + inQuotes(value) + ": the name must end in .mp4, .webm or .gif";
        return false;
    }
    o.videoFile = value;
    return true;
}

bool applyVideoSize(CaptureOptions& o, const char* value, std::string& error) {
    // parseVideoSize writes width and height only when both are good, so the defaults survive a
    // refused value.
    return parseVideoSize(value, o.videoWidth, o.videoHeight, error);
}

bool applyIntro(CaptureOptions& o, const char* value, std::string& error) {
    if (*value == 0) {
        error = "--intro needs a file or folder name, not an empty one";
        return false;
    }
    o.introFile = value;
    return true;
}

bool applyHelp(CaptureOptions& o, const char*, std::string&) {
    o.help = true;
    return true;
}

bool applyVersion(CaptureOptions& o, const char*, std::string&) {
    o.version = true;
    return true;
}

bool applyPass(CaptureOptions& o, const char*, std::string&) {
    o.pass = true;
    // The index is taken before push_back, so it names the element about to be added: with two
    // keys already in the list, passKey is 2.
    o.passKey = o.keys.size();
    o.keys.push_back({wholePass().keyAfterFrame, PASS_KEY});
    return true;
}

// One option as both the parser and the help text see it. `apply` gets an empty string, not a null
// pointer, when valueName is nullptr.
struct OptionRow {
    const char* name;
    const char* valueName; // nullptr: the option takes no value
    const char* help;
    bool (*apply)(CaptureOptions&, const char* value, std::string& error);
};

// One row per option; --help lists them in this order.
constexpr OptionRow OPTIONS[] = {
    {"--out", "DIR",
     "write every recorded frame as DIR/frame-000001.png, ... (DIR is created if missing; "
     "a DIR that already holds frame files is refused: remove them or name another folder)",
     applyOut},
    {"--keys", "R:K,...",
     "type the key with ASCII code K right after recorded frame R (R 0: before the show); "
     "K is decimal or a quoted character such as '+'; @FILE reads the script from FILE, "
     "where spaces and line breaks may also separate the keys",
     applyKeys},
    {"--frames", "N", "stop after N recorded frames if the show has not ended", applyFrames},
    {"--pass", nullptr,
     "end the show after one whole pass: type Escape once every message page has had its rest "
     "and the whole scroll text has gone by (see below)",
     applyPass},
    {"--trace", "FILE", "write one line per machine service call, prefixed by the frames so far",
     applyTrace},
    {"--export-resources", "DIR",
     "write font.bin, picture.bin and scroll.txt (the embedded resources) into DIR and exit",
     applyExport},
    {"--video", "FILE",
     "encode the recorded frames with ffmpeg as FILE (.mp4, .webm or .gif) at 70.086 "
     "frames per second, 4:3 with sharp pixels",
     applyVideo},
    {"--video-size", "WxH", "the video's size, default 1280x960 (a 4:3 picture, centred)",
     applyVideoSize},
    {"--intro", "FILE|DIR",
     "play the packed intro FILE (NAME.intro, as intro-make makes it) or the definition "
     "folder DIR instead of the project's own; a damaged one is refused before the show",
     applyIntro},
    {"--help", nullptr, "show this text and exit", applyHelp},
    {"--version", nullptr, "show the version and exit", applyVersion},
};
// Sizes the `seen` array, whose entries match the rows by index, and doubles as the "no such
// option" value in parseOptions.
constexpr size_t OPTION_COUNT = sizeof OPTIONS / sizeof OPTIONS[0];

// Options that mean nothing together are refused rather than ignored.
bool checkCombination(const bool (&seen)[OPTION_COUNT], std::string& error) {
    // Looks options up by name rather than by row number, so that rows can be moved freely. A
    // misspelt name here would simply count as not given.
    auto given = [&](std::string_view name) {
        for (size_t k = 0; k < OPTION_COUNT; ++k) {
            if (seen[k] && name == OPTIONS[k].name) {
                return true;
            }
        }
        return false;
    };
    if (given("--export-resources")) {
        for (const char* other : {"--out", "--keys", "--trace", "--video", "--video-size"}) {
            if (given(other)) {
                error = std::string("--export-resources only exports and exits: it cannot be "
                                    "combined with ") +
                        other;
                return false;
            }
        }
    }
    // Tests whether the option was typed, not its value, so even the default size is refused
    // without --video.
    if (given("--video-size") && !given("--video")) {
        error = "--video-size needs --video (the size of which video?)";
        return false;
    }
    return true;
}

} // namespace

bool parseOptions(int argc, const char* const* argv, CaptureOptions& options, std::string& error) {
    bool seen[OPTION_COUNT] = {};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Both "--name value" and "--name=value".
        const char* equals = std::strchr(arg, '=');
        // Cut at the first '=', so a value may hold more of them: "--out=a=b" is --out with the
        // value "a=b". An argument without a leading dash stays whole.
        const std::string name =
            equals != nullptr && arg[0] == '-' ? std::string(arg, equals) : std::string(arg);
        size_t which = OPTION_COUNT;
        for (size_t k = 0; k < OPTION_COUNT; ++k) {
            if (name == OPTIONS[k].name) {
                which = k;
            }
        }
        if (which == OPTION_COUNT) {
            error = arg[0] == '-'
                        ? "unknown option " + inQuotes(name)
                        : "unexpected argument " + inQuotes(arg) + " (options start with --)";
            return false;
        }
        const OptionRow& row = OPTIONS[which];
        // Checked before apply runs, so a repeated --pass cannot add a second key.
        if (seen[which]) {
            error = std::string(row.name) + " is given more than once";
            return false;
        }
        seen[which] = true;
        const char* value = "";
        if (row.valueName != nullptr) {
            if (equals != nullptr && arg[0] == '-') {
                // Points just past the '='; "--out=" thus gives an empty string, which is left to
                // the apply function to judge.
                value = equals + 1;
            } else if (i + 1 < argc) {
                // The next argument is consumed whatever it looks like, so a value may begin with
                // a dash: "--out --pass" names a folder "--pass".
                value = argv[++i];
            } else {
                error = std::string(row.name) + " needs a value (" + row.valueName + ")";
                return false;
            }
        } else if (equals != nullptr) {
            error = std::string(row.name) + " takes no value";
            return false;
        }
        // Values are stored as they are met, so after a failure `options` still holds those of the
        // earlier arguments.
        if (!row.apply(options, value, error)) {
            return false;
        }
    }
    return checkCombination(seen, error);
}

std::string usageText(const std::string& name) {
    std::string text = "Usage: " + name +
                       " [OPTION]...\n"
                       "Runs the show headless on the software VGA machine, deterministically,\n"
                       "and records a frame at every retrace (at detail levels 0 and 1, where the\n"
                       "loop never waits, at every key check). The hint goes to standard output.\n"
                       "--out and --video need an ending: --pass, --frames N or a key outside\n"
                       "the command set (space, Enter, '+', '-', '1' to '4').\n\n"
                       "Options:\n";
    for (const OptionRow& row : OPTIONS) {
        std::string head = std::string("  ") + row.name;
        if (row.valueName != nullptr) {
            head += std::string(" ") + row.valueName;
        }
        text += head + "\n      " + row.help + "\n";
    }
    // The figures filled in below come from wholePass and follow the show's tables; the words
    // "thirty" and "128" are fixed text and have to be kept in step by hand.
    const ShowPass pass = wholePass();
    char passText[600];
    std::snprintf(passText, sizeof passText,
                  "\nOne whole pass, with no other key: the thirty message pages have had their\n"
                  "rests when the next transition would start, in loop frame %u; the whole scroll\n"
                  "text has gone by in loop frame %u. --pass types Escape after recorded frame\n"
                  "%u (the 128 frames of the two fades, then %u loop frames): %u frames with\n"
                  "the exit fade, %s at 70.086 frames per second.\n",
                  pass.windowLoopFrames, pass.scrollLoopFrames, pass.keyAfterFrame, pass.loopFrames,
                  pass.frames, passDuration(pass.frames).c_str());
    text += passText;
    text += "\nExample: " + name + " --out frames --keys \"200:27\"\n";
    return text;
}

bool checkEnding(const CaptureOptions& options, std::string& error) {
    // Only runs that write frames or a video are checked, and any frame limit is enough to end
    // them.
    if ((options.outDir.empty() && options.videoFile.empty()) || options.frameLimit != 0) {
        return true;
    }
    // The key that --pass adds is in this list as well, so --pass needs no test of its own. One
    // ending key is enough, whatever its frame.
    for (const KeyPress& key : options.keys) {
        if (endsTheShow(key.ascii)) {
            return true;
        }
    }
    const ShowPass pass = wholePass();
    error = std::string(options.outDir.empty() ? "--video" : "--out") +
            ": the show never ends without a key outside its command set, so this run would "
            "never stop; add --pass (one whole pass, " +
            std::to_string(pass.frames) +
            " frames), --frames N, or an ending key such as --keys \"" +
            std::to_string(pass.keyAfterFrame) + ":27\" (Escape)";
    return false;
}

} // namespace headless
