// font-raster: draws the font's letter shapes once from a TrueType face and
// gives them the show's banded metal shading, writing the editable text grid.
// The grid is the font's source from then on and is tuned by hand; run this
// again only to start over (it overwrites the grid).
//
//   font-raster shapes <face.ttf> <font.txt>   shapes from the face, shaded
//   font-raster shade <in.txt> <out.txt>       shading applied afresh to the
//                                              ink of an existing grid
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/output_file_posix.h"
#include "platform/files/partial_files_posix.h"
#include "platform/files/quote.h"
#include "platform/intro/font_grid.h"
#include "tools/font/face_raster.h"
#include "tools/start_tool.h"

namespace {

int shapes(const char* facePath, const char* outPath) {
    fontgrid::Font font;
    fontgrid::FaceInfo info;
    std::string error;
    if (!fontgrid::rasteriseFace(facePath, font, info, error)) {
        std::fprintf(stderr, "font-raster: %s\n", error.c_str());
        return 1;
    }
    const char* base = std::strrchr(facePath, '/');
    if (!fontgrid::write(outPath, font,
                         {"The show's font: 62 glyphs of 15 x 19 pixels for the codes 32-93.",
                          "'.' is transparent, 1 the lightest shade and 7 the darkest.",
                          std::string("Shapes first drawn by tools/font/font-raster from ") +
                              (base ? base + 1 : facePath) + " (see tools/font/README.md),",
                          "then tuned by hand. The build packs this file into FontResource."},
                         error)) {
        std::fprintf(stderr, "font-raster: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int reshade(const char* inPath, const char* outPath) {
    fontgrid::Font font;
    std::string error;
    if (!fontgrid::read(inPath, font, error)) {
        std::fprintf(stderr, "font-raster: %s\n", error.c_str());
        return 1;
    }
    for (auto& g : font.glyphs) {
        fontgrid::shade(g);
    }
    // Keep the grid's own header comments.
    std::vector<std::string> header;
    if (FILE* f = std::fopen(inPath, "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f) && line[0] == '#') {
            std::string text(line + 1);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                text.pop_back();
            }
            if (!text.empty() && text[0] == ' ') {
                text.erase(0, 1);
            }
            header.push_back(text);
        }
        std::fclose(f);
    }
    if (!fontgrid::write(outPath, font, header, error)) {
        std::fprintf(stderr, "font-raster: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const int code = tools::startTool(argc, argv, "font-raster", 3, 3,
                                          "shapes <face.ttf> <font.txt>\n"
                                          "       font-raster shade <in.txt> <out.txt>");
        code >= 0) {
        return code;
    }
    if (std::strcmp(argv[1], "shapes") == 0) {
        return shapes(argv[2], argv[3]);
    }
    if (std::strcmp(argv[1], "shade") == 0) {
        return reshade(argv[2], argv[3]);
    }
    std::fprintf(
        stderr,
        "font-raster: unknown command %s\nusage: font-raster shapes <face.ttf> <font.txt>\n"
        "       font-raster shade <in.txt> <out.txt>\n",
        files::inQuotes(argv[1]).c_str());
    return 2;
}
