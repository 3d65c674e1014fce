// png_check: reads the desktop program's screenshots for its test.
//   png_check world FILE            sea-blue and land-green pixels are both present
//   png_check ink FILE X Y W H      dark (glyph) pixels inside the box of a label that
//                                   writes dark ink on a light plate, given in screen
//                                   pixels with the origin at the bottom left
//   png_check differ FILE FILE      the two pictures are not the same
//   png_check outline FILE [MAX]    pixels of the selection outline's cyan: at least a
//                                   figure's ring of them, close together near the middle
//                                   of the picture (the avatar's place); with MAX, at most
//                                   MAX of them anywhere (a picture with nothing selected)
// Prints what it counted; exits 0 when the check holds, 1 when not, 2 on bad input.

#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Image {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
    const unsigned char* at(int x, int y) const {
        return pixels.get() + (static_cast<size_t>(y) * width + x) * 3;
    }
};

bool load(const char* path, Image& image) {
    int channels = 0;
    image.pixels.reset(stbi_load(path, &image.width, &image.height, &channels, 3));
    if (!image.pixels) std::fprintf(stderr, "png_check: cannot read %s\n", path);
    return image.pixels != nullptr;
}

bool seaBlue(const unsigned char* p) {
    return p[2] > 100 && p[2] > p[0] + 40 && p[2] > p[1] + 10;
}

bool landGreen(const unsigned char* p) {
    return p[1] > 80 && p[1] > p[0] + 15 && p[1] > p[2] + 20;
}

bool dark(const unsigned char* p) {
    return p[0] < 120 && p[1] < 120 && p[2] < 120;
}

int world(const char* path) {
    Image image;
    if (!load(path, image)) return 2;
    long sea = 0, land = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            sea += seaBlue(image.at(x, y));
            land += landGreen(image.at(x, y));
        }
    const long total = static_cast<long>(image.width) * image.height;
    std::printf("world: %ld sea-blue, %ld land-green of %ld pixels\n", sea, land, total);
    // Each a visible share of the picture, not a stray pixel.
    return sea * 200 >= total && land * 200 >= total ? 0 : 1;
}

int ink(const char* path, float bx, float by, float bw, float bh) {
    Image image;
    if (!load(path, image)) return 2;
    const int x0 = std::max(0, static_cast<int>(bx));
    const int x1 = std::min(image.width, static_cast<int>(bx + bw));
    // PNG rows run from the top.
    const int y0 = std::max(0, static_cast<int>(image.height - (by + bh)));
    const int y1 = std::min(image.height, static_cast<int>(image.height - by));
    long lit = 0, area = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            lit += dark(image.at(x, y));
            ++area;
        }
    std::printf("ink: %ld dark of %ld pixels in the box\n", lit, area);
    // A few characters' strokes: more than noise, far less than a filled box.
    return area > 0 && lit >= 60 && lit * 2 < area ? 0 : 1;
}

// The outline's colour (0.35, 0.95, 1.0) as drawn over the scene; no ground, sea or figure is near it.
bool outlineCyan(const unsigned char* p) {
    return p[0] < 150 && p[1] > 200 && p[2] > 215;
}

int outline(const char* path, long most) {
    Image image;
    if (!load(path, image)) return 2;
    long count = 0;
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (outlineCyan(image.at(x, y))) {
                ++count;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    std::printf("outline: %ld outline pixels", count);
    if (count > 0) std::printf(" in %d..%d x %d..%d", x0, x1, y0, y1);
    std::printf(" of %d x %d\n", image.width, image.height);
    if (most >= 0) return count <= most ? 0 : 1;
    // Around one figure: a small patch, within the middle half of the picture.
    const bool small = x1 - x0 < image.width / 5 && y1 - y0 < image.height / 5;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const bool middle = std::abs(cx - image.width / 2) < image.width / 4 &&
                        std::abs(cy - image.height / 2) < image.height / 4;
    return count >= 40 && small && middle ? 0 : 1;
}

int differ(const char* a, const char* b) {
    Image first, second;
    if (!load(a, first) || !load(b, second)) return 2;
    if (first.width != second.width || first.height != second.height) return 0;
    long changed = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            const unsigned char* p = first.at(x, y);
            const unsigned char* q = second.at(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
        }
    std::printf("differ: %ld pixels changed\n", changed);
    return changed > 1000 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "world" && argc == 3) return world(argv[2]);
    if (command == "ink" && argc == 7)
        return ink(argv[2], std::strtof(argv[3], nullptr), std::strtof(argv[4], nullptr),
                   std::strtof(argv[5], nullptr), std::strtof(argv[6], nullptr));
    if (command == "differ" && argc == 4) return differ(argv[2], argv[3]);
    if (command == "outline" && (argc == 3 || argc == 4))
        return outline(argv[2], argc == 4 ? std::strtol(argv[3], nullptr, 10) : -1);
    std::fprintf(stderr,
                 "usage: png_check world FILE | ink FILE X Y W H | differ FILE FILE | outline FILE [MAX]\n");
    return 2;
}
