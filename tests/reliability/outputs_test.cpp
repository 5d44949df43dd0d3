// What the outputs of intro-capture and the tools promise, one case per row:
// a device, a FIFO, a descriptor, a link, a hard link or a read-only file
// given as an output; two outputs on one file; a hostile PNG header; a
// folder or a NUL byte where a tool expects text; an unwritable standard
// output; options that mean nothing together; a stale partial file.
//
// Each row is a small shell script run in a folder of its own (the tools as
// $CAPTURE, $PACK_PICTURE, $SCROLL_PACK, $FONT_PACK, the data folder as
// $DATA), then a check script that must succeed there. Device nodes are made
// by mknod inside that folder, never the system's; rows that need one are
// skipped where mknod is not allowed. No row may leave a ".partial" or
// ".tmp" file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/files/quote.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Row {
    const char* name;
    bool nodes;         // needs mknod
    const char* script; // its exit code is the row's
    int exitCode;
    const char* says;  // in standard error ("" for nothing in particular)
    const char* check; // run after, in the same folder; must exit 0
};

// The PNG signature, a header and the start of the pixel data, enough for a
// reader to see the picture's size and colour type: one of 1,000,000 x
// 1,000,000 with a palette, one of 250 x 105 in RGB.
#define HUGE_PNG                                                                                   \
    "\\211\\120\\116\\107\\015\\012\\032\\012\\000\\000\\000\\015"                                 \
    "\\111\\110\\104\\122\\000\\017\\102\\100\\000\\017\\102\\100"                                 \
    "\\010\\003\\000\\000\\000\\153\\263\\310\\117\\000\\000\\000"                                 \
    "\\003\\120\\114\\124\\105\\000\\000\\000\\247\\172\\075\\332"                                 \
    "\\000\\000\\000\\000\\111\\104\\101\\124"
#define RGB_PNG                                                                                    \
    "\\211\\120\\116\\107\\015\\012\\032\\012\\000\\000\\000\\015"                                 \
    "\\111\\110\\104\\122\\000\\000\\000\\372\\000\\000\\000\\151"                                 \
    "\\010\\002\\000\\000\\000\\234\\174\\251\\207\\000\\000\\000"                                 \
    "\\000\\111\\104\\101\\124"

