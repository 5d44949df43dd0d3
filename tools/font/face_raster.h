// Letter shapes from a TrueType or OpenType face (FreeType), fitted to the
// font's 15 x 19 cell and given the show's banded metal shading.
#pragma once

#include <string>

#include "platform/intro/font_grid.h"

namespace fontgrid {

// What the face says of itself: its names, copyright and licence (name table
// entries 0, 13 and 14; empty where it has none).
struct FaceInfo {
    std::string family;
    std::string style;
    std::string copyright;
    std::string licence;
    std::string licenceUrl;
};

// The 62 glyphs of the codes 32-93 drawn from the face and shaded. False with
// a message naming the file when FreeType cannot load it.
bool rasteriseFace(const std::string& facePath, Font& font, FaceInfo& info, std::string& error);

// The shading applied afresh to a glyph's ink.
void shade(Glyph& g);

} // namespace fontgrid
