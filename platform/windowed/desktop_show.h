// What the desktop programs (intro in an SDL window, intro.exe) share around
// the windowed show: the show on their window object, and the one run with
// --record and --stats. The outputs go through platform/files/outputs.h, the
// CPU time through clock.h: the program links the platform's implementations.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/outputs.h"
#include "platform/windowed/options.h"
#include "platform/windowed/screenshot.h"
#include "platform/windowed/windowed_show.h"

namespace windowed {

// The windowed show drawn on a Screen that presents a state, toggles
// fullscreen, shows whether the show is paused, how far a seek has gone and
// a notice for a moment (sdl::Display, win32::Window). The front end supplies its events and the
// screenshot's PNG writer.
template <typename Screen> class DesktopShow : public WindowedShow {
  protected:
    DesktopShow(Screen& window, const Options& commandLine)
        : WindowedShow(commandLine), screen(window) {}

    // Writes `state` as a PNG file at `path`; false with a message in error.
    virtual bool writeShot(const std::string& path, const vga::State& state,
                           std::string& error) = 0;

    Screen& screen;

  private:
    void draw(const vga::State& state) override { screen.present(state); }
    void toggleFullscreen() override { screen.toggleFullscreen(); }
    void showPaused(bool paused) override { screen.showPaused(paused); }
    void seekShown(int percent) override { screen.showSeek(percent); }
    void screenshot(const vga::State& state, uint64_t frameNumber) override {
        // The file's name in the window for a moment, as on standard error.
        screen.notice(takeScreenshot(options.shots, frameNumber, shotsFolderReady,
                                     files::prepareFolder,
                                     [this, &state](const std::string& path, std::string& error) {
                                         return writeShot(path, state, error);
                                     }));
    }

    bool shotsFolderReady = false;
};

// Whether --record's file (if any) can be written, asked before the window
// opens so that a run is never played for nothing. False after
// "NAME: --record: why" on standard error.
bool recordWritable(const std::string& name, const Options& options);

// Runs the show once, then prints the --stats figures (if asked) and writes
// --record's file (if named), with a line on standard error saying how many
// keys went there. Returns the show's exit code, or 1 where it was 0 and the
// record could not be written.
int runRecorded(WindowedShow& show, const std::string& name, const Options& options);

} // namespace windowed
