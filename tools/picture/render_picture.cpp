// render-picture FONT.ttf PALETTE.txt OUT.png
//
// Renders the show's picture once: the tag "QEX" in a bold serif face, shaded
// as lit, bevelled metal in the gradient colours 146-205 on black, with a drop
// shadow and a pair of ornamental rules. The result is committed as
// src/resources/data/picture.png; the build packs that file, not this tool's
// output, so the picture can also be touched up by hand.
//
// Everything is drawn at SCALE times the picture's size and averaged down.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/output_file_posix.h"
#include "platform/intro/codec.h"
#include "tools/start_tool.h"

using namespace picture_tool;

namespace {

constexpr int SCALE = 4;
constexpr int W = PICTURE_WIDTH * SCALE;
constexpr int H = PICTURE_HEIGHT * SCALE;
constexpr const char* TAG = "QEX";
// The drop shadow's offset, in high-resolution pixels.
constexpr int SHADOW = 3 * SCALE;

struct Field {
    std::vector<float> v = std::vector<float>(static_cast<size_t>(W) * H, 0.0f);
    float& at(int x, int y) { return v[static_cast<size_t>(y) * W + x]; }
    float get(int x, int y) const {
        x = std::clamp(x, 0, W - 1);
        y = std::clamp(y, 0, H - 1);
        return v[static_cast<size_t>(y) * W + x];
    }
};

// Exact squared Euclidean distance transform of one line (Felzenszwalb and
// Huttenlocher).
void distance1d(const std::vector<float>& f, std::vector<float>& d) {
    const int n = static_cast<int>(f.size());
    std::vector<int> v(n);
    std::vector<float> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -1e30f;
    z[1] = 1e30f;
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0f * (q - v[k]));
            if (s <= z[k]) {
                --k;
                continue;
            }
            break;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30f;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) {
            ++k;
        }
        d[q] = (q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// Distance (in high-resolution pixels) from every pixel to the nearest pixel
// where `target` holds.
Field distanceTo(const std::vector<bool>& target) {
    Field out;
    std::vector<float> f(std::max(W, H)), d(std::max(W, H));
    for (int x = 0; x < W; ++x) {
        f.resize(H);
        d.resize(H);
        for (int y = 0; y < H; ++y) {
            f[y] = target[static_cast<size_t>(y) * W + x] ? 0.0f : 1e20f;
        }
        distance1d(f, d);
        for (int y = 0; y < H; ++y) {
            out.at(x, y) = d[y];
        }
    }
    for (int y = 0; y < H; ++y) {
        f.resize(W);
        d.resize(W);
        for (int x = 0; x < W; ++x) {
            f[x] = out.at(x, y);
        }
        distance1d(f, d);
        for (int x = 0; x < W; ++x) {
            out.at(x, y) = std::sqrt(d[x]);
        }
    }
    return out;
}

struct Layout {
    std::vector<bool> ink = std::vector<bool>(static_cast<size_t>(W) * H, false);
    int top = H, bottom = 0, left = W, right = 0; // bounds of the letters
};

Layout renderLetters(const std::string& fontPath, int pixelHeight, int tracking) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        throw Error("FreeType cannot start");
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face)) {
        throw Error(fontPath + ": not a font FreeType can open");
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
    // First pass: the advance of the whole tag, to centre it.
    int total = 0;
    for (const char* c = TAG; *c; ++c) {
        FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_RENDER);
        total += static_cast<int>(face->glyph->advance.x >> 6) + (c[1] ? tracking : 0);
    }
    Layout layout;
    int penX = (W - total) / 2;
    const int baseline = H * 79 / 100;
    for (const char* c = TAG; *c; ++c) {
        FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_RENDER);
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = penX + g->bitmap_left + static_cast<int>(col);
                const int y = baseline - g->bitmap_top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= W || y >= H) {
                    continue;
                }
                if (g->bitmap.buffer[row * g->bitmap.pitch + col] >= 128) {
                    layout.ink[static_cast<size_t>(y) * W + x] = true;
                    layout.top = std::min(layout.top, y);
                    layout.bottom = std::max(layout.bottom, y);
                    layout.left = std::min(layout.left, x);
                    layout.right = std::max(layout.right, x);
                }
            }
        }
        penX += static_cast<int>(g->advance.x >> 6) + tracking;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (layout.right < layout.left) {
        throw Error(fontPath + ": the tag has no ink in this face");
    }
    // Centre the letters' ink (with the shadow's few pixels below and right).
    const int dx = (W - (layout.right - layout.left + 1) - SHADOW) / 2 - layout.left;
    const int dy = (H - (layout.bottom - layout.top + 1) - SHADOW) / 2 - layout.top;
    std::vector<bool> moved(layout.ink.size(), false);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < W && sy < H) {
                moved[static_cast<size_t>(y) * W + x] =
                    layout.ink[static_cast<size_t>(sy) * W + sx];
            }
        }
    }
    layout.ink = moved;
    layout.left += dx;
    layout.right += dx;
    layout.top += dy;
    layout.bottom += dy;
    return layout;
}

