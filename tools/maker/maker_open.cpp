// A packed intro (a NAME.intro, or the intro a link carries) back into a
// definition folder to go on editing: the five files written so that reading
// and packing them again gives the same block. Pages shared by several
// entries become 'again' lines; colour changes are written {N}; columns as
// numbers.
#include "tools/maker/maker_open.h"

#include <cstdio>
#include <map>
#include <vector>

#include "resources/font.h"
#include "resources/intro_block.h"
#include "resources/picture_format.h"
#include "tools/font/font_grid.h"
#include "tools/picture/codec.h"

namespace maker {
namespace {

bool writeText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool good = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose runs before `good` is looked at, so the file is closed after a short write too, and
    // an error on closing counts as a failure.
    return std::fclose(file) == 0 && good;
}

// The page at `page` as a messages.txt line's text (between the quotes).
std::string pageText(const uint8_t* page) {
    std::string text;
    // page[0] is the column, which openIntro writes itself, so the text starts one byte on.
    for (const uint8_t* p = page + 1; *p != TEXT_END; ++p) {
        if (*p == TEXT_COLOUR) {
            text += "{" + std::to_string(p[1]) + "}";
            // Steps over the colour number, so that a number equal to TEXT_END does not end the
            // text. TEXT_COLOUR followed by 14 becomes {14}.
            ++p;
        } else {
            text += static_cast<char>(*p);
        }
    }
    return text;
}

} // namespace

// The block is checked before anything is read through the view or written. font.txt and
// picture.png go out before the three text files, so a false return after the check can leave part
// of the folder already replaced.
bool openIntro(const uint8_t* block, size_t size, const std::string& folder, std::string& name,
               std::string& error) {
    IntroView view;
    const BlockFault fault =
        checkIntroBlock(block, static_cast<uint32_t>(size), static_cast<uint32_t>(size), view);
    if (fault != BlockFault::None) {
        error = blockFaultText(fault);
        return false;
    }
    const std::string base = folder + "/";

    // The name and the font's header from "about".
    std::vector<std::string> header;
    name.clear();
    const std::string about(reinterpret_cast<const char*>(view.about), view.aboutBytes);
    for (size_t at = 0; at < about.size();) {
        size_t end = about.find('\n', at);
        // A last line without a newline ends where the text ends; `at` then passes the size and
        // the loop stops.
        end = end == std::string::npos ? about.size() : end;
        const std::string line = about.substr(at, end - at);
        // rfind from position 0 matches the prefix only at the start of the line, and both
        // prefixes are six characters long. The font lines gather in their order, while a later
        // name line replaces an earlier one.
        if (line.rfind("name: ", 0) == 0) {
            name = line.substr(6);
        } else if (line.rfind("font: ", 0) == 0) {
            header.push_back(line.substr(6));
        }
        at = end + 1;
    }

    std::vector<uint8_t> pixels(FONT_RESOURCE_BYTES);
    unpackFont(view.font, pixels.data());
    fontgrid::Font font;
    for (int g = 0; g < fontgrid::COUNT; ++g) {
        fontgrid::Glyph glyph;
        for (int i = 0; i < fontgrid::WIDTH * fontgrid::HEIGHT; ++i) {
            // The unpacked font holds one byte for each pixel, glyph after glyph, behind its
            // header.
            glyph[i] = pixels[FONT_HEADER_BYTES + g * fontgrid::WIDTH * fontgrid::HEIGHT + i];
        }
        font.glyphs.push_back(glyph);
    }
    if (!fontgrid::write(base + "font.txt", font, header, error)) {
        return false;
    }

    // The picture: its palette, then its run-length codes.
    const uint8_t* picture = view.picture;
    picture_tool::Palette palette{};
    for (int i = 0; i < PICTURE_PALETTE_BYTES; ++i) {
        palette[i] = picture[8 + i];
    }
    std::string paletteText =
        "# The show's palette: 256 lines of red green blue (0-63), colour 0 first.\n";
    for (int c = 0; c < 256; ++c) {
        paletteText += std::to_string(palette[c * 3]) + " " + std::to_string(palette[c * 3 + 1]) +
                       " " + std::to_string(palette[c * 3 + 2]) + "\n";
    }
    picture_tool::IndexedImage image;
    image.width = 250;
    image.height = 105;
    image.colours = picture_tool::expandedPalette(palette);
    const size_t area = static_cast<size_t>(image.width) * image.height;
    const uint8_t* run = picture + 8 + PICTURE_PALETTE_BYTES;
    const uint8_t* end = picture + view.pictureBytes;
    while (image.pixels.size() < area && run < end) {
        // A run is three bytes: the escape, the colour and the length. An escape with fewer than
        // three bytes left is taken as a plain pixel, so nothing past `end` is read.
        if (*run == RUN_ESCAPE && end - run >= 3) {
            // The length byte is one less than the count, and 0 stands for the longest run: 1
            // gives 2 pixels, 255 gives 256 and 0 gives 257.
            const size_t count = run[2] == 0 ? 257 : run[2] + 1u;
            image.pixels.insert(image.pixels.end(), count, run[1]);
            run += 3;
        } else {
            image.pixels.push_back(*run++);
        }
    }
    // A last run may pass the picture's end and is cut here; codes that stop early leave the rest
    // in colour 0. Either way there are 250 x 105 = 26250 pixels.
    image.pixels.resize(area, 0);
    try {
        picture_tool::writeIndexedPng(base + "picture.png", image);
    } catch (const picture_tool::Error& e) {
        error = e.what();
        return false;
    }

    // The pages: each distinct one written once, in the order first shown.
    std::string messages = "# The message window's 30 entries, in show order.\n";
    // Keyed by address: entries share a page only when they point at the same bytes, not when
    // their texts happen to be equal.
    std::map<const uint8_t*, std::string> named;
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        const uint8_t* page = view.messages[e];
        const auto found = named.find(page);
        if (found != named.end()) {
            messages += "again " + found->second + "\n";
            continue;
        }
        // The number is the entry's, not a count of pages: when entries 0 and 1 share p1, a new
        // page at entry 2 is p3.
        const std::string pageName = "p" + std::to_string(e + 1);
        named[page] = pageName;
        messages +=
            "page " + pageName + " " + std::to_string(page[0]) + " \"" + pageText(page) + "\"\n";
    }
    const std::string scroll(reinterpret_cast<const char*>(view.scrollText), view.scrollLength);
    if (!writeText(base + "palette.txt", paletteText) ||
        !writeText(base + "messages.txt", messages) || !writeText(base + "scroll.txt", scroll)) {
        error = "the definition could not be written in the page's memory";
        return false;
    }
    return true;
}

} // namespace maker
