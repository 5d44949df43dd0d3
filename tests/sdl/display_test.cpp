// What the window shows, read back from SDL's offscreen driver (asked for by
// name, so intro accepts it): the screen through the DAC, 4:3, nearest-
// neighbour; and the fullscreen toggle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/display.h"
#include "platform/vga/picture_rect.h"
#include "platform/vga/textscreen.h"

namespace {

// Owns the window for one test: open() creates it, readBack() fetches the pixels it shows, and
// TearDown() destroys it.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be set before open(), because SDL_Init(0) starts no video subsystem and so picks no
        // driver yet.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The window has to go while SDL is still up. Left to the fixture's destructor, it would
        // be destroyed after SDL_Quit().
        display.reset();
        SDL_Quit();
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return; readBack() returns
    // a value and so uses EXPECT_EQ.
    void open(windowed::DisplayOptions options) {
        display = std::make_unique<sdl::Display>();
        std::string error;
        // Starts as true so that the check below proves open() cleared it.
        bool noDisplay = true;
        ASSERT_TRUE(display->open(options, error, noDisplay)) << error;
        EXPECT_FALSE(noDisplay);
    }
    // The output as 0xRRGGBB values, row-major.
    std::vector<uint32_t> readBack(int& width, int& height) {
        SDL_GetRendererOutputSize(display->sdlRenderer(), &width, &height);
        std::vector<uint32_t> pixels(size_t(width) * height);
        EXPECT_EQ(SDL_RenderReadPixels(display->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGB888,
                                       pixels.data(), width * 4),
                  0)
            << SDL_GetError();
        for (uint32_t& p : pixels) {
            // RGB888 takes four bytes a pixel and its top byte carries no colour, so it is cleared
            // to compare equal with dacColour().
            p &= 0xFFFFFF;
        }
        return pixels;
    }
    std::unique_ptr<sdl::Display> display;
};

uint32_t dacColour(const vga::State& s, uint8_t index) {
    // An entry is three 6-bit values in the order red, green, blue. index * 3 is computed as int,
    // so index 255 reaches bytes 765 to 767 without wrapping.
    return uint32_t{vga::expand6to8(s.dac[index * 3])} << 16 |
           uint32_t{vga::expand6to8(s.dac[index * 3 + 1])} << 8 |
           vga::expand6to8(s.dac[index * 3 + 2]);
}

// Shared by the tests, which assign a fresh vga::State before filling it so that nothing carries
// over from an earlier one.
vga::State state;

} // namespace

// (Resizing is checked under Xvfb: the offscreen driver keeps its first size.)
TEST_F(DisplayTest, Mode13hThroughTheDacNearestNeighbour) {
    windowed::DisplayOptions options;
    options.scale = 2; // 640 x 480
    open(options);
    state = vga::State{};
    state.mode = 0x13;
    for (int i = 0; i < 320 * 200; ++i) {
        state.vram[i] = static_cast<uint8_t>((i / 320) ^ (i % 320)); // every index, scattered
    }
    for (int i = 0; i < 768; ++i) {
        // The mask keeps values within 6 bits. Neighbouring bytes differ by 7 modulo 64, so the
        // three channels of an entry differ and a swapped pair would show.
        state.dac[i] = static_cast<uint8_t>((i * 7) & 63);
    }
    display->present(state);
    int w = 0, h = 0;
    const auto pixels = readBack(w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    const vga::Rect r = vga::pictureRect(w, h, false);
    int wrong = 0;
    // Each source pixel at its centre (rows 2.4 output rows tall, columns 2).
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            // Doubling both sides keeps the half pixel in integers. For a picture 480 rows high,
            // row 1 gives 3 * 480 / 400 = 3, inside its span of 2.4 to 4.8.
            const int x = r.x + (2 * column + 1) * r.w / 640;
            const int y = r.y + (2 * row + 1) * r.h / 400;
            const uint32_t want = dacColour(state, state.vram[row * 320 + column]);
            // ++wrong runs only on a mismatch, so the total stays complete while just the first
            // four are printed.
            if (pixels[size_t(y) * w + x] != want && ++wrong < 5) {
                ADD_FAILURE() << "row " << row << " column " << column << ": " << std::hex
                              << pixels[size_t(y) * w + x] << " want " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DisplayTest, TextScreenIs720By400ThroughTheDac) {
    windowed::DisplayOptions options;
    options.scale = 3; // 960 x 720: 720 x 400 becomes 960 x 720
    open(options);
    state = vga::State{};
    state.mode = 0x03;
    for (int i = 0; i < vga::TEXT_ROWS * vga::TEXT_COLUMNS; ++i) {
        state.text[i * 2] = static_cast<uint8_t>('A' + i % 26);
        state.text[i * 2 + 1] = static_cast<uint8_t>(i % 256);
    }
    vga::standardDac(0x03, state.dac);
    std::vector<uint8_t> indices(vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT);
    // The expected indices come from the text renderer itself, so this test covers the scaling and
    // the DAC, not the glyph shapes.
    vga::renderTextScreen(state, indices.data());
    display->present(state);
    int w = 0, h = 0;
    const auto pixels = readBack(w, h);
    ASSERT_EQ(w, 960);
    int wrong = 0;
    for (int row = 0; row < 400; ++row) {
        for (int column = 0; column < 720; ++column) {
            // The picture fills the window, so no offset is added. Column 1 reads 3 * 960 / 1440 =
            // 2 and column 719 reads 959, the last one.
            const int x = (2 * column + 1) * 960 / 1440;
            const int y = (2 * row + 1) * 720 / 800;
            wrong += pixels[size_t(y) * w + x] != dacColour(state, indices[row * 720 + column]);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DisplayTest, FullscreenTogglesOnAndOff) {
    open(windowed::DisplayOptions{});
    const auto full = [&] {
        // SDL's desktop fullscreen flag includes this bit, so the test holds for either kind of
        // fullscreen.
        return (SDL_GetWindowFlags(display->window()) & SDL_WINDOW_FULLSCREEN) != 0;
    };
    EXPECT_FALSE(full());
    display->toggleFullscreen();
    EXPECT_TRUE(full());
    display->toggleFullscreen();
    EXPECT_FALSE(full());
}

TEST_F(DisplayTest, StartsFullscreenWhenAsked) {
    windowed::DisplayOptions options;
    options.fullscreen = true;
    open(options);
    EXPECT_NE(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_FULLSCREEN, 0u);
}
