// PNG reading for the maker in the page, where libpng is not at hand: the
// same interface as platform/png/png_read.h (the tools' reader) for 8-bit,
// non-interlaced files (indexed, grey, RGB, RGBA), inflated by stb_image's
// public-domain zlib decoder. The header is checked against what the caller
// expects before anything is inflated.
#include "platform/png/png_read.h"
#include "platform/png/png_write.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_ASSERT(x) ((void)0)
#include <stb_image.h>

#include "platform/files/read_file.h"

namespace png_read {
namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Picks whichever of left, up and upper left is nearest to a + b - c. Ties go to a, then b, and
// the order matters because the PNG encoder chose the same way. With a = 10, b = 20, c = 12 the
// estimate is 18, the distances are 8, 2 and 6, and b is taken.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// 16777216 pixels. With four channels and a filter byte for each row, the inflated size is at most
// five times that, which still fits the int that stb_image takes.
constexpr uint64_t MOST_PIXELS = 16ull << 20;

} // namespace

std::array<uint8_t, 3> Image::rgb(uint32_t x, uint32_t y) const {
    const size_t at = size_t(y) * width + x;
    if (indexed) {
        const uint8_t i = pixels[at];
        // An index past the end of the palette reads as black.
        return i < palette.size() ? palette[i] : std::array<uint8_t, 3>{0, 0, 0};
    }
    return {pixels[at * 3], pixels[at * 3 + 1], pixels[at * 3 + 2]};
}

// Walks the chunks, joins the IDAT data, inflates it and undoes the row filters. The result is
// built in `out` and moved to `image` only at the end, so a refused file leaves the caller's image
// as it was.
bool decodePng(const uint8_t* data, size_t size, const std::string& name, Image& image,
               std::string& error, const Expected* expected) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    if (size < 8 || std::memcmp(data, SIGNATURE, 8) != 0) {
        return fail("not a PNG file");
    }
    Image out;
    std::string idat;
    bool header = false;
    // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, hence the 12 bytes
    // beside the body.
    for (size_t at = 8; at + 12 <= size;) {
        const uint32_t length = be32(data + at);
        // The loop's condition keeps at + 12 within the size, so this subtraction cannot wrap.
        // Adding the length to `at` instead could, where size_t has 32 bits.
        if (length > size - at - 12) {
            return fail("the file ends early");
        }
        const uint8_t* body = data + at + 8;
        const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        if (type == "IHDR" && length >= 13) {
            out.width = be32(body);
            out.height = be32(body + 4);
            out.bitDepth = body[8];
            out.colourType = body[9];
            out.indexed = out.colourType == 3;
            if (body[12] != 0) {
                return fail("an interlaced PNG; save it without interlacing");
            }
            header = true;
            if (expected != nullptr) {
                if (expected->indexed && !out.indexed) {
                    return fail("not an indexed (palette) PNG (colour type " +
                                std::to_string(out.colourType) + ")");
                }
                if (out.width != expected->width || out.height != expected->height) {
                    return fail("the picture is " + std::to_string(out.width) + " x " +
                                std::to_string(out.height) + ", expected " +
                                std::to_string(expected->width) + " x " +
                                std::to_string(expected->height));
                }
            }
            if (out.bitDepth != 8) {
                return fail("a PNG of " + std::to_string(out.bitDepth) +
                            " bits a channel; the page reads 8-bit PNGs");
            }
            if (out.width == 0 || out.height == 0 ||
                uint64_t(out.width) * out.height > MOST_PIXELS) {
                return fail("the picture is too large");
            }
        } else if (type == "PLTE") {
            // A remainder of one or two bytes is left out: a length of 7 gives two colours.
            for (uint32_t i = 0; i + 2 < length; i += 3) {
                out.palette.push_back({body[i], body[i + 1], body[i + 2]});
            }
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
            // joined before inflating.
            idat.append(reinterpret_cast<const char*>(body), length);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + size_t(length);
    }
    if (!header) {
        return fail("no PNG header");
    }
    int channels = 0;
    switch (out.colourType) {
    case 0:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 3:
        channels = 1;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return fail("an unknown colour type");
    }
    const size_t stride = size_t(out.width) * channels;
    // Each row has its filter's number in front: 250 x 105 in RGB has a stride of 750 and needs
    // 751 x 105 = 78855 bytes.
    const size_t want = (stride + 1) * out.height;
    int inflated = 0;
    // `want` is only the first size of the output buffer, so the true length comes back in
    // `inflated`. The last argument says that the stream starts with a zlib header.
    char* raw = stbi_zlib_decode_malloc_guesssize_headerflag(idat.data(), int(idat.size()),
                                                             int(want), &inflated, 1);
    if (raw == nullptr || size_t(inflated) < want) {
        std::free(raw);
        return fail("the picture's data is damaged or ends early");
    }
    std::vector<uint8_t> rows(stride * out.height);
    for (uint32_t y = 0; y < out.height; ++y) {
        const uint8_t* line = reinterpret_cast<uint8_t*>(raw) + y * (stride + 1);
        uint8_t* row = rows.data() + y * stride;
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t x = 0; x < stride; ++x) {
            // a, b and c are the bytes to the left, above and above left, one whole pixel apart.
            // They come from rows already restored, not from the filtered data, so rows and bytes
            // must go in ascending order. Neighbours outside the picture count as 0.
            const int a = x >= size_t(channels) ? row[x - channels] : 0;
            const int b = up ? up[x] : 0;
            const int c = up && x >= size_t(channels) ? up[x - channels] : 0;
            int v = line[1 + x];
            switch (line[0]) {
            case 0:
                break;
            case 1:
                v += a;
                break;
            case 2:
                v += b;
                break;
            case 3:
                // The sum is taken as an int, so it does not wrap at 256 before it is halved: 200
                // and 100 give 150.
                v += (a + b) / 2;
                break;
            case 4:
                v += paeth(a, b, c);
                break;
            default:
                std::free(raw);
                return fail("an unknown row filter");
            }
            // Filters add modulo 256, which the cast does: 250 + 10 is stored as 4.
            row[x] = uint8_t(v);
        }
    }
    std::free(raw);
    // Indexed and RGB rows already have the layout that Image::rgb reads. Grey is spread over
    // three channels, and the alpha of colour types 4 and 6 is dropped.
    if (out.indexed || out.colourType == 2) {
        out.pixels = std::move(rows);
    } else {
        out.pixels.resize(size_t(out.width) * out.height * 3);
        for (size_t i = 0; i < size_t(out.width) * out.height; ++i) {
            const uint8_t* p = rows.data() + i * channels;
            const bool grey = channels <= 2;
            out.pixels[i * 3] = p[0];
            out.pixels[i * 3 + 1] = grey ? p[0] : p[1];
            out.pixels[i * 3 + 2] = grey ? p[0] : p[2];
        }
    }
    image = std::move(out);
    return true;
}

