// window-sheet, the contact sheet of the transitions: it writes a PNG of the
// expected size and refuses what it cannot do without touching other files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string TOOL = INTRO_BINARY_DIR "/tools/window-sheet/window-sheet";

int runTool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TOOL};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing_support::run(argv).code;
}

std::vector<unsigned char> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t bigEndian(const std::vector<unsigned char>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

class Sheet : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(TOOL)) << TOOL << " is not built"; }
    const testing_support::TempFolder folder{"intro-window-sheet"};
    const fs::path dir = folder.path();
};

TEST_F(Sheet, WritesEveryFrameOfTheEightRecords) {
    const fs::path out = dir / "sheet.png";
    ASSERT_EQ(runTool({out.string()}), 0);
    const auto png = readAll(out);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // Five frames of 320 + 2 a line, 2 at the edge; per record a 20-row name
    // and lines of 19 + 2 rows, 8 between records: 38 lines for 189 frames.
    EXPECT_EQ(bigEndian(png, 16), 5u * 322u + 2u);
    EXPECT_EQ(bigEndian(png, 20), 8u * (20u + 8u) + 38u * 21u + 2u);
    EXPECT_FALSE(fs::exists(dir / "sheet.png.part"));
}

TEST_F(Sheet, RefusesAMissingArgumentAndAnUnwritablePlace) {
    EXPECT_EQ(runTool({}), 2);
    EXPECT_EQ(runTool({(dir / "no-such-folder" / "sheet.png").string()}), 1);
    // A folder in the way: the write fails and the folder stays as it was.
    fs::create_directories(dir / "taken");
    std::ofstream(dir / "taken" / "keep.txt") << "keep";
    EXPECT_EQ(runTool({(dir / "taken").string()}), 1);
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_EQ(readAll(dir / "taken" / "keep.txt").size(), 4u);
    EXPECT_FALSE(fs::exists(dir / "taken.part"));
}

} // namespace
