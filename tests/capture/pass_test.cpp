// One whole pass of the show (--pass) and the refusal of captures that would
// never end.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/headless/options.h"
#include "platform/headless/pass.h"
#include "platform/vga/recorder.h"
#include "scroller/scroller.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "window/pages.h"
#include "window/transitions.h"

namespace {

using headless::CaptureOptions;
using vga::KeyPress;

// Watches the window and the scroll text in every frame of a run.
class PassWatcher : public vga::Recorder {
  public:
    // The 0 sets no limit of frames, so the run goes on until a key of the script ends the show.
    explicit PassWatcher(std::vector<KeyPress> keys) : Recorder(std::move(keys), 0) {}

    uint32_t transitionsEnded = 0;
    // windowStep as the previous frame left it, which lets takeFrame see a transition end.
    uint8_t stepBefore = 0;
    uint8_t stepAtKey = 0, stepBeforeKey = 0, messageAtKey = 0;
    uint16_t recordAtKey = 0;
    uint16_t indexAtWrap = 1, indexBeforeWrap = 0;
    // 0 stands for no wrap seen yet, which works because recorded frames count from 1.
    uint32_t firstWrapFrame = 0;
    uint16_t lastIndex = 0;

  protected:
    void takeFrame(uint64_t number, const vga::State&, vga::FrameKind) override {
        const headless::ShowPass pass = headless::wholePass();
        // windowStep is the number of maps still to show, so going from 1 to 0 means map 0, the
        // resting position, has just been shown.
        if (stepBefore == 1 && windowStep == 0) {
            ++transitionsEnded;
        }
        if (number == pass.keyAfterFrame - 1) {
            stepBeforeKey = windowStep;
        }
        // transitionIndex still names the running record here, since windowFrame moves it on only
        // after the last map.
        if (number == pass.keyAfterFrame) {
            stepAtKey = windowStep;
            recordAtKey = transitionIndex;
            messageAtKey = messageIndex;
        }
        // The text also starts at index 0, so a 0 counts as a wrap only when the frame before had
        // another index. Later wraps are passed over.
        if (firstWrapFrame == 0 && number > 1 && scrollState.scrollIndex == 0 && lastIndex != 0) {
            firstWrapFrame = number;
            indexBeforeWrap = lastIndex;
        }
        // Both values are stored last, because the checks above need those of the frame before.
        lastIndex = scrollState.scrollIndex;
        stepBefore = windowStep;
    }
};

// The pass worked out from the tables agrees with the show as it runs: the
// thirtieth page has had its whole rest and the next transition has just
// started when the key is typed; the scroll text went by once before that.
TEST(Pass, EndsAfterEveryPageAndTheWholeScrollText) {
    const headless::ShowPass pass = headless::wholePass();
    PassWatcher run({{pass.keyAfterFrame, headless::PASS_KEY}});
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.frames(), pass.frames);
    EXPECT_EQ(run.transitionsEnded, MESSAGE_COUNT) << "every page brought in once";
    EXPECT_EQ(run.stepBeforeKey, 0) << "the last page still resting";
    // windowFrame loads the full step count in the frame that ends the rest and shows no map in
    // it. One frame later the count would already be one lower.
    EXPECT_EQ(run.stepAtKey, TransitionTable[run.recordAtKey][RECORD_STEPS])
        << "the next transition starts in the pass's last loop frame";
    EXPECT_EQ(run.messageAtKey, 0) << "the next page would be the first again";
    // The loop begins after two stretches of 64 frames, so loop frame n is recorded frame 128 + n.
    EXPECT_EQ(run.firstWrapFrame, 2 * 64 + pass.scrollLoopFrames);
    EXPECT_EQ(run.indexBeforeWrap, scrollTextLength - 1);
    EXPECT_GE(pass.loopFrames, pass.scrollLoopFrames);
    // The window takes at least as long as the scroll text, so it alone sets the length of the
    // pass.
    EXPECT_EQ(pass.loopFrames, pass.windowLoopFrames);
}

