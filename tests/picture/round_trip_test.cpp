// The packer's encoder against the engine's decoder, on the committed picture
// and on made-up pictures; and the packer's checks of its input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "platform/intro/codec.h"
#include "resources/picture.h"

namespace pt = picture_tool;

namespace {

// The source files are read when the test runs, while PictureResource was fixed at build time; the
// round trip compares the two.
const std::string DATA = std::string(INTRO_SOURCE_DIR) + "/src/resources/data/";

// Rows are stored end to end, as in IndexedImage::pixels. The run data must describe the full
// 26,250 pixels, because the decoder gets no length for its input.
std::vector<uint8_t> decode(const std::vector<uint8_t>& runData, size_t* bytesRead = nullptr) {
    std::vector<uint8_t> pixels(PICTURE_WIDTH * PICTURE_HEIGHT);
    const uint8_t* end = decodeRunData(runData.data(), pixels.data(), PICTURE_WIDTH);
    if (bytesRead) {
        *bytesRead = static_cast<size_t>(end - runData.data());
    }
    return pixels;
}

TEST(PictureRoundTrip, PackedRunDataDecodesToTheSourcePicture) {
    const pt::Palette palette = pt::readPaletteText(DATA + "palette.txt");
    const pt::IndexedImage image = pt::readIndexedPng(DATA + "picture.png");
    ASSERT_NO_THROW(pt::checkPicture(image, palette));

    // The run data reaches from its offset to the very end of the resource, so its size comes from
    // pictureResourceBytes.
    const std::vector<uint8_t> embedded(PictureResource + PICTURE_RUN_DATA_OFFSET,
                                        PictureResource + pictureResourceBytes);
    // Compares code bytes, not just pixels: an encoder that chose other, equally valid runs would
    // fail here until the resource is packed again.
    EXPECT_EQ(pt::encodeRuns(image.pixels), embedded) << "the build packed this picture";
    EXPECT_EQ(std::memcmp(PictureResource + PICTURE_PALETTE_OFFSET, palette.data(), 768), 0);
    size_t read = 0;
    EXPECT_EQ(decode(embedded, &read), image.pixels);
    // Reading fewer bytes than there are would mean surplus codes behind the last pixel.
    EXPECT_EQ(read, embedded.size());

    const pt::RunStatistics s = pt::measureRuns(embedded, PICTURE_WIDTH, PICTURE_HEIGHT);
    EXPECT_EQ(s.pixels, 26250);
    EXPECT_TRUE(s.endsOnLastPixel);
    // A single code takes one byte and a run three, so the two counts must account for each byte
    // of the run data.
    EXPECT_EQ(s.singles + 3 * s.runs, s.bytes);
    std::printf("run data: %ld pixels, %ld bytes, %ld single codes, %ld runs of %d-%d pixels, "
                "%d of 104 row ends inside runs; resource %u bytes\n",
                s.pixels, s.bytes, s.singles, s.runs, s.shortestRun, s.longestRun,
                s.rowEndsInsideRuns, static_cast<unsigned>(pictureResourceBytes));
    bool used[256] = {};
    for (uint8_t v : image.pixels) {
        used[v] = true;
    }
    std::string unused;
    int gradientColours = 0;
    for (int c = pt::FIRST_INK; c <= pt::LAST_INK; ++c) {
        // A bool adds 0 or 1, so this counts the ink colours that occur in the picture.
        gradientColours += used[c];
        if (!used[c]) {
            unused += " " + std::to_string(c);
        }
    }
    std::printf("picture: colour 0 and %d of the colours 146-205 (unused:%s)\n", gradientColours,
                unused.empty() ? " none" : unused.c_str());
    RecordProperty("run_data_bytes", static_cast<int>(s.bytes));
    RecordProperty("single_codes", static_cast<int>(s.singles));
    RecordProperty("runs", static_cast<int>(s.runs));
}

TEST(RunEncoder, UsesRunsOnlyWhereTheySaveBytes) {
    struct Case {
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> code;
    };
    // A run costs three bytes, so it pays from 4 pixels on. For 258 pixels of 9 the encoder takes
    // 257 and a single. For 254 that would leave a lone escape byte, so it splits them into 256
    // and 2.
    const Case cases[] = {
        {{7, 7, 7}, {7, 7, 7}},                         // a run of 3 would save nothing
        {{7, 7, 7, 7}, {0xFE, 7, 3}},                   // 4 pixels: 3 bytes
        {std::vector<uint8_t>(256, 9), {0xFE, 9, 255}}, // count 255
        {std::vector<uint8_t>(257, 9), {0xFE, 9, 0}},   // count 0 is 257
        {std::vector<uint8_t>(258, 9), {0xFE, 9, 0, 9}},
        {{254, 254}, {0xFE, 254, 1}}, // colour 254 only in runs
        {std::vector<uint8_t>(258, 254), {0xFE, 254, 255, 0xFE, 254, 1}},
        {{1, 2, 2, 2, 2, 2, 3}, {1, 0xFE, 2, 4, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pt::encodeRuns(c.pixels), c.code) << c.pixels.size() << " pixels";
    }
    // A lone 254 has no code: as a single it would start a run, and the shortest run is 2 pixels,
    // since count 0 already means 257.
    EXPECT_THROW(pt::encodeRuns({1, 254, 1}), pt::Error);
}

TEST(RunEncoder, RoundTripsMadeUpPicturesThroughTheEngineDecoder) {
    // The fixed seed gives the same pictures on each run, so a failing picture number can be
    // reproduced.
    std::mt19937 random(2024);
    for (int picture = 0; picture < 20; ++picture) {
        std::vector<uint8_t> pixels;
        while (pixels.size() < 26250) {
            // Stretches of 1-600 pixels, colours including 0 and 254.
            const size_t length = 1 + random() % (picture % 2 ? 600 : 6);
            uint8_t colour = static_cast<uint8_t>(random() % 256);
            // A stretch of one 254 might stand alone, which encodeRuns refuses with an exception.
            if (colour == 254 && length == 1) {
                colour = 253;
            }
            pixels.insert(pixels.end(), length, colour);
        }
        // The last stretch usually overshoots and is cut here. The cut can leave a single 254 at
        // the end, which the next lines replace with black.
        pixels.resize(26250);
        if (pixels[26249] == 254 && pixels[26248] != 254) {
            pixels[26249] = 0;
        }
        // Every 0xFE in the code is where a run begins or its colour.
        const std::vector<uint8_t> code = pt::encodeRuns(pixels);
        size_t read = 0;
        ASSERT_EQ(decode(code, &read), pixels) << "picture " << picture;
        ASSERT_EQ(read, code.size());
    }
}

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// path is returned. An existing file of that name is overwritten.
std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path = std::string(INTRO_BINARY_DIR) + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(PicturePacker, RejectsBadInputClearly) {
    const std::string good = DATA + "palette.txt";
    const pt::Palette palette = pt::readPaletteText(good);
    struct PaletteCase {
        const char* text;
        const char* message;
    };
    // One line short of a full palette, with each line valid, so only the count can be at fault.
    // The other cases are one line long, so a bad line has to be reported ahead of the wrong
    // count.
    std::string short255;
    for (int i = 0; i < 255; ++i) {
        short255 += "0 0 0\n";
    }
    for (const PaletteCase& c :
         {PaletteCase{"0 0 64\n", "outside 0-63"}, PaletteCase{"0 0\n", "three numbers"},
          PaletteCase{"1 2 3 4\n", "three numbers"},
          PaletteCase{short255.c_str(), "expected 256"}}) {
        const std::string path = writeTemp("bad-palette.txt", c.text);
        try {
            pt::readPaletteText(path);
            // Reached only when nothing was thrown. An exception of another type than pt::Error is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const pt::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    pt::IndexedImage image = pt::readIndexedPng(DATA + "picture.png");
    // Takes its picture by value and looks for the message as a part of the error text, so each
    // case must fail for the expected reason.
    auto rejects = [&](pt::IndexedImage bad, const char* message) {
        try {
            pt::checkPicture(bad, palette);
            ADD_FAILURE() << "accepted a picture that should fail with: " << message;
        } catch (const pt::Error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    };
    // Copied afresh from the good picture before each change, so that one rule is broken at a
    // time.
    pt::IndexedImage bad = image;
    bad.width = 249;
    rejects(bad, "expected 250 x 105");
    bad = image;
    // Flips the lowest bit of one component, the smallest difference there can be between the
    // picture's colours and the palette.
    bad.colours[150][0] ^= 1;
    rejects(bad, "PLTE");
    bad = image;
    // Row 50, column 100 is well inside the ink area, so only the colour is wrong: 145 belongs to
    // the gradient but lies just below the first ink colour, 146.
    bad.pixels[50 * 250 + 100] = 145;
    rejects(bad, "colour 145");
    // Row 1, row 104 and column 1 are each one step outside. There is no case on the right,
    // because column 249 is the picture's last.
    for (int at : {1 * 250 + 100, 104 * 250 + 100, 50 * 250 + 1}) {
        bad = image;
        bad.pixels[at] = 150;
        rejects(bad, "outside rows 2-103 and columns 2-249");
    }
    // The opposite corners of the ink area, (2, 2) and (103, 249), show that its limits are
    // inclusive.
    for (int at : {2 * 250 + 2, 103 * 250 + 249}) {
        bad = image;
        bad.pixels[at] = 150;
        EXPECT_NO_THROW(pt::checkPicture(bad, palette)) << "pixel " << at << " may hold ink";
    }

    const std::string missing = std::string(INTRO_BINARY_DIR) + "/no-such-picture.png";
    EXPECT_THROW(pt::readIndexedPng(missing), pt::Error);
    EXPECT_THROW(pt::readIndexedPng(writeTemp("not-a.png", "hello")), pt::Error);
}

} // namespace
