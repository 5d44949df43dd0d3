// The message table and renderPage.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "window_support.h"

using namespace window_test;

namespace {

// A colour code and the text drawn in it, up to the next colour code. The defaulted comparison
// lets EXPECT_EQ compare whole vectors of runs.
struct PageRun {
    int colour;
    std::string text;
    bool operator==(const PageRun&) const = default;
};

// The expected content of one message: its start column, the number of character codes without the
// colour codes, and its runs. Entry 2 has 11 codes from column 77; at 15 columns a cell they fill
// columns 77 to 241.
struct Entry {
    int x;
    int codes;
    std::vector<PageRun> runs;
};

// The table as the show's authors wrote it down. A run with colour -1 is not
// a run: it marks a last colour code with no text after it.
const Entry ENTRIES[MESSAGE_COUNT] = {
    {92, 16, {{32, "@ Q E X @       "}}},
    {92,
     9,
     {{136, "P"},
      {128, "R"},
      {136, "E"},
      {128, "S"},
      {136, "E"},
      {128, "N"},
      {136, "T"},
      {128, "S"},
      {136, ":"}}},
    {77, 11, {{48, "-"}, {32, " DRIFTON"}, {48, " -"}}},
    {25, 19, {{0, "CODED "}, {24, "BY @"}, {8, "KESTRIN"}, {24, "@ "}, {0, ""}}},
    {32,
     17,
     {{40, "@ "},
      {32, "*"},
      {40, " @"},
      {32, " *"},
      {40, " @"},
      {32, " *"},
      {40, " @ "},
      {32, "* "},
      {40, "@"}}},
    {10, 20, {{32, "CURRENT MEMBERS ARE:"}}},
    {10, 20, {{32, "KESTRIN "}, {40, "@"}, {48, " MAIN CODER"}}},
    {77, 11, {{48, "AND BIG EGO"}}},
    {2, 21, {{40, "THE FENRO AND OSMIRAL"}}},
    {40, 16, {{48, "@ COORDINATORS @"}}},
    {62, 13, {{40, "@@ ARTISTS @@"}}},
    {32, 17, {{32, "AND DISTRIBUTORS!"}}},
    {17, 19, {{32, "* AND OUR NEWEST! *"}}},
    {55, 14, {{128, "@"}, {40, " VOREL "}, {0, "MAST"}, {128, " @"}}},
    {25, 18, {{40, "* CODER @ ARTIST *"}}},
    {17, 19, {{48, "$ UNTIL NEXT TIME $"}}},
    {25, 18, {{128, "REMEMBER:"}, {8, " ALWAYS.."}}},
    {2, 21, {{32, "BRUSH BETWEEN MEALS.."}}},
    {2, 21, {{48, "AND CLEAN BEHIND YOUR"}}},
    {32, 17, {{40, "EARS OR SOMETHING"}}},
    {85, 10, {{32, "LIKE THAT?"}}},
    {32, 17, {{128, "*"}, {136, "@"}, {8, " BYE FOR NOW"}, {136, " @"}, {128, "*"}}},
    {137, 1, {{128, " "}}},
    {137, 1, {{128, " "}}},
    {70, 12, {{32, "IT'S OVER..."}}},
    {100, 8, {{40, "GO AWAY"}, {128, "!"}}},
    {137, 1, {{128, " "}}},
    {137, 1, {{128, " "}}},
    {100, 8, {{40, "GO AWAY"}, {128, "!"}}},
    {25, 19, {{0, "CODED "}, {24, "BY @"}, {8, "KESTRIN"}, {24, "@ "}, {0, ""}}},
};

// Reads a page's text line back into runs: every colour code starts one.
std::vector<PageRun> runsOf(const uint8_t* page, int& codes, std::string& stray) {
    std::vector<PageRun> runs;
    // codes is set afresh but stray is only appended to, so the caller has to pass in an empty
    // string.
    codes = 0;
    // The text ends at a 0 byte, yet 0 is also a valid colour. The loop can tell them apart
    // because a colour byte is consumed together with its colour code and never reaches this test.
    for (const uint8_t* p = page + MESSAGE_TEXT; *p != 0; ++p) {
        if (*p == TEXT_COLOUR) {
            // Steps on to the colour byte and stores it with empty text. A closing colour code
            // followed by the terminator therefore leaves a run such as {0, ""}, which the table
            // lists for entries 3 and 29.
            runs.push_back({*++p, ""});
        } else if (runs.empty()) {
            // Text before the first colour code belongs to no run; collecting it lets the test
            // report it instead of losing it.
            stray += static_cast<char>(*p);
        } else {
            runs.back().text += static_cast<char>(*p);
            ++codes;
        }
    }
    return runs;
}

// Page drawing works on global state, so each test starts from a reset show, loaded font metrics
// and a zeroed buffer. The tests that loop over all entries count on messageIndex being 0 at this
// point.
class Pages : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShow();
        loadFontMetrics();
        std::memset(pageBuffer, 0, PAGE_BUFFER_BYTES);
    }
};

