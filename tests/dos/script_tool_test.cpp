// dos-script, which writes a DOS test build's script: the keys read by the
// capture tool's parser and put in the order every front end types them;
// what a test build cannot hold refused with a message naming it, nothing
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

using namespace testing_support;

namespace {

// Runs the dos-script program as a separate process and checks its exit code, its messages and the
// C++ source it writes. Each test gets a folder of its own from the fixture, and dosScript puts
// the keys into a file there, starts the tool and gathers the outcome in a ScriptRun. The tests
// then search the source or the message for exact pieces of text, so a change in the tool's output
// format shows up here.
struct ScriptRun {
    int code;
    std::string err;
    std::string source; // "" when nothing was written
};

ScriptRun dosScript(const std::string& dir, const std::string& keys, const std::string& freeze,
                    const std::string& report, const std::string& levels) {
    std::ofstream(dir + "/keys.txt", std::ios::binary) << keys;
    const std::string out = dir + "/script.cpp";
    // An output left by an earlier run in the same folder would pass for this run's, so it goes
    // first; afterwards the file exists only if this run wrote it.
    std::filesystem::remove(out);
    const Ran ran = run({DOS_SCRIPT, dir + "/keys.txt", freeze, report, levels, out});
    ScriptRun result{ran.code, ran.err, ""};
    if (std::filesystem::exists(out)) {
        result.source = readFile(out);
    }
    return result;
}

class DosScript : public ::testing::Test {
  protected:
    const TempFolder folder{"intro-dos-script"};
    const std::string dir = folder.string();
};

// Frame 160 is written first and frame 0 last, yet 0 must lead. At frame 150 the '1' (49) stays
// ahead of the '+' (43), which a sort by frame and then by key code would turn round.
TEST_F(DosScript, WritesTheKeysInTheOrderTheyAreTyped) {
    // Frame order; the two keys after frame 150 keep the order written.
    const ScriptRun run = dosScript(dir, "160:13, 150:'1'\n150:'+', 0:32", "300", "report", "none");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.source.find("    {0u, 32},\n    {150u, 49},\n    {150u, 43},\n    {160u, 13},\n"),
              std::string::npos)
        << run.source;
    EXPECT_NE(run.source.find("scriptKeyCount = 4;"), std::string::npos);
    EXPECT_NE(run.source.find("scriptFreezeFrame = 300u;"), std::string::npos);
    EXPECT_NE(run.source.find("scriptReportAtExit = true;"), std::string::npos);
    EXPECT_EQ(run.source.find("bench"), std::string::npos) << "not a benchmark build";
}

TEST_F(DosScript, ABenchmarkBuildGetsItsLevels) {
    const ScriptRun run = dosScript(dir, "", "0", "report", "3,1");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.source.find("scriptKeyCount = 0;"), std::string::npos);
    EXPECT_NE(run.source.find("benchLevels[] = {3, 1};"), std::string::npos);
    EXPECT_NE(run.source.find("benchLevelCount = 2;"), std::string::npos);
}

TEST_F(DosScript, RefusesWhatATestBuildCannotHold) {
    std::string manyKeys;
    for (int i = 0; i < 65; ++i) {
        manyKeys += std::to_string(i) + ":32,";
    }
    // Without its last comma the list ends in a key, so the count of 65 is all there is to refuse.
    manyKeys.pop_back();
    struct Case {
        std::string keys, freeze, report, levels, named;
    };
    // Each case has one thing wrong, and `named` is the piece of the message that must point to
    // it. 4294967296 is one more than 32 bits hold; in "10:256" the key starts at column 4; "3,,1"
    // has an empty level, quoted as ''.
    const std::vector<Case> cases = {
        {"0:'+',4294967296:27", "0", "quiet", "none", "frame number 4294967296"},
        {"10:256", "0", "quiet", "none", "at line 1, column 4"},
        {"10:", "0", "quiet", "none", "at line 1"},
        {manyKeys, "0", "quiet", "none", "65 keys"},
        {"", "4294967296", "quiet", "none", "'4294967296'"},
        {"", "12x", "quiet", "none", "'12x'"},
        {"", "0", "loud", "none", "'loud'"},
        {"", "0", "report", "3,4", "'4'"},
        {"", "0", "report", "3,,1", "''"},
        {"", "0", "report", "3,2,1,0,3", "at most 4"},
    };
    for (const Case& c : cases) {
        const ScriptRun run = dosScript(dir, c.keys, c.freeze, c.report, c.levels);
        EXPECT_EQ(run.code, 1) << c.named;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.source, "") << c.named << ": nothing written";
    }
}

} // namespace
