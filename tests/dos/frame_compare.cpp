// dos-frame-compare EXPECTED.png ACTUAL.png: exit 0 when both are 8-bit
// indexed images of the same size with the same index at every pixel and the
// same 256 palette colours; otherwise prints the first differences, exit 1.
// Exit 2 for a file that cannot be read as such an image.
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

struct IndexedImage {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> pixels;
    std::vector<png_color> palette;
};

bool readIndexed(const char* path, IndexedImage& image) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "dos-frame-compare: cannot open %s\n", path);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "dos-frame-compare: %s is not a readable PNG\n", path);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (colourType != PNG_COLOR_TYPE_PALETTE || bitDepth != 8 ||
        png_get_PLTE(png, info, &colours, &colourCount) == 0) {
        std::fprintf(stderr, "dos-frame-compare: %s is not an 8-bit indexed PNG\n", path);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.palette.assign(colours, colours + colourCount);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    std::vector<png_bytep> rows(image.height);
    for (png_uint_32 y = 0; y < image.height; ++y) {
        rows[y] = image.pixels.data() + static_cast<size_t>(y) * image.width;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dos-frame-compare EXPECTED.png ACTUAL.png\n");
        return 2;
    }
    IndexedImage expected;
    IndexedImage actual;
    if (!readIndexed(argv[1], expected) || !readIndexed(argv[2], actual)) {
        return 2;
    }
    if (expected.width != actual.width || expected.height != actual.height) {
        std::printf("size differs: expected %ux%u, actual %ux%u\n", expected.width, expected.height,
                    actual.width, actual.height);
        return 1;
    }
    int differences = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] != actual.pixels[i]) {
            if (++differences <= 10) {
                std::printf("pixel (%zu, %zu): expected index %u, actual %u\n", i % expected.width,
                            i / expected.width, expected.pixels[i], actual.pixels[i]);
            }
        }
    }
    if (differences > 10) {
        std::printf("... %d pixels differ\n", differences);
    }
    // Every one of the 256 colours counts, drawn with or not.
    for (size_t c = 0; c < 256; ++c) {
        const png_color none{0, 0, 0};
        const png_color e = c < expected.palette.size() ? expected.palette[c] : none;
        const png_color a = c < actual.palette.size() ? actual.palette[c] : none;
        if (e.red != a.red || e.green != a.green || e.blue != a.blue) {
            if (++differences <= 20) {
                std::printf("colour %zu: expected (%u, %u, %u), actual (%u, %u, %u)\n", c, e.red,
                            e.green, e.blue, a.red, a.green, a.blue);
            }
        }
    }
    return differences == 0 ? 0 : 1;
}
