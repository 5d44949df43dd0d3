// pack-picture PALETTE.txt PICTURE.png OUT.cpp
//
// Checks the picture against the show palette, run-length codes it and writes
// the picture resource as C++ source. Prints the run data's statistics.
#include <cstdio>
#include <string>

#include "platform/files/output_file_posix.h"
#include "platform/intro/codec.h"
#include "tools/start_tool.h"

using namespace picture_tool;

int main(int argc, char** argv) {
    if (const int code =
            tools::startTool(argc, argv, "pack-picture", 3, 3, "PALETTE.txt PICTURE.png OUT.cpp");
        code >= 0) {
        return code;
    }
    try {
        const Palette palette = readPaletteText(argv[1]);
        const IndexedImage image = readIndexedPng(argv[2]);
        try {
            // A failed check gets the picture's path put in front here, then goes to the outer
            // handler like the other errors.
            checkPicture(image, palette);
        } catch (const Error& e) {
            throw Error(std::string(argv[2]) + ": " + e.what());
        }
        const std::vector<uint8_t> runData = encodeRuns(image.pixels);
        const RunStatistics s = measureRuns(runData, image.width, image.height);
        // The codes are measured again before anything is written: they must end exactly on the
        // last pixel and cover as many pixels as the image has.
        if (!s.endsOnLastPixel || s.pixels != static_cast<long>(image.pixels.size())) {
            throw Error("internal: the run data does not describe the picture exactly");
        }
        const std::vector<uint8_t> resource = packResource(palette, runData);
        const std::string text = resourceSource(resource, "palette.txt and picture.png");
        std::string error;
        // The output comes last, so an error in the inputs or the coding leaves an existing
        // OUT.cpp untouched.
        if (!files::writeWholeFile(argv[3], text, error)) {
            throw Error(error);
        }
        // The last row's end is also the picture's end and cannot lie inside a run, so 105 rows
        // have 104 ends to count.
        std::printf("picture: %ld pixels, %ld bytes of run data (%zu bytes packed), %ld single "
                    "codes, %ld runs of %d-%d pixels, %d of %d row ends inside runs\n",
                    s.pixels, s.bytes, resource.size(), s.singles, s.runs, s.shortestRun,
                    s.longestRun, s.rowEndsInsideRuns, image.height - 1);
    } catch (const Error& e) {
        std::fprintf(stderr, "pack-picture: %s\n", e.what());
        return 1;
    }
    return 0;
}