TEST_F(Pages, EveryEntryHasItsColumnRunsAndCodes) {
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        const uint8_t* page = MessageTable[e];
        int codes = 0;
        std::string stray;
        EXPECT_EQ(page[MESSAGE_X], ENTRIES[e].x) << "entry " << e;
        // runsOf also fills codes and stray, so the two checks that read them must come after this
        // one.
        EXPECT_EQ(runsOf(page, codes, stray), ENTRIES[e].runs) << "entry " << e;
        EXPECT_EQ(stray, "") << "entry " << e << " does not open with a colour code";
        EXPECT_EQ(codes, ENTRIES[e].codes) << "entry " << e;
        for (const PageRun& run : ENTRIES[e].runs) {
            for (char c : run.text) {
                // The font is indexed from code 32, so this range stands for cells 0 to 61.
                EXPECT_TRUE(c >= 32 && c <= 93) << "entry " << e << " code " << int(c);
            }
        }
    }
}

TEST_F(Pages, EntryNoughtEndsInSevenSpacesAndTheCodedByPageInColourNought) {
    const uint8_t* title = MessageTable[0];
    // The 2 skips the opening colour code and its colour byte. The string then runs to the
    // terminator, which works because this entry has a single run.
    const std::string text(reinterpret_cast<const char*>(title + MESSAGE_TEXT + 2));
    EXPECT_EQ(text, "@ Q E X @       ");
    // Entries 3 and 29: ..., 1, 0, then the terminating 0.
    const uint8_t* coded = MessageTable[3];
    size_t n = MESSAGE_TEXT;
    // Looks for a colour code with colour 0 directly before the terminator. The entry also opens
    // with colour 0, but there a 'C' follows, so the search goes on.
    while (!(coded[n] == TEXT_COLOUR && coded[n + 1] == 0 && coded[n + 2] == 0)) {
        ASSERT_LT(n, 60u);
        // Colour codes are stepped over as pairs, so that a colour byte is not taken for a code.
        n += coded[n] == TEXT_COLOUR ? 2 : 1;
    }
    // n stands on the closing colour code, so the two bytes before it are the last characters
    // drawn.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(coded + n - 2), 2), "@ ");
}

// Compares pointers, not contents: the entries must share the same bytes in memory.
TEST_F(Pages, SharedEntriesReferToOnePage) {
    EXPECT_EQ(MessageTable[3], MessageTable[29]);
    EXPECT_EQ(MessageTable[22], MessageTable[23]);
    EXPECT_EQ(MessageTable[22], MessageTable[26]);
    EXPECT_EQ(MessageTable[22], MessageTable[27]);
    EXPECT_EQ(MessageTable[25], MessageTable[28]);
    const std::set<const uint8_t*> distinct(MessageTable, MessageTable + MESSAGE_COUNT);
    // The 30 entries lose one to the pair 3 and 29, three to the four blank ones and one to the
    // pair 25 and 28, which leaves 25.
    EXPECT_EQ(distinct.size(), 25u);
}

TEST_F(Pages, RenderPageClearsTheBufferAndDrawsTheEntryAtItsColumn) {
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        // A nonzero fill makes any byte that renderPage fails to clear show up in the comparison.
        std::memset(pageBuffer, 0xAA, PAGE_BUFFER_BYTES);
        colourOffset = 77; // every page sets its own colours first
        // Draws the entry at messageIndex and moves the index on by one, which keeps it in step
        // with e.
        renderPage();
        EXPECT_EQ(Bytes(pageBuffer, pageBuffer + PAGE_BYTES), drawnPage(static_cast<uint8_t>(e)))
            << "entry " << e;
    }
}

TEST_F(Pages, MessageIndexRunsThroughTheThirtyEntriesAndStartsAgain) {
    // Two full rounds and one call more: call 31 draws entry 0 again, and so does call 61.
    for (int call = 1; call <= 61; ++call) {
        // Read before the call, because renderPage moves the index on.
        const uint8_t drawn = messageIndex;
        EXPECT_EQ(drawn, (call - 1) % 30) << "call " << call;
        renderPage();
        EXPECT_EQ(messageIndex, call % 30) << "call " << call;
        EXPECT_EQ(Bytes(pageBuffer, pageBuffer + PAGE_BYTES), drawnPage(drawn)) << "call " << call;
    }
}

TEST_F(Pages, TheColourLeftBehindIsThePagesLastColourCode) {
    const struct {
        uint8_t entry, colour;
    } cases[] = {{0, 32},   {1, 136},  {3, 0},    {13, 128}, {16, 8},
                 {21, 128}, {22, 128}, {25, 128}, {29, 0}};
    for (const auto& c : cases) {
        messageIndex = c.entry;
        // No case expects 99, so a page that left the colour alone would fail. Entry 3 must leave
        // 0, from its closing colour code, though no text follows it.
        colourOffset = 99;
        renderPage();
        EXPECT_EQ(colourOffset, c.colour) << "entry " << int(c.entry);
    }
}

