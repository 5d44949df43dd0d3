// The software VGA machine on its own: services called directly, outside the
// show.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/vga/console_font.h"
#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"
#include "shared/services.h"

namespace {

struct SeenFrame {
    vga::FrameKind kind;
    std::vector<uint8_t> dac;
};

class FrameLog : public vga::Listener {
  public:
    std::vector<SeenFrame> frames;
    std::vector<std::string> lines;
    void frame(const vga::State& s, vga::FrameKind kind) override {
        // The 768 bytes are 256 colours of three components. They are copied because s.dac changes
        // with later uploads, and tests look at old frames after that.
        frames.push_back({kind, std::vector<uint8_t>(s.dac, s.dac + 768)});
    }
    void trace(const char* line) override { lines.emplace_back(line); }
};

class Machine : public ::testing::Test {
  protected:
    // The log is attached before the reset, and tests that compare log.lines in full rely on the
    // reset adding no line of its own.
    void SetUp() override {
        vga::attach(&log);
        vga::reset();
    }
    // The log is a member of the fixture and the machine's state is global, so the pointer must go
    // before the log is destroyed.
    void TearDown() override { vga::attach(nullptr); }
    FrameLog log;
};

// The six bits move up by two and the top two are repeated below them: 42 is 101010, which becomes
// 10101010, or 170. Zero stays 0 and 63 reaches 255, so black and full white are exact.
TEST(Dac, SixToEightBitExpansionOverAll64Values) {
    EXPECT_EQ(vga::expand6to8(0), 0);
    EXPECT_EQ(vga::expand6to8(1), 4);
    EXPECT_EQ(vga::expand6to8(16), 65);
    EXPECT_EQ(vga::expand6to8(32), 130);
    EXPECT_EQ(vga::expand6to8(42), 170); // the EGA 2/3 level
    EXPECT_EQ(vga::expand6to8(63), 255);
    for (unsigned v = 0; v < 64; ++v) {
        const unsigned e = vga::expand6to8(static_cast<uint8_t>(v));
        SCOPED_TRACE(v);
        EXPECT_EQ(e >> 2, v) << "the six bits stay the top bits";
        EXPECT_EQ(e & 3, v >> 4) << "the two low bits repeat the top two";
        // Within one step of the exact scale v x 255 / 63.
        EXPECT_LE(e * 63, v * 255 + 63);
        // Whole numbers avoid rounding: both sides are scaled by 63. For v = 16, e is 65 and 65 x
        // 63 = 4095, against 16 x 255 = 4080, a gap of 15 where one step is 63.
        EXPECT_GE(e * 63 + 63, v * 255);
        // 0 is left out because it has no lower neighbour: v - 1 would wrap and compare against
        // the value for 63.
        if (v > 0) {
            EXPECT_GT(e, vga::expand6to8(static_cast<uint8_t>(v - 1)));
        }
        // Bits above the sixth are not part of a DAC component.
        EXPECT_EQ(vga::expand6to8(static_cast<uint8_t>(v | 0xC0)), e);
    }
}

TEST(Dac, StandardColoursOfBothModes) {
    uint8_t dac[768];
    auto rgb = [&](int i) {
        return std::vector<uint8_t>{dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]};
    };
    using C = std::vector<uint8_t>;

    vga::standardDac(MODE_TEXT, dac);
    EXPECT_EQ(rgb(0), (C{0, 0, 0}));
    EXPECT_EQ(rgb(7), (C{42, 42, 42}));  // attribute 07: light grey
    EXPECT_EQ(rgb(20), (C{42, 21, 0}));  // brown
    EXPECT_EQ(rgb(56), (C{21, 21, 21})); // dark grey
    EXPECT_EQ(rgb(63), (C{63, 63, 63}));
    // A text colour reaches the DAC through an index that need not equal it: brown is colour 6 but
    // sits in entry 20, dark grey is 8 in entry 56.
    EXPECT_EQ(vga::textColourDacIndex(6), 20);
    EXPECT_EQ(vga::textColourDacIndex(8), 56);
    EXPECT_EQ(vga::textColourDacIndex(15), 63);

