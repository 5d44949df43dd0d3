// The run-length decoder on small hand-made run data, and on the embedded picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/vga/machine.h"
#include "resources/picture.h"
#include "shared/memory.h"
#include "shared/services.h"

namespace {

// decodeRunData is passed no input length, so hand-made data has to hold codes for this many
// pixels, or decoding would run on past the end of the vector.
constexpr int PIXELS = PICTURE_WIDTH * PICTURE_HEIGHT; // 26,250
// Marks cells that should stay unwritten. A stray write of this same value, 170, would go
// unnoticed, so the run data in the screen checks must not use it as a colour.
constexpr uint8_t UNTOUCHED = 0xAA;

// Run data written by hand: single pixels and runs with a raw count byte.
struct RunData {
    std::vector<uint8_t> bytes;
    // Kept in step by single and run only; a test that sets bytes directly must also set this
    // before fillToEnd.
    long pixels = 0;

    // Each byte is one pixel, so colour must not be RUN_ESCAPE: the decoder would take it and the
    // next two bytes as a run.
    RunData& single(uint8_t colour, int n = 1) {
        bytes.insert(bytes.end(), n, colour);
        pixels += n;
        return *this;
    }
    // The count byte is the length less one, except that 0 means 257: count 2 gives 3 pixels, 255
    // gives 256. The total may pass the picture's end.
    RunData& run(uint8_t colour, uint8_t count) {
        bytes.insert(bytes.end(), {RUN_ESCAPE, colour, count});
        pixels += count == 0 ? 257 : count + 1;
        return *this;
    }
    // Black runs up to the last pixel, the last one ending exactly there.
    RunData& fillToEnd() {
        // For example, after 253 pixels 25,997 are left: 101 runs of 257, then one run of 40 with
        // count 39. Data already past the last pixel gets nothing added.
        while (PIXELS - pixels >= 257) {
            run(0, 0);
        }
        // At most 256 pixels are left here, so the count lies in 1-255 and cannot become 0, which
        // would mean 257.
        if (PIXELS - pixels >= 2) {
            run(0, static_cast<uint8_t>(PIXELS - pixels - 1));
        }
        if (PIXELS - pixels == 1) {
            single(0);
        }
        return *this;
    }
};

// Decodes into a screen-sized buffer at row 40, column 35, as the show does.
struct Decoded {
    std::vector<uint8_t> screen = std::vector<uint8_t>(SCREEN_BYTES, UNTOUCHED);
    size_t bytesRead = 0;