// `full` and `null` are nodes of the kernel's /dev/full and /dev/null
// (character devices 1,7 and 1,3); `hint` is a file the hint may go to.
const Row ROWS[] = {
    // An existing path that is not a regular file is written through.
    {"TraceOnAFullDevice", true, "$CAPTURE --trace full --frames 2 >hint", 1,
     "--trace: cannot write 'full': No space left on device", "test -c full"},
    {"TraceOnANullDevice", true, "$CAPTURE --trace null --frames 2 >hint", 0, "2 frames recorded",
     "test -c null"},
    {"TraceIntoAFifo", false,
     "mkfifo fifo && { cat fifo >got & } && $CAPTURE --trace fifo --frames 2 >hint; "
     "status=$?; wait; exit $status",
     0, "2 frames recorded", "test -p fifo && grep -q '^1 retrace begun' got"},
    {"TraceOnStandardOutput", false, "$CAPTURE --keys 0:27 --trace /dev/stdout --frames 3 >out", 0,
     "3 frames recorded", "test -f out && grep -q 'Hint:' out && grep -q '^2 retrace begun' out"},
    {"TraceOnADescriptor", false, "$CAPTURE --trace /dev/fd/3 --frames 3 3>fd3 >hint", 0, "",
     "grep -q '^2 retrace begun' fd3 && ! grep -q 'Hint:' fd3"},
    {"TraceOnAClosedPipe", false,
     "($CAPTURE --trace /dev/stdout --frames 3000; echo $? >status) | head -c 1 >/dev/null; "
     "exit $(cat status)",
     1, "cannot write '/dev/stdout': Broken pipe", "true"},
    // A link is followed; a hard link's other name is left as it was.
    {"TraceThroughALink", false,
     "echo old >file && ln -s file link && $CAPTURE --trace link "
     "--frames 2 >hint",
     0, "", "test -L link && grep -q '^1 retrace begun' file"},
    {"TraceThroughALinkToANewFile", false,
     "mkdir sub && ln -s sub/new link && $CAPTURE --trace link --frames 2 >hint", 0, "",
     "test -L link && grep -q '^1 retrace begun' sub/new"},
    {"TraceOnAHardLink", false, "echo old >a && ln a b && $CAPTURE --trace a --frames 2 >hint", 0,
     "", "grep -q '^1 retrace begun' a && test \"$(cat b)\" = old"},
    {"ReplacedFileKeepsItsPermissions", false,
     "echo old >t && chmod 640 t && $CAPTURE --trace t --frames 2 >hint", 0, "",
     "test \"$(stat -c %a t)\" = 640 && grep -q '^1 retrace begun' t"},
    {"TraceOnAReadOnlyFile", false,
     "echo old >ro && chmod 444 ro && $CAPTURE --trace ro --frames "
     "2 >hint",
     1, "cannot write 'ro': the file is read-only", "test \"$(cat ro)\" = old"},
    {"TraceOnALinkLoop", false, "ln -s loop loop && $CAPTURE --trace loop --frames 2 >hint", 1,
     "Too many levels of symbolic links", "test -L loop"},
    {"StalePartialOfTheTraceIsRemoved", false,
     "echo stale >.t.partial && $CAPTURE --trace t --frames 2 >hint", 0, "",
     "test ! -e .t.partial && grep -q '^1 retrace begun' t"},
    {"StalePartialsOfEveryNameAreRemoved", false,
     "echo stale >.t.3.partial && echo stale >.t.15.partial && $CAPTURE --trace t --frames 2 "
     ">hint",
     0, "", "test ! -e .t.3.partial && test ! -e .t.15.partial && grep -q '^1 retrace begun' t"},
    // A partial file another running process holds (its lock) is its own:
    // left as it is, and this run writes beside it.
    {"APartialFileBeingWrittenIsLeftAlone", false,
     "echo held >.t.partial && { (flock 9 && exec sleep 60) 9<.t.partial & } && holder=$! && "
     "for i in $(seq 6000); do flock -n .t.partial true || break; sleep 0.01; done; "
     "$CAPTURE --trace t --frames 2 >hint; status=$?; kill $holder; wait; exit $status",
     0, "", "test \"$(cat .t.partial)\" = held && rm .t.partial && grep -q '^1 retrace begun' t"},
    // Two runs writing one trace at once: each writes a partial file of its
    // own and renames it whole; the trace is one of the two runs', complete.
    {"TwoRunsWritingOneTrace", false,
     "$CAPTURE --pass --trace a.txt >/dev/null && $CAPTURE --keys 3000:27 --trace b.txt "
     ">/dev/null && "
     "{ $CAPTURE --pass --trace t.txt --out oA >/dev/null 2>a.err & } && first=$! && "
     "for i in $(seq 6000); do ! ls .t.txt*partial >/dev/null 2>&1 || break; sleep 0.01; done; "
     "$CAPTURE --keys 3000:27 --trace t.txt --out oB >/dev/null; second=$?; "
     "wait $first; test $? = 0 && test $second = 0",
     0, "", "cmp -s t.txt a.txt || cmp -s t.txt b.txt"},
    // Every partial name taken: the message says by what, and "other runs
    // are writing it now" only for those that are.
    {"EveryPartialNameTakenByFolders", false,
     "mkdir .t.partial && for k in $(seq 15); do mkdir .t.$k.partial; done && "
     "$CAPTURE --trace t --frames 2 >hint",
     1,
     "cannot write 't': the 16 names of its partial file ('.t.partial' ...) are taken: 16 "
     "folders",
     "test -d .t.15.partial && test ! -e t && rmdir .t.partial .t.*.partial"},
    {"EveryPartialNameTakenByARunAndOthers", false,
     "echo held >.t.partial && ln -s nowhere .t.1.partial && "
     "for k in $(seq 2 15); do mkdir .t.$k.partial; done && "
     "{ (flock 9 && exec sleep 60) 9<.t.partial & } && holder=$! && "
     "for i in $(seq 6000); do flock -n .t.partial true || break; sleep 0.01; done; "
     "$CAPTURE --trace t --frames 2 >hint; status=$?; kill $holder; wait; exit $status",
     1, "are taken: 1 held by another run writing it now, 14 folders, 1 symbolic link",
     "test ! -e t && rm .t.partial .t.1.partial && rmdir .t.*.partial"},
    // An output's name as long as a file's name may be (255 bytes): its
    // partial file takes a shorter name of its own.
    {"TraceNamesOf247To255Bytes", false,
     "for n in 247 250 255; do name=$(printf \"%0${n}d\" 0); "
     "$CAPTURE --trace $name --frames 2 >hint || exit 1; done",
     0, "2 frames recorded",
     "for n in 247 250 255; do grep -q '^1 retrace begun' $(printf \"%0${n}d\" 0) || exit 1; "
     "done"},
    {"StalePartialFramesAreRemoved", false,
     "mkdir fr && echo stale >fr/.frame-000007.png.partial && $CAPTURE --out fr --frames 2", 0,
     "2 frames recorded", "test ! -e fr/.frame-000007.png.partial && test -s fr/frame-000002.png"},
    {"StalePartialOfTheVideoIsRemoved", false,
     "command -v ffmpeg >/dev/null || exit 0; echo stale >.v.gif.partial && "
     "$CAPTURE --video v.gif --video-size 64x64 --frames 2",
     0, "", "command -v ffmpeg >/dev/null || exit 0; test ! -e .v.gif.partial && test -s v.gif"},
    // Two outputs on one file.
    {"TraceAndVideoOnOneName", false, "$CAPTURE --video v.mp4 --trace v.mp4 --frames 2", 2,
     "--trace and --video name the same file", "test ! -e v.mp4"},
    {"TraceThroughALinkOntoTheVideo", false,
     "ln -s v.mp4 link && $CAPTURE --video v.mp4 --trace link --frames 2", 2,
     "--trace and --video name the same file", "test ! -e v.mp4"},
    {"TraceAndVideoOnHardLinks", false,
     "echo old >v.mp4 && ln v.mp4 t && $CAPTURE --video v.mp4 --trace t --frames 2", 2,
     "name the same file", "test \"$(cat v.mp4)\" = old"},
    {"TraceOntoAFrameFile", false, "$CAPTURE --out fr --trace fr/frame-000002.png --frames 3", 2,
     "would be a frame file of --out 'fr'", "test ! -e fr/frame-000001.png"},
    {"TraceOntoAFrameFileOfAFolderToBeMade", false,
     "$CAPTURE --out newdir --trace ./newdir/frame-000005.png --frames 10", 2,
     "--trace './newdir/frame-000005.png' would be a frame file of --out 'newdir'",
     "test ! -e newdir"},
    {"TraceOntoAFrameFileSpelledAnotherWay", false,
     "$CAPTURE --out newdir2 --trace newdir2/../newdir2/frame-000005.png --frames 10", 2,
     "would be a frame file of --out 'newdir2'", "test ! -e newdir2"},
    {"TraceOntoAFrameFileOfAnExistingFolderSpelledAnotherWay", false,
     "mkdir fr && $CAPTURE --out ./fr/ --trace fr//frame-000002.png --frames 3", 2,
     "would be a frame file of --out './fr/'", "test ! -e fr/frame-000001.png"},
    {"TraceThroughALinkOntoAFrameFile", false,
     "mkdir fr && ln -s fr/frame-000001.png t && $CAPTURE --out fr --trace t --frames 3", 2,
     "would be a frame file", "test ! -e fr/frame-000001.png"},
    {"FramesFolderThatHoldsFrames", false,
     "mkdir fr && echo mine >fr/frame-000009.png && $CAPTURE --out fr --frames 3", 2,
     "already holds frames (frame-000009.png)",
     "test \"$(cat fr/frame-000009.png)\" = mine && test ! -e fr/frame-000001.png"},
    // A folder for the frames or the resources is tried by a file of a new
    // name: a link or a file of any name there is left alone.
    {"FramesFolderWithALinkWhereTheProbeWas", false,
     "mkdir d && echo keep >victim && ln -s ../victim d/.intro-capture-probe.partial && "
     "$CAPTURE --out d --frames 2",
     0, "2 frames recorded",
     "test \"$(cat victim)\" = keep && test -L d/.intro-capture-probe.partial && "
     "rm d/.intro-capture-probe.partial"},
    {"ResourcesFolderWithAFileWhereTheProbeWas", false,
     "mkdir r && echo mine >r/.intro-capture-probe.partial && $CAPTURE --export-resources r", 0, "",
     "test \"$(cat r/.intro-capture-probe.partial)\" = mine && "
     "rm r/.intro-capture-probe.partial && test -s r/font.bin"},
    // A video's name is a file's name, whatever it holds: never read by
    // ffmpeg as an address ("pipe:", "a:").
    {"VideoNamesThatLookLikeAddresses", false,
     "command -v ffmpeg >/dev/null || exit 0; "
     "$CAPTURE --video a:b.gif --video-size 64x64 --frames 2 && "
     "$CAPTURE --video pipe:x.gif --video-size 64x64 --frames 2",
     0, "", "command -v ffmpeg >/dev/null || exit 0; test -s a:b.gif && test -s pipe:x.gif"},
    // Standard output that cannot be written.
    {"HintOnAFullDevice", true, "$CAPTURE --keys 0:27 >full", 1,
     "the hint: cannot write to standard output: No space left on device", "test -c full"},
    // A pipe whose reader is gone before the program starts (a FIFO opened
    // for reading and writing, then for writing alone, then the first closed),
    // so the first write meets no reader however busy the machine is.
    {"HintIntoAClosedPipe", false,
     "mkfifo pipe && exec 3<>pipe 4>pipe && exec 3<&- && $CAPTURE --keys 0:27 >&4", 1,
     "standard output: Broken pipe", "true"},
    // A capture with no end whose standard output fails stops at its first
    // failed write (the hint is written at once, not at the end).
    {"EndlessCaptureOnAFullDisk", false, "$CAPTURE >/dev/full", 1,
     "the hint: cannot write to standard output: No space left on device", "true"},
    {"EndlessCaptureIntoAClosedPipe", false,
     "mkfifo pipe && exec 3<>pipe 4>pipe && exec 3<&- && $CAPTURE >&4", 1,
     "the hint: cannot write to standard output: Broken pipe", "true"},
    // Standard descriptors closed: they are opened on /dev/null first, so
    // the trace never takes number 1 and the hint never lands in it.
    {"StandardOutputClosed", false, "$CAPTURE --keys 10:27 --trace t >&-", 0, "frames recorded",
     "grep -q '^1 retrace begun' t && ! grep -q Hint t"},
    {"EveryStandardDescriptorClosed", false, "$CAPTURE --keys 10:27 --trace t <&- >&- 2>&-", 0, "",
     "grep -q '^1 retrace begun' t && ! grep -q Hint t"},
    // Past the file size limit (ulimit -f, 512-byte blocks in sh): the write
    // fails and is reported, no signal ends the run, no partial file stays.
    {"TracePastTheFileSizeLimit", false, "ulimit -f 8 && $CAPTURE --trace t --frames 3000 >hint", 1,
     "--trace: cannot write 't': File too large", "test ! -e t"},
    // Names echoed in success messages are quoted like any other.
    {"ResourcesFolderWithControlBytesInItsName", false,
     "$CAPTURE --export-resources \"$(printf 'r\\033]0;x\\007\\302\\233')\"", 0,
     "resources written to 'r\\x1B]0;x\\x07\\xC2\\x9B'\n",
     "test -s \"$(printf 'r\\033]0;x\\007\\302\\233')\"/font.bin"},
    // Options that mean nothing together.
    {"ExportWithFrames", false, "$CAPTURE --export-resources r --out fr", 2,
     "cannot be combined with --out", "test ! -e r && test ! -e fr"},
    {"ExportWithKeys", false, "$CAPTURE --export-resources r --keys 1:27", 2,
     "cannot be combined with --keys", "test ! -e r"},
    {"VideoSizeWithoutVideo", false, "$CAPTURE --video-size 640x480 --frames 2", 2,
     "--video-size needs --video", "true"},
    {"ExportOntoADevice", true,
     "mkdir r && mknod r/font.bin c 1 3 && $CAPTURE --export-resources r", 0, "resources written",
     "test -c r/font.bin && test -s r/picture.bin"},
    // The tools.
    {"PackPictureWithAHugeHeader", false,
     "printf '" HUGE_PNG "' >huge.png && "
     "$PACK_PICTURE $DATA/palette.txt huge.png out.cpp",
     1, "'huge.png' as a PNG: the picture is 1000000 x 1000000, expected 250 x 105",
     "test ! -e out.cpp"},
    {"PackPictureOfAnRgbPicture", false,
     "printf '" RGB_PNG "' >rgb.png && "
     "$PACK_PICTURE $DATA/palette.txt rgb.png out.cpp",
     1, "'rgb.png' as a PNG: not an indexed (palette) PNG (colour type 2)", "test ! -e out.cpp"},
    {"PackPictureOntoAFullDevice", true, "$PACK_PICTURE $DATA/palette.txt $DATA/picture.png full",
     1, "cannot write 'full': No space left on device", "test -c full"},
    {"PackPictureIntoAMissingFolder", false,
     "$PACK_PICTURE $DATA/palette.txt $DATA/picture.png no/out.cpp", 1,
     "cannot write 'no/out.cpp': No such file or directory", "test ! -e no"},
    {"ScrollPackOfAFolder", false, "mkdir in && $SCROLL_PACK in out.cpp", 1,
     "cannot read 'in': Is a directory", "test ! -e out.cpp"},
    {"ScrollPackOntoAFullDevice", true, "$SCROLL_PACK $DATA/scroll.txt full", 1,
     "cannot write 'full': No space left on device", "test -c full"},
    {"FontPackOfANulByte", false,
     "printf 'glyph 32\\n......\\000........\\n' >grid.txt && $FONT_PACK grid.txt out.cpp", 1,
     "grid.txt:2: pixel '\\x00' in column 6: only '.', '0' and '1'-'7' are allowed",
     "test ! -e out.cpp"},
    {"FontPackOntoAReadOnlyFile", false,
     "echo old >out.cpp && chmod 444 out.cpp && $FONT_PACK $DATA/font.txt out.cpp", 1,
     "cannot write 'out.cpp': the file is read-only", "test \"$(cat out.cpp)\" = old"},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// A row's script run by sh in `folder`, with the tools in its environment.
testing_support::Ran runShell(const fs::path& folder, const std::string& script) {
    return testing_support::run({"/bin/sh", "-c", script}, 120,
                                {"CAPTURE=" INTRO_CAPTURE, "PACK_PICTURE=" PACK_PICTURE,
                                 "SCROLL_PACK=" SCROLL_PACK, "FONT_PACK=" FONT_PACK,
                                 "DATA=" INTRO_DATA},
                                folder.string());
}

bool nodesAllowed(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    const bool made =
        std::system(("mknod '" + probe.string() + "' c 1 3 2>/dev/null").c_str()) == 0;
    std::error_code ec;
    fs::remove(probe, ec);
    return made;
}

class Outputs : public ::testing::TestWithParam<Row> {
  protected:
    const testing_support::TempFolder folder{"intro-outputs"};
    const fs::path root = folder.path();
};

TEST_P(Outputs, Holds) {
    const Row& row = GetParam();
    if (row.nodes) {
        if (!nodesAllowed(root)) {
            GTEST_SKIP() << "mknod is not allowed here: the device rows need a node of their own";
        }
        ASSERT_EQ(std::system(("cd '" + root.string() +
                               "' && mknod -m666 full c 1 7 && mknod -m666 null c 1 3")
                                  .c_str()),
                  0);
    }
    const testing_support::Ran ran = runShell(root, row.script);
    const std::string& message = ran.err;
    EXPECT_EQ(ran.code, row.exitCode) << message;
    EXPECT_NE(message.find(row.says), std::string::npos)
        << "expected \"" << row.says << "\" in: " << message;
    const testing_support::Ran check = runShell(root, row.check);
    EXPECT_EQ(check.code, 0) << "check failed: " << row.check << ": " << check.err;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find(".partial") == std::string::npos &&
                    name.find(".tmp") == std::string::npos)
            << "left behind: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Outputs, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// A signal sent while frames, the trace and (where ffmpeg is installed) the
// video are being written: every partial file goes, ffmpeg's late one too,
// and the process ends by that signal.
class Signals : public ::testing::TestWithParam<int> {};

bool haveFfmpeg() {
    return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

void expectNoPartials(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos)
            << "left behind: " << entry.path();
    }
}