bool readPng(const std::string& path, Image& image, std::string& error, const Expected* expected) {
    std::string bytes;
    if (!files::readWholeFile(path, 64u << 20, bytes, error)) {
        return false;
    }
    return decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path, image,
                     error, expected);
}

} // namespace png_read

namespace png_write {
namespace {

// The complement on entry and on return lets a result be passed back in as `crc` to go on with
// more data.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction makes a mask of all ones when the low bit is set and 0 otherwise, so
            // the polynomial is applied without a branch.
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

void put32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// The length counts the body alone, but the CRC covers the type as well, so the two are joined
// first. `type` must have four characters.
void chunk(std::string& out, const char* type, const std::string& body) {
    put32(out, uint32_t(body.size()));
    const std::string typed = std::string(type, 4) + body;
    out += typed;
    put32(out, crc32(reinterpret_cast<const uint8_t*>(typed.data()), typed.size()));
}

} // namespace

// An 8-bit PNG (indexed with `entries` palette colours, else RGB), its zlib
// stream in stored blocks: the page has no deflater of its own, and the file
// is small (the picture's 250 x 105).
bool writePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
              const std::array<uint8_t, 3>* palette, int entries, std::string& error,
              files::NotRegular) {
    const int channels = palette != nullptr ? 1 : 3;
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
        // Filter 0, so the row's bytes follow unchanged.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(pixels) + size_t(y) * width * channels,
                   size_t(width) * channels);
    }
    std::string z = "\x78\x01";
    // A stored block's length has 16 bits, so longer data is split: 78855 bytes become blocks of
    // 65535 and 13320. The test for 0 gives empty data one final block too.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        // The last block is marked 1. Its length follows low byte first, then the length's
        // complement, unlike the big-endian numbers elsewhere in the file.
        z += char(at + n >= raw.size() ? 1 : 0);
        z += char(n & 255);
        z += char(n >> 8);
        z += char(~n & 255);
        z += char((~n >> 8) & 255);
        z.append(raw, at, n);
        if (raw.empty()) {
            break;
        }
    }
    // The Adler-32 sum that ends a zlib stream, taken over the raw bytes and not the blocks. They
    // are read as unsigned, since a negative char would spoil the sums.
    uint32_t a = 1, b = 0;
    for (const unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, width);
    put32(header, height);
    header += char(8);
    header += char(palette != nullptr ? 3 : 2);
    // Compression, filter method and interlacing, all 0. A string literal would end at its first
    // zero byte.
    header += std::string(3, '\0');
    chunk(out, "IHDR", header);
    if (palette != nullptr) {
        std::string colours;
        for (int i = 0; i < entries; ++i) {
            colours.append(reinterpret_cast<const char*>(palette[i].data()), 3);
        }
        chunk(out, "PLTE", colours);
    }
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        if (file != nullptr) {
            std::fclose(file);
        }
        error = path + ": could not be written";
        return false;
    }
    return std::fclose(file) == 0;
}

} // namespace png_write