// These four entries hold a single space, which draws no ink, so the 0x55 fill must be gone
// entirely.
TEST_F(Pages, TheBlankPageLeavesTheBufferEmpty) {
    for (uint8_t e : {22, 23, 26, 27}) {
        std::memset(pageBuffer, 0x55, PAGE_BUFFER_BYTES);
        messageIndex = e;
        renderPage();
        EXPECT_EQ(Bytes(pageBuffer, pageBuffer + PAGE_BYTES), Bytes(PAGE_BYTES, 0))
            << "entry " << int(e);
    }
}

TEST_F(Pages, InkStaysInColumnsTwoTo315AndRowNineteenStaysBlank) {
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        renderPage();
        for (int r = 0; r < 20; ++r) {
            for (int c = 0; c < WIDTH; ++c) {
                // The longest lines have 21 cells from column 2 and so span columns 2 to 316; the
                // last of those columns must stay blank too.
                if (r == 19 || c < 2 || c > 315) {
                    ASSERT_EQ(pageBuffer[r * WIDTH + c], 0)
                        << "entry " << e << " row " << r << " column " << c;
                }
            }
        }
    }
}

TEST_F(Pages, OnlyTheApostropheOfPageTwentyFourHasInkInRowNought) {
    // "IT'S OVER..." from column 70: the apostrophe is the third cell.
    constexpr int APOSTROPHE = '\'' - 32;
    // Two cells of 15 columns after column 70 give column 100, so the cell covers columns 100 to
    // 114.
    constexpr int CELL = 70 + 2 * 15;
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        renderPage();
        for (int c = 0; c < WIDTH; ++c) {
            uint8_t expected = 0;
            if (e == 24 && c >= CELL && c < CELL + 15) {
                // A cell takes 285 bytes and its first 15 are its top row, so the apostrophe's top
                // row starts at byte 9 + 7 * 285 = 2004.
                const uint8_t p = FontResource[9 + APOSTROPHE * 285 + (c - CELL)];
                // A font value of 0 stays 0, as background; any other value is raised by 32, the
                // colour of this entry's run.
                expected = p == 0 ? 0 : static_cast<uint8_t>(p + 32);
            }
            ASSERT_EQ(pageBuffer[c], expected) << "entry " << e << " column " << c;
        }
        if (e == 24) {
            // Without ink in the font's own row the comparison above would pass on a blank row and
            // prove nothing.
            EXPECT_TRUE(std::any_of(pageBuffer + CELL, pageBuffer + CELL + 15, [](uint8_t v) {
                return v != 0;
            })) << "the apostrophe has ink in its top row";
        }
    }
}

// Drawn ahead over any number of frames of the rest, then shown: pageBuffer,
// messageIndex and colourOffset as renderPage leaves them at that moment, for
// every entry, whatever colour is in force while drawing ahead and when shown.
TEST_F(Pages, APageDrawnAheadIsThePageRenderPageDraws) {
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        // With 0 calls showPreparedPage has to do all the drawing itself; the other counts leave
        // it less to do or nothing.
        for (int calls : {0, 1, 2, 5, 40}) {
            for (uint8_t shownColour : {0, 128, 77}) {
                messageIndex = static_cast<uint8_t>(e);
                colourOffset = shownColour;
                renderPage();
                // A copy, because the buffers are drawn into again below.
                const Bytes expected(pageBuffer, pageBuffer + PAGE_BYTES);
                const uint8_t expectedColour = colourOffset;

                // The reference drawing has moved the index on, so it is set back to draw the same
                // entry again.
                messageIndex = static_cast<uint8_t>(e);
                std::memset(pageBufferNext, 0x5A, PAGE_BUFFER_BYTES);
                for (int n = 0; n < calls; ++n) {
                    // The colour in force alternates between 128 and 0 while drawing ahead; if it
                    // leaked into the page, the pixels would differ from the reference.
                    colourOffset = static_cast<uint8_t>(n % 2 == 0 ? 128 : 0);
                    const uint8_t before = colourOffset;
                    preparePage();
                    ASSERT_EQ(colourOffset, before) << "preparePage changed the colour";
                }
                colourOffset = shownColour;
                // Kept so that the check below can tell that showing the page hands over this very
                // buffer instead of copying it.
                const uint8_t* const ahead = pageBufferNext;
                showPreparedPage();
                const std::string what = "entry " + std::to_string(e) + ", " +
                                         std::to_string(calls) + " calls ahead, colour " +
                                         std::to_string(shownColour);
                EXPECT_EQ(pageBuffer, ahead) << what;
                EXPECT_EQ(Bytes(pageBuffer, pageBuffer + PAGE_BYTES), expected) << what;
                EXPECT_EQ(colourOffset, expectedColour) << what;
                EXPECT_EQ(messageIndex, (e + 1) % MESSAGE_COUNT) << what;
            }
        }
    }
}

// An entry drawn ahead for another index (messageIndex set in between) is
// started again from the entry now due.
TEST_F(Pages, ADrawingAheadOfAnotherEntryIsStartedAgain) {
    messageIndex = 5;
    for (int n = 0; n < 40; ++n) {
        preparePage();
    }
    messageIndex = 9;
    showPreparedPage();
    EXPECT_EQ(Bytes(pageBuffer, pageBuffer + PAGE_BYTES), drawnPage(9));
}

} // namespace