float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// One shaded shape: its mask, the distance fields and the height of its face.
struct Layer {
    std::vector<bool> mask;
    Field depth; // inside: distance to the outside
    Field away;  // outside: distance to the shape
    int top = 0, bottom = 0;
    float bevel = 0.0f;
    bool inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < W && y < H && mask[static_cast<size_t>(y) * W + x];
    }
};

void prepare(Layer& layer) {
    std::vector<bool> outside(layer.mask.size());
    for (size_t i = 0; i < outside.size(); ++i) {
        outside[i] = !layer.mask[i];
    }
    layer.depth = distanceTo(outside);
    layer.away = distanceTo(layer.mask);
}

// Brightness 0-1 of a pixel inside the layer: a bevel lit from the upper left
// around a face of polished metal that mirrors a horizon.
float shade(const Layer& layer, int x, int y) {
    const float lx = -0.55f, ly = -0.65f, lz = 0.52f; // towards the light
    const float d = layer.depth.get(x, y);
    if (d < layer.bevel) {
        // The bevel slopes up from the edge: its normal leans away from the
        // shape's inside.
        float gx = (layer.depth.get(x + 1, y) - layer.depth.get(x - 1, y)) * 0.5f;
        float gy = (layer.depth.get(x, y + 1) - layer.depth.get(x, y - 1)) * 0.5f;
        const float len = std::sqrt(gx * gx + gy * gy) + 1e-6f;
        const float slope = 1.3f;
        float nx = -gx / len * slope, ny = -gy / len * slope, nz = 1.0f;
        const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
        const float diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / nl);
        const float specular = std::pow(diffuse, 12.0f);
        const float b = 0.1f + 0.72f * diffuse + 0.5f * specular;
        // A dark groove where the bevel meets the face.
        return b * (1.0f - 0.55f * smooth(layer.bevel - 1.6f * SCALE, layer.bevel, d));
    }
    // The face: bright at the top, dark at the middle, a glint below.
    const float v = (y - layer.top) / float(std::max(1, layer.bottom - layer.top));
    const float sky = 1.0f - 0.62f * smooth(0.0f, 0.5f, v);
    const float ground = 0.22f + 0.55f * smooth(0.5f, 0.6f, v) - 0.4f * smooth(0.62f, 1.0f, v);
    return v < 0.5f ? sky : ground;
}

} // namespace

