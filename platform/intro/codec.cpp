#include "platform/intro/codec.h"

#include "platform/files/output_file_posix.h"
#include "platform/files/read_file.h"
#include "platform/png/png_read.h"
#include "platform/png/png_write.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

namespace picture_tool {

Palette readPaletteText(const std::string& path) {
    std::string text;
    std::string error;
    if (!files::readWholeFile(path, INPUT_FILE_LIMIT, text, error)) {
        throw Error(error);
    }
    std::istringstream in(text);
    Palette palette{};
    int colour = 0;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (colour == 256) {
            throw Error(where + "more than 256 colours");
        }
        std::istringstream fields(line);
        int rgb[3];
        std::string rest;
        if (!(fields >> rgb[0] >> rgb[1] >> rgb[2]) || (fields >> rest)) {
            throw Error(where + "expected three numbers \"red green blue\"");
        }
        for (int c = 0; c < 3; ++c) {
            if (rgb[c] < 0 || rgb[c] > 63) {
                throw Error(where + "component " + std::to_string(rgb[c]) + " outside 0-63");
            }
            palette[colour * 3 + c] = static_cast<uint8_t>(rgb[c]);
        }
        ++colour;
    }
    if (colour != 256) {
        throw Error(path + ": " + std::to_string(colour) + " colours, expected 256");
    }
    return palette;
}

namespace {
IndexedImage fromPng(const png_read::Image& png) {
    IndexedImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = png.pixels;
    image.colours = png.palette;
    return image;
}

constexpr png_read::Expected THE_PICTURE = {PICTURE_WIDTH, PICTURE_HEIGHT, true};
} // namespace

IndexedImage decodeIndexedPng(const uint8_t* data, size_t size, const std::string& name) {
    png_read::Image png;
    std::string error;
    if (!png_read::decodePng(data, size, name, png, error, &THE_PICTURE)) {
        throw Error(error);
    }
    return fromPng(png);
}

IndexedImage readIndexedPng(const std::string& path) {
    png_read::Image png;
    std::string error;
    if (!png_read::readPng(path, png, error, &THE_PICTURE)) {
        throw Error(error);
    }
    return fromPng(png);
}

void writeIndexedPng(const std::string& path, const IndexedImage& image) {
    std::string error;
    if (!png_write::writePng(path, static_cast<uint32_t>(image.width),
                             static_cast<uint32_t>(image.height), image.pixels.data(),
                             image.colours.data(), static_cast<int>(image.colours.size()), error)) {
        throw Error(error);
    }
}

void writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (rgb.size() != static_cast<size_t>(width) * height * 3) {
        throw Error(path + ": pixel data does not match the size");
    }
    std::string error;
    if (!png_write::writePng(path, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                             rgb.data(), nullptr, 0, error)) {
        throw Error(error);
    }
}

std::vector<std::array<uint8_t, 3>> expandedPalette(const Palette& palette) {
    const vga::DacColours expanded = vga::expandDac(palette.data());
    std::vector<std::array<uint8_t, 3>> colours(256);
    for (int i = 0; i < 256; ++i) {
        colours[i] = {expanded[i][0], expanded[i][1], expanded[i][2]};
    }
    return colours;
}

void checkPicture(const IndexedImage& image, const Palette& palette) {
    if (image.width != PICTURE_WIDTH || image.height != PICTURE_HEIGHT) {
        throw Error("the picture is " + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + ", expected 250 x 105");
    }
    const auto expected = expandedPalette(palette);
    if (image.colours.size() != expected.size()) {
        throw Error("the picture's PLTE has " + std::to_string(image.colours.size()) +
                    " entries, expected 256 (the show palette)");
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& c = image.colours[i];
        const auto& e = expected[i];
        if (c != e) {
            auto rgb = [](const std::array<uint8_t, 3>& v) {
                return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
                       std::to_string(v[2]) + ")";
            };
            throw Error("the picture's PLTE entry " + std::to_string(i) + " is " + rgb(c) +
                        ", the show palette expanded to 8 bits ((v << 2) | (v >> 4)) gives " +
                        rgb(e));
        }
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int v = image.pixels[static_cast<size_t>(y) * image.width + x];
            if (v == 0) {
                continue;
            }
            const std::string at = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (v < FIRST_INK || v > LAST_INK) {
                throw Error(at + " has colour " + std::to_string(v) + ", expected 0 or 146-205");
            }
            if (x < FIRST_INK_COLUMN || x > LAST_INK_COLUMN || y < FIRST_INK_ROW ||
                y > LAST_INK_ROW) {
                throw Error(at + " is ink outside rows 2-103 and columns 2-249");
            }
        }
    }
}