    vga::standardDac(MODE_13H, dac);
    EXPECT_EQ(rgb(1), (C{0, 0, 42}));
    EXPECT_EQ(rgb(6), (C{42, 21, 0}));
    EXPECT_EQ(rgb(15), (C{63, 63, 63}));
    EXPECT_EQ(rgb(16), (C{0, 0, 0}));
    EXPECT_EQ(rgb(24), (C{28, 28, 28}));
    EXPECT_EQ(rgb(31), (C{63, 63, 63}));
    EXPECT_EQ(rgb(32), (C{0, 0, 63}));  // first of the hue circle
    // The circle has 24 entries from 32 on, so a third of the way is 32 + 8 = 40. Three circles of
    // 24 precede the medium intensity, at 32 + 72 = 104.
    EXPECT_EQ(rgb(40), (C{63, 0, 0}));  // red, a third of the way round
    EXPECT_EQ(rgb(104), (C{0, 0, 28})); // medium intensity
    EXPECT_EQ(rgb(247), (C{11, 12, 16}));
    // Nine circles of 24 fill entries 32 to 247; the last eight belong to none of them and stay
    // black.
    for (int i = 248; i < 256; ++i) {
        EXPECT_EQ(rgb(i), (C{0, 0, 0})) << i;
    }
}

TEST_F(Machine, ModeSetClearsTheScreenAndLoadsTheStandardDac) {
    uint8_t expected[768];
    setVideoMode(MODE_13H);
    vga::State& s = vga::state();
    EXPECT_EQ(s.mode, MODE_13H);
    // Both marks are set so that the second call, to the mode already in force, is shown to clear
    // the pixels and reload the DAC.
    videoMemory()[12345] = 9;
    s.dac[5] = 1;
    setVideoMode(MODE_13H);
    EXPECT_EQ(videoMemory()[12345], 0);
    vga::standardDac(MODE_13H, expected);
    EXPECT_EQ(std::memcmp(s.dac, expected, 768), 0);

    setVideoMode(MODE_TEXT);
    EXPECT_EQ(s.mode, MODE_TEXT);
    vga::standardDac(MODE_TEXT, expected);
    EXPECT_EQ(std::memcmp(s.dac, expected, 768), 0);
    for (int cell = 0; cell < vga::TEXT_ROWS * vga::TEXT_COLUMNS; ++cell) {
        ASSERT_EQ(s.text[cell * 2], ' ');
        ASSERT_EQ(s.text[cell * 2 + 1], vga::TEXT_ATTRIBUTE);
    }
    EXPECT_EQ(s.cursorRow, 0);
    EXPECT_EQ(s.cursorColumn, 0);
    EXPECT_EQ(log.frames.size(), 0u);
}

TEST_F(Machine, PrintTextWritesAtTheCursorUpToTheDollar) {
    setVideoMode(MODE_TEXT);
    printText("ab\r\ncd$ef");
    const vga::State& s = vga::state();
    EXPECT_EQ(s.text[0], 'a');
    EXPECT_EQ(s.text[2], 'b');
    EXPECT_EQ(s.text[1], vga::TEXT_ATTRIBUTE);
    EXPECT_EQ(s.text[vga::TEXT_COLUMNS * 2], 'c');
    EXPECT_EQ(s.text[vga::TEXT_COLUMNS * 2 + 2], 'd');
    EXPECT_EQ(s.text[vga::TEXT_COLUMNS * 2 + 4], ' ') << "nothing after the '$'";
    EXPECT_EQ(s.cursorRow, 1);
    EXPECT_EQ(s.cursorColumn, 2);
    // The 6 counts the characters before the dollar sign, control characters included: a, b, CR,
    // LF, c, d.
    EXPECT_EQ(log.lines, std::vector<std::string>({"mode 03h", "print 6"}));
}

TEST_F(Machine, TextScrollsUpAtTheBottomRow) {
    setVideoMode(MODE_TEXT);
    printText("top\r\n$");
    // The first print leaves the cursor on row 1, so TEXT_ROWS - 2 of these line feeds take it to
    // the bottom row and the last one scrolls.
    for (int i = 0; i < vga::TEXT_ROWS - 1; ++i) {
        printText("\r\n$");
    }
    const vga::State& s = vga::state();
    EXPECT_EQ(s.cursorRow, vga::TEXT_ROWS - 1);
    EXPECT_EQ(s.text[0], ' ') << "the first row has scrolled off";
}

