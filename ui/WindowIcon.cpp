#include "ui/WindowIcon.h"

#include <cstdint>

namespace tevra {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb Case{24, 24, 24};
constexpr Rgb Rim{96, 96, 96};
constexpr Rgb Key{176, 176, 184};
constexpr Rgb Stripes[4] = {{216, 0, 0}, {240, 216, 0}, {0, 192, 0}, {0, 192, 216}};

void Set(host::RgbPicture& p, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    const size_t i = (static_cast<size_t>(y) * p.width + x) * 3;
    p.pixels[i] = c.r;
    p.pixels[i + 1] = c.g;
    p.pixels[i + 2] = c.b;
}

host::RgbPicture Draw() {
    constexpr int n = WindowIconSize;
    host::RgbPicture p;
    p.width = p.height = n;
    p.pixels.resize(static_cast<size_t>(n) * n * 3);
    // The case, with a grey rim.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) Set(p, x, y, (x == 0 || y == 0 || x == n - 1 || y == n - 1) ? Rim : Case);
    // Four stripes running down to the right, in the top right corner.
    for (int y = 2; y < 7; ++y)
        for (int s = 0; s < 4; ++s)
            for (int w = 0; w < 2; ++w) Set(p, 19 + (y - 2) + s * 2 + w, y, Stripes[s]);
    // Four rows of ten keys, each 2 x 3 pixels; the rows shift a little to
    // the right, as on the machine.
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 10; ++k)
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 2; ++dx) Set(p, 1 + (row + 1) / 2 + k * 3 + dx, 10 + row * 5 + dy, Key);
    return p;
}

}  // namespace

const host::RgbPicture& WindowIcon() {
    static const host::RgbPicture picture = Draw();
    return picture;
}

}  // namespace tevra
