// Letter shapes from a TrueType or OpenType face, with the show's banded
// metal shading, for the font's text grid: font-raster and intro-make
// --font-from draw with it.
#include "tools/font/face_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fontgrid {
namespace {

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

} // namespace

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

namespace {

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

// A name of the face's name table (English where there is one), as UTF-8
// when it is stored in UTF-16BE or Latin-1.
std::string nameOf(FT_Face face, FT_UShort id) {
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    std::string found;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id) {
            continue;
        }
        std::string text;
        const bool wide = name.platform_id == 3 || name.platform_id == 0;
        for (FT_UInt k = 0; k < name.string_len; k += wide ? 2 : 1) {
            unsigned code = wide && k + 1 < name.string_len
                                ? (name.string[k] << 8 | name.string[k + 1])
                                : name.string[k];
            if (code < 32) {
                code = ' ';
            }
            if (code < 0x80) {
                text += static_cast<char>(code);
            } else if (code < 0x800) {
                text += static_cast<char>(0xC0 | code >> 6);
                text += static_cast<char>(0x80 | (code & 63));
            } else {
                text += static_cast<char>(0xE0 | code >> 12);
                text += static_cast<char>(0x80 | (code >> 6 & 63));
                text += static_cast<char>(0x80 | (code & 63));
            }
        }
        if (found.empty() || (name.platform_id == 3 && name.language_id == 0x409)) {
            found = text;
        }
    }
    return found;
}

} // namespace

bool rasteriseFace(const std::string& facePath, Font& font, FaceInfo& info, std::string& error) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        error = facePath + ": not a TrueType or OpenType face FreeType can load";
        return false;
    }
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_BITMAP) != 0 || face->glyph->outline.n_points == 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        error = facePath + ": the face has no outline for the capital H, which sizes the font";
        return false;
    }
    // Size the face so that the capital H is CAP_ROWS x SUPERSAMPLE pixels tall.
    int pixels = 25 * SUPERSAMPLE;
    for (int pass = 0; pass < 3; ++pass) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        FT_Load_Char(face, 'H', FT_LOAD_RENDER);
        const int rows = std::max(1, static_cast<int>(face->glyph->bitmap.rows));
        pixels = static_cast<int>(std::lround(pixels * double(CAP_ROWS * SUPERSAMPLE) / rows));
        pixels = std::clamp(pixels, 8, 4000);
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    FT_Load_Char(face, 'H', FT_LOAD_RENDER);
    const double capScale = double(CAP_ROWS) / std::max(1u, face->glyph->bitmap.rows);
    const double xScale = 14.0 / std::max(1u, face->glyph->bitmap.width); // H fills columns 0-13

    font.glyphs.assign(COUNT, Glyph{});
    for (int g = 0; g < COUNT; ++g) {
        rasterise(face, FIRST_CODE + g, capScale, xScale, font.glyphs[g]);
        shade(font.glyphs[g]);
    }
    info.family = face->family_name != nullptr ? face->family_name : "";
    info.style = face->style_name != nullptr ? face->style_name : "";
    info.copyright = nameOf(face, 0);
    info.licence = nameOf(face, 13);
    info.licenceUrl = nameOf(face, 14);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

} // namespace fontgrid