// A retrace begins at waitRetrace and records a frame; it stays under way,
// and later waits record nothing, until a DAC upload completes.
TEST_F(Machine, RetraceRuleOfWaitsAndUploads) {
    setVideoMode(MODE_13H);
    Palette p{};
    waitRetrace();
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].kind, vga::FrameKind::Retrace);
    waitRetrace();
    waitRetrace();
    EXPECT_EQ(log.frames.size(), 1u) << "still under way";

    readDacBlock(p); // reading the DAC is not an upload
    setVideoMode(MODE_13H);
    waitRetrace();
    EXPECT_EQ(log.frames.size(), 1u) << "neither a DAC read nor a mode set ends a retrace";

    p.rgb[0] = 63;
    // The count is in colours, not bytes, and the upload ends the retrace, so the next wait can
    // begin one.
    writeDac(p.rgb, 208);
    EXPECT_EQ(log.frames.size(), 1u) << "an upload records nothing";
    waitRetrace();
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(log.frames[1].dac[0], 63) << "the frame shows the DAC as uploaded";

    p.rgb[0] = 7;
    setDacBlock(p);
    waitRetrace();
    ASSERT_EQ(log.frames.size(), 3u) << "setDacBlock ends a retrace too";
    EXPECT_EQ(log.frames[2].dac[0], 7);
    // Six waits were made, but three of them found a retrace under way; the counter takes in just
    // those that began one.
    EXPECT_EQ(vga::state().retraces, 3u);

    const std::vector<std::string> expected = {
        "mode 13h",      "retrace begun", "retrace under way", "retrace under way",
        "dac read 256",  "mode 13h",      "retrace under way", "dac upload 208",
        "retrace begun", "dac set 256",   "retrace begun"};
    EXPECT_EQ(log.lines, expected);
}

// The frame shows the DAC before the upload that follows the wait.
TEST_F(Machine, FrameIsTakenBeforeTheUploadThatFollows) {
    setVideoMode(MODE_13H);
    uint8_t colours[768] = {};
    colours[0] = 10;
    writeDac(colours, 256);
    waitRetrace();
    colours[0] = 20;
    writeDac(colours, 256);
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].dac[0], 10);
    EXPECT_EQ(vga::state().dac[0], 20);
}

TEST_F(Machine, UploadKeepsSixBitsAndOnlyTheCountGiven) {
    setVideoMode(MODE_13H);
    uint8_t before[768];
    std::memcpy(before, vga::state().dac, 768);
    uint8_t colours[768];
    std::memset(colours, 0xFF, sizeof colours);
    writeDac(colours, 208);
    for (int i = 0; i < 768; ++i) {
        // 0xFF keeps its low six bits, 63. The 208 colours cover bytes 0 to 623; from 624 on the
        // DAC must be as it was.
        ASSERT_EQ(vga::state().dac[i], i < 208 * 3 ? 63 : before[i]) << i;
    }
}

// A key check with no retrace since the last one (the unpaced loop) records
// one frame, before the key is read.
TEST_F(Machine, UnpacedKeyCheckRecordsOneFrame) {
    waitRetrace();
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(log.frames.size(), 1u) << "a retrace came since the last check";
    EXPECT_FALSE(keyWaiting());
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(log.frames[1].kind, vga::FrameKind::KeyCheck);
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(log.frames.size(), 3u);
    // This upload ends the retrace begun at the top, so the next wait records the fourth frame and
    // the check after it adds none.
    writeDac(vga::state().dac, 256);
    waitRetrace();
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(log.frames.size(), 4u);
}

TEST_F(Machine, KeyQueueHoldsFifteenAndDropsTheSixteenth) {
    for (uint8_t k = 0; k < vga::KEY_QUEUE_SIZE; ++k) {
        EXPECT_TRUE(vga::typeKey(static_cast<uint8_t>('a' + k))) << int(k);
    }
    // The keys queued are 'a' to 'o', so a 'z' coming out later could only be the dropped one.
    EXPECT_FALSE(vga::typeKey('z')) << "the sixteenth key is dropped";
    for (uint8_t k = 0; k < vga::KEY_QUEUE_SIZE; ++k) {
        ASSERT_TRUE(keyWaiting());
        EXPECT_EQ(readKey(), 'a' + k) << "oldest first";
    }
    EXPECT_FALSE(keyWaiting()) << "the dropped key never arrives";
    EXPECT_TRUE(vga::typeKey(0)) << "room again once read";
    // Code 0 is an ordinary key, so it takes keyWaiting, not the value read, to tell an empty
    // queue.
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(log.lines.back(), "key read 0");
}

TEST_F(Machine, KeyWaitingLeavesTheKeyQueued) {
    vga::typeKey('+');
    EXPECT_TRUE(keyWaiting());
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), '+');
    EXPECT_FALSE(keyWaiting());
}