std::vector<uint8_t> encodeRuns(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < pixels.size();) {
        const uint8_t colour = pixels[i];
        size_t end = i;
        while (end < pixels.size() && pixels[end] == colour) {
            ++end;
        }
        size_t left = end - i;
        if (colour == RUN_ESCAPE && left == 1) {
            throw Error("pixel " + std::to_string(i) +
                        " is a lone pixel of colour 254 (the run "
                        "escape), which the code can only give in runs of two or more");
        }
        while (left > 0) {
            if (left < 4 && colour != RUN_ESCAPE) {
                out.insert(out.end(), left, colour); // a run would not be shorter
                break;
            }
            size_t take = left < LONGEST_RUN ? left : LONGEST_RUN;
            if (colour == RUN_ESCAPE && left - take == 1) {
                --take; // leave two pixels for the last run
            }
            out.push_back(RUN_ESCAPE);
            out.push_back(colour);
            out.push_back(static_cast<uint8_t>(take - 1)); // 257 wraps to 0
            left -= take;
        }
        i = end;
    }
    return out;
}

RunStatistics measureRuns(const std::vector<uint8_t>& runData, int width, int height) {
    RunStatistics s;
    const long total = static_cast<long>(width) * height;
    for (size_t i = 0; i < runData.size() && s.pixels < total;) {
        if (runData[i] != RUN_ESCAPE) {
            ++s.singles;
            ++s.pixels;
            s.bytes = static_cast<long>(++i);
            continue;
        }
        if (i + 2 >= runData.size()) {
            throw Error("the run data ends inside a run code");
        }
        const int count = runData[i + 2] == 0 ? LONGEST_RUN : runData[i + 2] + 1;
        const long first = s.pixels;
        const long last = s.pixels + count - 1;
        // Row ends strictly inside the run: a row starts at a pixel after its first.
        s.rowEndsInsideRuns += static_cast<int>(last / width - first / width);
        ++s.runs;
        if (s.shortestRun == 0 || count < s.shortestRun) {
            s.shortestRun = count;
        }
        if (count > s.longestRun) {
            s.longestRun = count;
        }
        s.pixels += count;
        i += 3;
        s.bytes = static_cast<long>(i);
    }
    // Every byte is used and the last code ends on the last pixel.
    s.endsOnLastPixel = s.pixels == total && s.bytes == static_cast<long>(runData.size());
    return s;
}

std::vector<uint8_t> packResource(const Palette& palette, const std::vector<uint8_t>& runData) {
    const uint8_t header[PICTURE_PALETTE_OFFSET] = {'Q',
                                                    'E',
                                                    'X',
                                                    RUN_ESCAPE,
                                                    PICTURE_WIDTH & 0xFF,
                                                    PICTURE_WIDTH >> 8,
                                                    PICTURE_HEIGHT & 0xFF,
                                                    PICTURE_HEIGHT >> 8};
    std::vector<uint8_t> resource(PICTURE_PALETTE_OFFSET + PICTURE_PALETTE_BYTES + runData.size());
    std::copy(header, header + PICTURE_PALETTE_OFFSET, resource.begin());
    std::copy(palette.begin(), palette.end(), resource.begin() + PICTURE_PALETTE_OFFSET);
    std::copy(runData.begin(), runData.end(),
              resource.begin() + PICTURE_PALETTE_OFFSET + PICTURE_PALETTE_BYTES);
    return resource;
}

std::string resourceSource(const std::vector<uint8_t>& resource, const std::string& origin) {
    std::ostringstream out;
    out << "// Generated by pack-picture from " << origin << ". Do not edit.\n"
        << "#include \"resources/picture.h\"\n\n"
        << "constinit const uint8_t PictureResource[" << resource.size() << "] = {\n";
    for (size_t i = 0; i < resource.size(); ++i) {
        out << (i % 16 == 0 ? "    " : " ") << static_cast<int>(resource[i]) << ",";
        if (i % 16 == 15 || i + 1 == resource.size()) {
            out << "\n";
        }
    }
    out << "};\n"
        << "constinit const uint16_t PICTURE_RESOURCE_BYTES = sizeof(PictureResource);\n";
    return out.str();
}

} // namespace picture_tool
