// font-raster: draws the font's letter shapes once from a TrueType face and
// gives them the show's banded metal shading, writing the editable text grid.
// The grid is the font's source from then on and is tuned by hand; run this
// again only to start over (it overwrites the grid).
//
//   font-raster shapes <face.ttf> <font.txt>   shapes from the face, shaded
//   font-raster shade <in.txt> <out.txt>       shading applied afresh to the
//                                              ink of an existing grid
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/output_file_posix.h"
#include "platform/files/partial_files_posix.h"
#include "platform/files/quote.h"
#include "tools/font/font_grid.h"
#include "tools/start_tool.h"

namespace {

using fontgrid::Glyph;
using fontgrid::HEIGHT;
using fontgrid::WIDTH;

// Rows 1-18 hold a capital; the face is rendered this many times finer.
constexpr int CAP_ROWS = 18;
constexpr int SUPERSAMPLE = 8;
constexpr int SAMPLES = 4; // per target pixel and axis
constexpr double INK_THRESHOLD = 0.5;
// Extra stroke weight, in pixels of the cell: the show's font is heavy, about
// half of its pixels ink.
constexpr double EMBOLDEN = 1.0;
// Rows whose ink the letters and digits give up, splitting them (the split
// row of the metal look).
constexpr int SPLIT_ROW = 6;

// Tones by row for the left, middle and right third of a glyph's ink: light
// to middle at the top, a dark line, a gap, the bright band, the dark band,
// middle tones and a dark foot. Darker at the left than at the right.
constexpr uint8_t TONES[HEIGHT][3] = {
    {3, 2, 2},                                  // 0 (only quotes and the per-cent sign)
    {3, 2, 2}, {3, 3, 2}, {4, 3, 3}, {4, 4, 3}, // 1-4
    {6, 6, 5},                                  // 5: the dark line
    {5, 4, 4},                                  // 6: the split
    {2, 1, 1}, {2, 1, 1}, {3, 2, 1},            // 7-9: the bright band
    {4, 3, 3},                                  // 10
    {6, 5, 5}, {7, 6, 5}, {7, 6, 6},            // 11-13: the dark band
    {5, 5, 4}, {5, 4, 4}, {5, 4, 4}, {5, 5, 4}, // 14-17
    {6, 6, 5},                                  // 18: the foot
};

bool isLetterOrDigit(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

void shade(Glyph& g) {
    int x0 = WIDTH, x1 = -1;
    for (int r = 0; r < HEIGHT; ++r) {
        for (int c = 0; c < WIDTH; ++c) {
            if (g[r * WIDTH + c] != 0) {
                x0 = std::min(x0, c);
                x1 = std::max(x1, c);
            }
        }
    }
    if (x1 < 0) {
        return;
    }
    const int span = x1 - x0 + 1;
    for (int r = 0; r < HEIGHT; ++r) {
        for (int c = 0; c < WIDTH; ++c) {
            uint8_t& p = g[r * WIDTH + c];
            if (p == 0) {
                continue;
            }
            // Thirds of the ink's width: 30 %, 40 %, 30 %.
            const int u = (c - x0) * 10;
            const int third = u < 3 * span ? 0 : (u < 7 * span ? 1 : 2);
            p = TONES[r][third];
        }
    }
}

struct Box {
    double x, y, w, h; // target rectangle, in pixels of the glyph cell
};

// Where a glyph's ink goes in the 15 x 19 cell.
Box placement(int code, const FT_Bitmap& bm, int bitmapTop, double capScale, double xScale) {
    const double w = bm.width * xScale;
    const double h = bm.rows * capScale;
    const bool wide = code == 'M' || code == 'W' || code == '"' || code == '%' || code == '&';
    const double maxWidth = wide ? 15.0 : 14.0;
    Box b{};
    b.w = std::min(maxWidth, w);
    b.x = wide && w >= 14.0 ? 0.0 : (14.0 - b.w) / 2.0;
    if (isLetterOrDigit(code) || std::strchr("$&@", code) != nullptr) {
        b.y = 1.0; // fitted to rows 1-18
        b.h = CAP_ROWS;
    } else if (std::strchr("#()[]/\\", code) != nullptr) {
        b.y = 1.0; // rows 1-17: these stop short of the foot row
        b.h = CAP_ROWS - 1;
    } else if (code == '%') {
        b.y = 0.0; // rows 0-17
        b.h = HEIGHT - 1;
    } else {
        b.h = h;
        b.y = HEIGHT - bitmapTop * capScale;              // the baseline is the bottom of row 18
        b.y = std::max(1.0, std::min(b.y, HEIGHT - b.h)); // within rows 1-18
    }
    if (code == '"' || code == '\'') {
        b.y = 0.0; // up into row 0
    }
    return b;
}

void rasterise(FT_Face face, int code, double capScale, double xScale, Glyph& g) {
    g.fill(0);
    if (code == ' ' || FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) {
        return;
    }
    FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(EMBOLDEN * 64 / capScale));
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.width == 0 || bm.rows == 0) {
        return;
    }
    const Box box = placement(code, bm, face->glyph->bitmap_top, capScale, xScale);
    for (int r = 0; r < HEIGHT; ++r) {
        for (int c = 0; c < WIDTH; ++c) {
            double sum = 0;
            for (int j = 0; j < SAMPLES; ++j) {
                for (int i = 0; i < SAMPLES; ++i) {
                    const double tx = c + (i + 0.5) / SAMPLES;
                    const double ty = r + (j + 0.5) / SAMPLES;
                    const double u = (tx - box.x) / box.w;
                    const double v = (ty - box.y) / box.h;
                    if (u < 0 || u >= 1 || v < 0 || v >= 1) {
                        continue;
                    }
                    const int sx = static_cast<int>(u * bm.width);
                    const int sy = static_cast<int>(v * bm.rows);
                    sum += bm.buffer[sy * bm.pitch + sx] / 255.0;
                }
            }
            if (sum / (SAMPLES * SAMPLES) >= INK_THRESHOLD) {
                g[r * WIDTH + c] = 1;
            }
        }
    }
    if (isLetterOrDigit(code)) {
        for (int c = 0; c < WIDTH; ++c) {
            g[SPLIT_ROW * WIDTH + c] = 0;
        }
    }
}