// The signal that ended the child, -1 if none.
int endedBy(testing_support::Child& child) {
    const int code = testing_support::finish(child, 120);
    return code > 128 ? code - 128 : -1;
}

TEST_P(Signals, RemoveEveryPartialFile) {
    const int signal = GetParam();
    const testing_support::TempFolder folder("intro-signals");
    const fs::path root = folder.path();
    const fs::path frames = root / "frames";
    testing_support::Child capture =
        testing_support::start({INTRO_CAPTURE, "--out", frames.string(), "--trace",
                                (root / "trace.txt").string(), "--keys", "100000:27"},
                               {}, "", "");
    for (int i = 0; i < 1000 && !fs::exists(frames / "frame-000020.png"); ++i) {
        ::usleep(10000);
    }
    testing_support::sendSignal(capture, signal);
    EXPECT_EQ(endedBy(capture), signal);
    expectNoPartials(root);
    EXPECT_FALSE(fs::exists(root / "trace.txt"));

    if (haveFfmpeg()) {
        // At once and a little later: before ffmpeg has created its file,
        // and while it writes it.
        for (const int wait : {0, 2000, 20000, 100000, 300000}) {
            SCOPED_TRACE(wait);
            testing_support::Child video =
                testing_support::start({INTRO_CAPTURE, "--video", (root / "show.mp4").string(),
                                        "--video-size", "128x96", "--keys", "100000:27"},
                                       {}, "", "");
            ::usleep(static_cast<useconds_t>(wait));
            testing_support::sendSignal(video, signal);
            EXPECT_EQ(endedBy(video), signal);
            ::usleep(100000); // an orphaned ffmpeg would create its file now
            expectNoPartials(root);
            EXPECT_FALSE(fs::exists(root / "show.mp4"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Caught, Signals, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGINT:
                                 return std::string("SIGINT");
                             case SIGTERM:
                                 return std::string("SIGTERM");
                             case SIGHUP:
                                 return std::string("SIGHUP");
                             default:
                                 return std::string("SIGPIPE");
                             }
                         });

// The one quoting of what was typed or read: control bytes, C1 controls and
// bytes outside valid UTF-8 as \xNN; characters of other scripts as they
// are; a long value cut, at any byte, and its length said.
TEST(Quoting, ShowsOnlyWhatCannotActOnATerminal) {
    const std::string huge(100000, '1');
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.txt", "'plain name.txt'"},
        {"\x1b]0;x\x07", "'\\x1B]0;x\\x07'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        {"\x7f\n\r\t", "'\\x7F\\x0A\\x0D\\x09'"},
        {"\xc2\x9b"
         "2J",
         "'\\xC2\\x9B2J'"},           // C1: CSI
        {"\xc2\x85", "'\\xC2\\x85'"}, // C1: NEL
        {"\x9b"
         "2J",
         "'\\x9B2J'"},                                   // a lone CSI byte
        {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5", // NBSP, e acute, euro, a note
         "'\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5'"},
        {"\xc0\x9b", "'\\xC0\\x9B'"},          // an overlong form
        {"\xed\xa0\x80", "'\\xED\\xA0\\x80'"}, // a surrogate
        {"\xe2\x82", "'\\xE2\\x82'"},          // a character cut short
        {huge, "'" + huge.substr(0, 200) + "' (cut; 100000 bytes in all)"},
        {std::string(199, 'x') + "\xe2\x82\xac",
         "'" + std::string(199, 'x') + "\\xE2' (cut; 202 bytes in all)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::inQuotes(c.text), c.shown);
    }
}

// Runs side by side, held still at the moment a race needs by
// intro-capture-paused (paused_capture.cpp): the race is then certain, not
// one start in many thousands.
namespace side_by_side {

// Waits (polling, at most 60 s) until `path` exists.
bool waitForFile(const fs::path& path) {
    for (int i = 0; i < 60000; ++i) {
        if (fs::exists(path)) {
            return true;
        }
        ::usleep(1000);
    }
    return false;
}

// A run of intro-capture-paused in `cwd` that stops at `point` ("open" or
// "commit", "" for none), signalling through the folder `pauses`.
testing_support::Child startPaused(const fs::path& cwd, const fs::path& pauses,
                                   const std::string& point,
                                   const std::vector<std::string>& arguments,
                                   const std::string& name) {
    fs::create_directories(pauses);
    std::vector<std::string> argv = {PAUSED_CAPTURE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing_support::start(
        argv, {"INTRO_PAUSE_AT=" + point, "INTRO_PAUSE_FOLDER=" + pauses.string()}, cwd.string(),
        name, cwd.string());
}

void resume(const fs::path& pauses) {
    std::ofstream(pauses / "resume").put('\n');
}

std::vector<std::string> partialsIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".partial") != std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// A run stopped while it starts, beside a run writing the same trace: the
// stopped run's handler removes only files it created. The long run is held
// with its trace written and not yet renamed; the short one is held with its
// partial name chosen (the long run's ".t.txt.partial") and not yet created,
// and stopped there. One stopped run for each signal.
class StoppedBesideAWriter : public ::testing::TestWithParam<int> {};

TEST_P(StoppedBesideAWriter, LeavesTheOtherRunsTraceWhole) {
    const int signal = GetParam();
    const testing_support::TempFolder folder("intro-beside");
    const fs::path root = folder.path();
    const std::vector<std::string> show = {"--keys", "300:27", "--trace", "t.txt"};
    ASSERT_EQ(testing_support::run({INTRO_CAPTURE, "--keys", "300:27", "--trace", "ref.txt"}, 120,
                                   {}, root.string())
                  .code,
              0);

    testing_support::Child writer = startPaused(root, root / "long", "commit", show, "long");
    ASSERT_TRUE(waitForFile(root / "long" / "paused"));
    ASSERT_TRUE(fs::exists(root / ".t.txt.partial"));

    testing_support::Child stopped = startPaused(root, root / "short", "open", show, "short");
    ASSERT_TRUE(waitForFile(root / "short" / "paused"));
    testing_support::sendSignal(stopped, signal);
    EXPECT_EQ(testing_support::finish(stopped, 120), 128 + signal);

    resume(root / "long");
    EXPECT_EQ(testing_support::finish(writer, 120), 0) << testing_support::readFile(writer.err);
    const std::string trace = testing_support::readFile((root / "t.txt").string());
    EXPECT_TRUE(trace == testing_support::readFile((root / "ref.txt").string()))
        << "the trace holds " << trace.size() << " bytes, not the whole run's";
    EXPECT_EQ(partialsIn(root), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stopped, StoppedBesideAWriter, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

// A partial file replaced under its name while the run wrote it (by a fault
// of another program): the run renames only the file it holds, so the
// stranger's file never lands on the trace, and it is left where it is.
TEST(SideBySide, ARunRenamesOnlyItsOwnPartialFile) {
    const testing_support::TempFolder folder("intro-beside");
    const fs::path root = folder.path();
    std::ofstream(root / "t.txt") << "before\n";
    testing_support::Child writer = startPaused(root, root / "long", "commit",
                                                {"--keys", "100:27", "--trace", "t.txt"}, "long");
    ASSERT_TRUE(waitForFile(root / "long" / "paused"));
    fs::rename(root / ".t.txt.partial", root / "moved");
    std::ofstream(root / ".t.txt.partial") << "stranger\n";
    resume(root / "long");
    EXPECT_EQ(testing_support::finish(writer, 120), 1);
    EXPECT_NE(
        testing_support::readFile(writer.err).find("was removed or replaced by another process"),
        std::string::npos)
        << testing_support::readFile(writer.err);
    EXPECT_EQ(testing_support::readFile((root / "t.txt").string()), "before\n");
    EXPECT_EQ(testing_support::readFile((root / ".t.txt.partial").string()), "stranger\n");
}

// Twelve runs with different keys on one --out: the first holds the folder
// for its whole run (held still before its first frame is renamed); each
// other is refused at once, and the folder holds the first run's frames
// only, byte for byte.
TEST(SideBySide, OneRunHoldsAFramesFolder) {
    const testing_support::TempFolder folder("intro-beside");
    const fs::path root = folder.path();
    ASSERT_EQ(testing_support::run({INTRO_CAPTURE, "--keys", "40:27", "--out", "ref"}, 120, {},
                                   root.string())
                  .code,
              0);
    testing_support::Child holder =
        startPaused(root, root / "first", "commit", {"--keys", "40:27", "--out", "fr"}, "first");
    ASSERT_TRUE(waitForFile(root / "first" / "paused"));
    std::vector<testing_support::Child> others;
    for (int i = 1; i < 12; ++i) {
        others.push_back(testing_support::start(
            {INTRO_CAPTURE, "--keys", std::to_string(10 + 7 * i) + ":27", "--out", "fr"}, {},
            root.string(), "other" + std::to_string(i), root.string()));
    }
    for (testing_support::Child& other : others) {
        EXPECT_EQ(testing_support::finish(other, 120), 2);
        EXPECT_NE(testing_support::readFile(other.err).find(
                      "--out 'fr' is being written by another run now"),
                  std::string::npos)
            << testing_support::readFile(other.err);
    }
    resume(root / "first");
    EXPECT_EQ(testing_support::finish(holder, 120), 0) << testing_support::readFile(holder.err);
    std::vector<std::string> frames;
    for (const auto& entry : fs::directory_iterator(root / "fr")) {
        frames.push_back(entry.path().filename().string());
    }
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(root / "ref")) {
        expected.push_back(entry.path().filename().string());
    }
    std::sort(frames.begin(), frames.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(frames, expected);
    for (const std::string& name : frames) {
        EXPECT_TRUE(testing_support::readFile((root / "fr" / name).string()) ==
                    testing_support::readFile((root / "ref" / name).string()))
            << name << " is not the first run's";
    }
}

} // namespace side_by_side

} // namespace