int main(int argc, char** argv) {
    if (const int code = tools::startTool(argc, argv, "render-picture", 5, 5,
                                          "FONT.ttf PALETTE.txt OUT.png SIZE TRACKING");
        code >= 0) {
        return code;
    }
    try {
        const Palette palette = readPaletteText(argv[2]);
        Layout letters =
            renderLetters(argv[1], std::atoi(argv[4]) * SCALE, std::atoi(argv[5]) * SCALE);

        // A rule with pointed ends that runs behind the letters, a little
        // below their middle.
        Layer rule;
        rule.mask.assign(letters.ink.size(), false);
        const float ruleY = letters.top + 0.6f * (letters.bottom - letters.top);
        const float ruleHalfHeight = 3.5f * SCALE, ruleHalfLength = 121.0f * SCALE,
                    ruleTaper = 16.0f * SCALE, ruleX = W / 2.0f - SHADOW / 2.0f;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const float along = ruleHalfLength - std::fabs(x + 0.5f - ruleX);
                const float half = ruleHalfHeight * std::min(1.0f, along / ruleTaper);
                if (along > 0.0f && std::fabs(y + 0.5f - ruleY) <= half) {
                    rule.mask[static_cast<size_t>(y) * W + x] = true;
                }
            }
        }
        rule.top = static_cast<int>(ruleY - ruleHalfHeight);
        rule.bottom = static_cast<int>(ruleY + ruleHalfHeight);
        rule.bevel = 2.0f * SCALE;
        prepare(rule);

        Layer tag;
        tag.mask = letters.ink;
        tag.top = letters.top;
        tag.bottom = letters.bottom;
        tag.bevel = 3.2f * SCALE;
        prepare(tag);

        Field brightness, cover;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                float b = 0.0f;
                bool ink = true;
                if (tag.inside(x, y)) {
                    b = shade(tag, x, y);
                } else if (tag.away.get(x, y) < 1.1f * SCALE) {
                    b = 0.1f; // a thin dark rim parts the letters from the rule
                } else if (rule.inside(x, y)) {
                    b = shade(rule, x, y);
                } else if (rule.away.get(x, y) < 0.8f * SCALE) {
                    b = 0.1f;
                } else if (tag.inside(x - SHADOW, y - SHADOW) ||
                           rule.inside(x - SHADOW, y - SHADOW)) {
                    b = 0.04f; // the drop shadow, just off black
                } else {
                    ink = false;
                }
                if (ink) {
                    brightness.at(x, y) = std::clamp(b, 0.0f, 1.0f);
                    cover.at(x, y) = 1.0f;
                }
            }
        }

        IndexedImage image;
        image.width = PICTURE_WIDTH;
        image.height = PICTURE_HEIGHT;
        image.colours = expandedPalette(palette);
        image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
        for (int py = 0; py < PICTURE_HEIGHT; ++py) {
            for (int px = 0; px < PICTURE_WIDTH; ++px) {
                float b = 0.0f, c = 0.0f;
                for (int sy = 0; sy < SCALE; ++sy) {
                    for (int sx = 0; sx < SCALE; ++sx) {
                        b += brightness.get(px * SCALE + sx, py * SCALE + sy);
                        c += cover.get(px * SCALE + sx, py * SCALE + sy);
                    }
                }
                b /= SCALE * SCALE;
                c /= SCALE * SCALE;
                if (c < 0.3f || px < FIRST_INK_COLUMN || px > LAST_INK_COLUMN ||
                    py < FIRST_INK_ROW || py > LAST_INK_ROW) {
                    continue;
                }
                // Brightness 1 is colour 146, the brightest orange; 0 is 205.
                const int index =
                    LAST_INK - static_cast<int>(std::lround(b * (LAST_INK - FIRST_INK)));
                image.pixels[static_cast<size_t>(py) * PICTURE_WIDTH + px] =
                    static_cast<uint8_t>(std::clamp(index, FIRST_INK, LAST_INK));
            }
        }
        checkPicture(image, palette);
        writeIndexedPng(argv[3], image);
        std::printf("letters: rows %d-%d, columns %d-%d\n", letters.top / SCALE,
                    letters.bottom / SCALE, letters.left / SCALE, letters.right / SCALE);
    } catch (const Error& e) {
        std::fprintf(stderr, "render-picture: %s\n", e.what());
        return 1;
    }
    return 0;
}