TEST_F(Machine, ResetStartsInTextModeWithAPromptAndNoKeys) {
    vga::typeKey('x');
    setVideoMode(MODE_13H);
    vga::reset();
    const vga::State& s = vga::state();
    EXPECT_EQ(s.mode, MODE_TEXT);
    EXPECT_EQ(s.keyCount, 0);
    EXPECT_FALSE(s.frameRule.underWay());
    EXPECT_EQ(s.retraces, 0u);
    uint8_t dac[768];
    vga::standardDac(MODE_TEXT, dac);
    EXPECT_EQ(std::memcmp(s.dac, dac, 768), 0);
    EXPECT_EQ(s.cursorRow, 1) << "below the prompt";
    EXPECT_EQ(s.cursorColumn, 0);
}

TEST(TextScreen, CellsAreDrawnWithTheFontThroughTheAttributeColours) {
    static vga::State s{};
    for (int cell = 0; cell < vga::TEXT_ROWS * vga::TEXT_COLUMNS; ++cell) {
        s.text[cell * 2] = ' ';
        s.text[cell * 2 + 1] = 0x07;
    }
    // Foreground and background are DAC indices, not attribute halves: 0x1F is colour 15 on 1, and
    // 15 maps to entry 63. In 0xC9 the top bit is blink, which leaves background 4.
    struct Cell {
        int row, column;
        uint8_t character, attribute, foreground, background;
        bool ninthColumnRepeats;
    };
    const Cell cells[] = {
        {0, 0, 'A', 0x07, 7, 0, false},    {3, 10, 'g', 0x1F, 63, 1, false}, // bright white on blue
        {24, 79, 0xC4, 0x4E, 62, 4, true}, // line drawing joins across cells
        {12, 40, 0xDB, 0x07, 7, 0, true},  // full block: solid across cells
        {12, 41, 0xB0, 0x07, 7, 0, false}, // shade: outside C0h-DFh, ninth dot dark
        {5, 5, '#', 0xC9, 57, 4, false},   // blink bit set: background 4 (red)
    };
    for (const Cell& c : cells) {
        s.text[(c.row * vga::TEXT_COLUMNS + c.column) * 2] = c.character;
        s.text[(c.row * vga::TEXT_COLUMNS + c.column) * 2 + 1] = c.attribute;
    }
    // 0xAA is not an expected colour of any cell, so a dot the renderer skipped shows up as a
    // mismatch.
    std::vector<uint8_t> pixels(vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT, 0xAA);
    vga::renderTextScreen(s, pixels.data());
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.column);
        const uint8_t* glyph = vga::CONSOLE_FONT[c.character];
        for (int y = 0; y < vga::TEXT_CELL_HEIGHT; ++y) {
            // Start of one dot row of the cell: at 9 by 16 dots, cell 3,10 begins 48 rows down and
            // 90 dots in.
            const uint8_t* row = pixels.data() +
                                 (c.row * vga::TEXT_CELL_HEIGHT + y) * vga::TEXT_PIXEL_WIDTH +
                                 c.column * vga::TEXT_CELL_WIDTH;
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(row[x], (glyph[y] & (0x80 >> x)) ? c.foreground : c.background)
                    << "dot " << x << "," << y;
            }
            // The ninth dot has no bit in the glyph; where it repeats, it copies the eighth, bit
            // 0.
            const bool ninthLit = c.ninthColumnRepeats && (glyph[y] & 1);
            ASSERT_EQ(row[8], ninthLit ? c.foreground : c.background) << "ninth dot, row " << y;
        }
    }
    // A space is all background; the font has real glyphs for ASCII.
    EXPECT_EQ(pixels[(8 * 16) * vga::TEXT_PIXEL_WIDTH + 30 * 9], 0);
    int inkOfA = 0;
    for (int y = 0; y < 16; ++y) {
        inkOfA += __builtin_popcount(vga::CONSOLE_FONT[static_cast<uint8_t>('A')][y]);
    }
    EXPECT_GT(inkOfA, 20);
    for (int ch = 0x21; ch < 0x7F; ++ch) {
        int ink = 0;
        for (int y = 0; y < 16; ++y) {
            // A sum of row bytes, not a dot count: it is zero just when all sixteen rows are
            // blank.
            ink += vga::CONSOLE_FONT[ch][y];
        }
        EXPECT_GT(ink, 0) << "printable ASCII " << ch << " has a glyph";
    }
}

} // namespace