    explicit Decoded(const std::vector<uint8_t>& data) {
        // The result points just past the last byte read. The last argument is the distance
        // between row starts, here a whole screen row.
        const uint8_t* end = decodeRunData(
            data.data(), screen.data() + PICTURE_SCREEN_ROW * SCREEN_WIDTH + PICTURE_SCREEN_COLUMN,
            SCREEN_WIDTH);
        bytesRead = static_cast<size_t>(end - data.data());
    }
    // Row 0-104 and column 0-249 count from the picture's top left corner; they are not checked.
    uint8_t at(int row, int column) const {
        return screen[(PICTURE_SCREEN_ROW + row) * SCREEN_WIDTH + PICTURE_SCREEN_COLUMN + column];
    }
    // Nothing outside rows 40-144, columns 35-284 was written.
    bool onlyThePictureWritten() const {
        for (int r = 0; r < SCREEN_HEIGHT; ++r) {
            for (int c = 0; c < SCREEN_WIDTH; ++c) {
                // The limits are 40 + 105 - 1 = 144 and 35 + 250 - 1 = 284. As literals they do
                // not follow a change of the placement constants.
                const bool inside = r >= 40 && r <= 144 && c >= 35 && c <= 284;
                if (!inside && screen[r * SCREEN_WIDTH + c] != UNTOUCHED) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST(RunDecoder, RunCrossingARowEndGoesOnAtTheStartOfTheNextRow) {
    RunData data;
    // The 249 singles leave one column free in row 0, so the run of 3 puts one pixel there and two
    // in row 1, ahead of the 9.
    data.single(1, 249).run(7, 2).single(9).fillToEnd();
    const Decoded d(data.bytes);
    EXPECT_EQ(d.at(0, 248), 1);
    EXPECT_EQ(d.at(0, 249), 7);
    EXPECT_EQ(d.at(1, 0), 7);
    EXPECT_EQ(d.at(1, 1), 7);
    EXPECT_EQ(d.at(1, 2), 9);
    EXPECT_EQ(d.at(1, 3), 0);
    EXPECT_EQ(d.bytesRead, data.bytes.size());
    EXPECT_TRUE(d.onlyThePictureWritten());
}

TEST(RunDecoder, RunEndingAtARowEndLeavesTheNextCodeToTheNextRow) {
    RunData data;
    // Count 249 fills row 0 exactly. In row 1 the 9 takes column 0 and a run of 249 ends at column
    // 249, so both a full-row run and a partial one stop at a row end.
    data.run(5, 249).single(9).run(6, 248).single(3).fillToEnd();
    const Decoded d(data.bytes);
    EXPECT_EQ(d.at(0, 0), 5);
    EXPECT_EQ(d.at(0, 249), 5);
    EXPECT_EQ(d.at(1, 0), 9);
    EXPECT_EQ(d.at(1, 1), 6);
    EXPECT_EQ(d.at(1, 249), 6);
    EXPECT_EQ(d.at(2, 0), 3);
    EXPECT_TRUE(d.onlyThePictureWritten());
}

TEST(RunDecoder, RunLongerThanThePictureIsCutAtTheLastPixel) {
    RunData data;
    // Stops after 102 runs, 26,214 pixels, with 36 left from row 104, column 214.
    while (PIXELS - data.pixels > 100) {
        data.run(4, 0);
    }
    data.run(8, 255); // 256 pixels where fewer than 100 are left
    const size_t lastCode = data.bytes.size();
    data.single(0x11, 10); // never read
    const Decoded d(data.bytes);
    EXPECT_EQ(d.bytesRead, lastCode);
    EXPECT_EQ(d.at(104, 249), 8);
    EXPECT_TRUE(d.onlyThePictureWritten());
}

TEST(RunDecoder, LastPixelStopsDecodingAtOnce) {
    RunData data;
    data.fillToEnd();
    const size_t used = data.bytes.size();
    data.single(0x11, 3);
    EXPECT_EQ(Decoded(data.bytes).bytesRead, used);
}

TEST(RunDecoder, CountByteGivesOneMorePixelAndZeroGives257) {
    struct Case {
        uint8_t count;
        int pixels;
    };
    // The counts on both sides of the special value 0, and the top of the byte's range.
    for (const Case& c : {Case{0, 257}, Case{1, 2}, Case{2, 3}, Case{254, 255}, Case{255, 256}}) {
        RunData data;
        data.run(3, c.count).single(9).fillToEnd();
        const Decoded d(data.bytes);
        for (int i = 0; i < c.pixels; ++i) {
            ASSERT_EQ(d.at(i / PICTURE_WIDTH, i % PICTURE_WIDTH), 3) << "count " << int(c.count);
        }
        // The 9 must follow directly, which also catches a run that is too long: after 257 pixels
        // it is at row 1, column 7.
        EXPECT_EQ(d.at(c.pixels / PICTURE_WIDTH, c.pixels % PICTURE_WIDTH), 9)
            << "count " << int(c.count);
    }
}

TEST(RunDecoder, EscapeByteAlwaysStartsARun) {
    RunData data;
    // Two runs, the second with the escape value as its colour (count 3, so four pixels of 254),
    // then 0x00 and 0xFF as plain pixels.
    data.bytes = {RUN_ESCAPE, 5, 1, RUN_ESCAPE, RUN_ESCAPE, 3, 0x00, 0xFF};
    data.pixels = 2 + 4 + 2;
    data.fillToEnd();
    const Decoded d(data.bytes);
    const uint8_t expected[] = {5, 5, 254, 254, 254, 254, 0, 255};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.at(0, i), expected[i]) << "pixel " << i;
    }
}

TEST(RunDecoder, HeaderIsNotConsulted) {
    vga::reset();
    // A header naming 100 x 50 with escape 0x00; the run data uses 0xFE and
    // zero bytes as black pixels.
    std::vector<uint8_t> resource = {'A', 'B', 'C', 0x00, 100, 0, 50, 0};
    resource.resize(PICTURE_RUN_DATA_OFFSET, 0);
    RunData data;
    for (int row = 0; row < PICTURE_HEIGHT; ++row) {
        // One black pixel, a run of 248 and another black pixel make exactly 250, so each row
        // starts on a new code.
        data.single(0).run(static_cast<uint8_t>(150 + row % 50), 247).single(0);
    }
    resource.insert(resource.end(), data.bytes.begin(), data.bytes.end());
    // A known fill, so the comparison below cannot pass on rows left by an earlier test.
    std::memset(savedBackground, UNTOUCHED, SAVED_BACKGROUND_BYTES);

    decodePictureFrom(resource.data());
    const uint8_t* screen = videoMemory();
    for (int row = 0; row < PICTURE_HEIGHT; ++row) {
        const uint8_t* line = screen + (40 + row) * SCREEN_WIDTH;
        ASSERT_EQ(line[35], 0) << "row " << row;
        ASSERT_EQ(line[36], 150 + row % 50) << "row " << row;
        ASSERT_EQ(line[283], 150 + row % 50) << "row " << row;
        ASSERT_EQ(line[284], 0) << "row " << row;
    }
    EXPECT_EQ(std::memcmp(savedBackground, screen + 64 * SCREEN_WIDTH, 19 * SCREEN_WIDTH), 0);
    // Saved row 0 is screen row 64, which is picture row 64 - 40 = 24, hence colour 174.
    EXPECT_EQ(savedBackground[36], 150 + 24);
}

TEST(EmbeddedPicture, DecodesExactlyIntoItsPlaceAndSavesTheWindowRows) {
    vga::reset();
    std::memset(savedBackground, UNTOUCHED, SAVED_BACKGROUND_BYTES);
    decodePicture();
    const uint8_t* screen = videoMemory();
    for (int r = 0; r < SCREEN_HEIGHT; ++r) {
        for (int c = 0; c < SCREEN_WIDTH; ++c) {
            const uint8_t v = screen[r * SCREEN_WIDTH + c];
            const int pr = r - 40, pc = c - 35;
            // Black may stand anywhere; a nonzero pixel outside the picture fails the checks
            // below.
            if (v == 0) {
                continue;
            }
            // Ink only in colours 146-205, inside picture rows 2-103 and columns 2-249.
            ASSERT_TRUE(v >= 146 && v <= 205) << "colour " << int(v) << " at " << r << "," << c;
            ASSERT_TRUE(pr >= 2 && pr <= 103 && pc >= 2 && pc <= 249)
                << "ink at screen row " << r << ", column " << c;
        }
    }
    EXPECT_EQ(std::memcmp(savedBackground, screen + 64 * SCREEN_WIDTH, SAVED_BACKGROUND_BYTES), 0);
    for (int r = 0; r < 19; ++r) {
        // Columns 34 and 285 lie just beside the picture, 0 and 319 at the screen edges. They must
        // be 0 and not the fill value, so whole screen rows are saved, margins included.
        for (int c : {0, 34, 285, 319}) {
            EXPECT_EQ(savedBackground[r * SCREEN_WIDTH + c], 0);
        }
    }

    // The decoder reads the run data to its very last byte and no further.
    std::vector<uint8_t> picture(PIXELS);
    // Decoded a second time with the picture's own width as row distance, so the rows lie end to
    // end in a buffer of exactly 26,250 bytes.
    const uint8_t* runData = PictureResource + PICTURE_RUN_DATA_OFFSET;
    const uint8_t* end = decodeRunData(runData, picture.data(), PICTURE_WIDTH);
    EXPECT_EQ(end, PictureResource + pictureResourceBytes);
}

} // namespace