int shapes(const char* facePath, const char* outPath) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, facePath, 0, &face) != 0) {
        std::fprintf(stderr, "font-raster: %s: cannot load the face\n", facePath);
        return 1;
    }
    // Size the face so that the capital H is CAP_ROWS x SUPERSAMPLE pixels tall.
    int pixels = 25 * SUPERSAMPLE;
    for (int pass = 0; pass < 3; ++pass) {
        FT_Set_Pixel_Sizes(face, 0, pixels);
        FT_Load_Char(face, 'H', FT_LOAD_RENDER);
        const int rows = static_cast<int>(face->glyph->bitmap.rows);
        pixels = static_cast<int>(std::lround(pixels * double(CAP_ROWS * SUPERSAMPLE) / rows));
    }
    FT_Set_Pixel_Sizes(face, 0, pixels);
    FT_Load_Char(face, 'H', FT_LOAD_RENDER);
    const double capScale = double(CAP_ROWS) / face->glyph->bitmap.rows;
    const double xScale = 14.0 / face->glyph->bitmap.width; // H fills columns 0-13

    fontgrid::Font font;
    font.glyphs.resize(fontgrid::COUNT);
    for (int g = 0; g < fontgrid::COUNT; ++g) {
        rasterise(face, fontgrid::FIRST_CODE + g, capScale, xScale, font.glyphs[g]);
        shade(font.glyphs[g]);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const char* base = std::strrchr(facePath, '/');
    std::string error;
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
        shade(g);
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