// Parses `args` as a command line, with the program's name put in front as argv[0]. A parse error
// fails the test but still returns the options.
CaptureOptions parsed(std::vector<const char*> args) {
    args.insert(args.begin(), "intro-capture");
    CaptureOptions o;
    std::string error;
    EXPECT_TRUE(headless::parseOptions(static_cast<int>(args.size()), args.data(), o, error))
        << error;
    return o;
}

TEST(Pass, OptionTypesEscapeAfterThePass) {
    const CaptureOptions o = parsed({"--keys", "10:'+'", "--pass"});
    EXPECT_TRUE(o.pass);
    // The keys given by the user stay in front, and --pass adds Escape (27) after them.
    EXPECT_EQ(o.keys,
              (std::vector<KeyPress>{{10, '+'}, {headless::wholePass().keyAfterFrame, 27}}));
    EXPECT_NE(headless::usageText().find("--pass"), std::string::npos);
}

TEST(Ending, CapturesThatWouldNeverEndAreRefused) {
    struct Case {
        std::vector<const char*> args;
        bool accepted;
    };
    // A run that writes frames or video needs --frames, --pass or a key that ends the show. 27,
    // '=' and 0 count as such keys; space, Enter, '+', '-' and '1' to '4' do not.
    const Case cases[] = {
        {{}, true}, // nothing written: a run for timing, stopped by the user
        {{"--keys", "100:'+'"}, true},
        {{"--out", "d", "--keys", "200:27"}, true},
        {{"--out", "d", "--keys", "200:'='"}, true},
        {{"--out", "d", "--keys", "200:0"}, true},
        {{"--out", "d", "--frames", "5"}, true},
        {{"--out", "d", "--pass"}, true},
        {{"--video", "v.mp4", "--pass"}, true},
        {{"--export-resources", "r"}, true},
        {{"--out", "d"}, false},
        {{"--video", "v.mp4"}, false},
        {{"--out", "d", "--keys", "1:32,2:13,3:'+',4:'-',5:'1',6:'2',7:'3',8:'4'"}, false},
        {{"--out", "d", "--video", "v.gif", "--trace", "t"}, false},
    };
    for (const Case& c : cases) {
        const CaptureOptions o = parsed(c.args);
        std::string error;
        const bool accepted = headless::checkEnding(o, error);
        std::string line;
        for (const char* a : c.args) {
            line += std::string(a) + " ";
        }
        EXPECT_EQ(accepted, c.accepted) << line;
        if (!accepted) {
            // A refusal has to tell the user the ways out: a whole pass, a frame count or an
            // Escape key.
            for (const char* says : {"never", "--pass", "--frames N", ":27"}) {
                EXPECT_NE(error.find(says), std::string::npos) << line << ": " << error;
            }
        }
    }
}

// intro-capture's standard output and error, one after the other.
std::string runTool(const std::vector<std::string>& args, int& code) {
    std::vector<std::string> argv = {INTRO_CAPTURE};
    argv.insert(argv.end(), args.begin(), args.end());
    const testing_support::Ran ran = testing_support::run(argv);
    code = ran.code;
    return ran.out + ran.err;
}

TEST(Ending, ToolRefusesAnEndlessCaptureAndShowsItsVersion) {
    int code = 0;
    const testing_support::TempFolder folder("intro-endless");
    // The output folder is only named, not created, so finding it afterwards would mean the tool
    // had written something.
    const std::string dir = folder.string() + "/frames";
    const std::string refused = runTool({"--out", dir}, code);
    EXPECT_EQ(code, 2) << refused;
    EXPECT_NE(refused.find("--pass"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("Hint"), std::string::npos) << "the show did not start";
    EXPECT_FALSE(std::filesystem::exists(dir)) << "nothing written";

    const std::string version = runTool({"--version"}, code);
    EXPECT_EQ(code, 0);
    // runTool joins both streams, so this also requires that nothing goes to standard error.
    EXPECT_EQ(version, "intro-capture " INTRO_VERSION "\n");
}

} // namespace
