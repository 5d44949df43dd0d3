// Closing the window ends the show as a key outside its commands does, even
// when the BIOS queue is full; a second close abandons it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vga/recorder.h"
#include "platform/windowed/key_router.h"

using windowed::InputAction;
using windowed::KeyRouter;

namespace {

InputAction closeRequest() {
    InputAction a;
    a.kind = InputAction::Kind::Close;
    return a;
}

InputAction typed(uint8_t code) {
    InputAction a;
    a.kind = InputAction::Kind::Keys;
    a.count = 1;
    a.codes[0] = code;
    return a;
}

// The show headless, with a window's input routed in after given frames.
class RoutedShow : public vga::Recorder {
  public:
    RoutedShow(std::vector<vga::KeyPress> keys, uint32_t closeAfter, uint32_t secondClose = 0)
        : Recorder(std::move(keys), 2000), closeFrame(closeAfter), secondCloseFrame(secondClose) {}

    KeyRouter router;
    bool abandoned = false;

  protected:
    void takeFrame(uint64_t number, const vga::State&, vga::FrameKind) override {
        router.service();
        if (number == closeFrame) {
            router.act(closeRequest());
            router.act(typed('+')); // typed while closing: never reaches the show
        }
        if (number == secondCloseFrame &&
            router.act(closeRequest()) == KeyRouter::Outcome::Abandon) {
            abandoned = true;
            vga::stop();
        }
    }

  private:
    uint32_t closeFrame;
    uint32_t secondCloseFrame;
};

constexpr uint32_t FADES = 64 + 64;
constexpr uint32_t EXIT_FADE = 64;

} // namespace

TEST(CloseRequest, EndsTheShowThroughTheExitFadeWithCodeZero) {
    RoutedShow show({}, 300);
    EXPECT_EQ(show.run(), 0);
    // The closing key is read by the key check of the same loop frame.
    EXPECT_EQ(show.frames(), 300u + EXIT_FADE);
    EXPECT_FALSE(show.abandoned);
}

TEST(CloseRequest, EndsTheShowEvenWhenTheKeyQueueIsFull) {
    // Fifteen commands fill the BIOS queue during the text fade; the close
    // comes then, when no closing key fits.
    std::vector<vga::KeyPress> keys(vga::KEY_QUEUE_SIZE, vga::KeyPress{1, '+'});
    keys.push_back({2, '+'}); // dropped: the queue is full
    RoutedShow show(keys, 10);
    EXPECT_EQ(show.run(), 0);
    EXPECT_EQ(show.droppedKeys(), 1u);
    // One loop frame per queued command, then the closing key.
    EXPECT_EQ(show.frames(), FADES + vga::KEY_QUEUE_SIZE + 1 + EXIT_FADE);
}

TEST(CloseRequest, ASecondCloseAbandonsTheShowAtOnce) {
    RoutedShow show({}, 20, 30);
    EXPECT_EQ(show.run(), vga::EXIT_STOPPED);
    EXPECT_TRUE(show.abandoned);
    EXPECT_EQ(show.frames(), 30u);
}

TEST(CloseRequest, KeysTypedBeforeTheCloseAreStillHandled) {
    // Keys already queued are the person's: the show reads them first.
    RoutedShow show({{5, '+'}, {5, '2'}}, 6);
    EXPECT_EQ(show.run(), 0);
    // Loop frames: "+", "2" (unpaced from here: one frame per key check),
    // then the closing key.
    EXPECT_EQ(show.frames(), FADES + 3 + EXIT_FADE);
}
