// Text and shapes painted into an RGB picture that the program draws
// itself: a canvas, TrueType fonts read from files, and a painter that sets
// UTF-8 texts on the canvas at a given capital height, squeezed or made
// smaller to fit a width.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Resources.h"
#include "machine/Palette.h"

namespace tevra {

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// An RGB picture being drawn; what falls outside it is clipped.
class Canvas {
public:
    Canvas(int width, int height) {
        picture_.width = width;
        picture_.height = height;
        picture_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    }

    void Put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
        uint8_t* p = At(x, y);
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
    }

    // Mixes c into the pixel by coverage 0-255.
    void Blend(int x, int y, Rgb c, int coverage) {
        if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height || coverage <= 0) return;
        coverage = std::min(coverage, 255);
        uint8_t* p = At(x, y);
        const auto mix = [coverage](uint8_t under, uint8_t over) {
            return static_cast<uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
        };
        p[0] = mix(p[0], c.red);
        p[1] = mix(p[1], c.green);
        p[2] = mix(p[2], c.blue);
    }

    void Fill(const PictureRect& r, Rgb c) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Put(x, y, c);
    }

    // A rectangle with its corners cut round by two pixels.
    void FillRounded(const PictureRect& r, Rgb c) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            const int fromTop = y - r.y;
            const int fromBottom = r.y + r.height - 1 - y;
            const int edge = std::min(fromTop, fromBottom);
            const int inset = edge == 0 ? 2 : edge == 1 ? 1 : 0;
            for (int x = r.x + inset; x < r.x + r.width - inset; ++x) Put(x, y, c);
        }
    }

    host::RgbPicture Take() { return std::move(picture_); }

private:
    uint8_t* At(int x, int y) {
        return &picture_.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
                                 static_cast<std::size_t>(x)) * 3];
    }

    host::RgbPicture picture_;
};

// A TrueType font read from a file; the rasteriser's state stays inside
// PictureText.cpp.
class Font;
struct FontDeleter {
    void operator()(Font* font) const;
};
using FontHandle = std::unique_ptr<Font, FontDeleter>;
// Nothing when the file cannot be read or is not a usable font.
FontHandle LoadFont(const std::string& path);

// UTF-8 to code points; a broken sequence yields U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// How a text is set: capital height in pixels and horizontal squeeze.
struct TextSize {
    float cap = 5.0f;
    float squeeze = 1.0f;
};

// Sets texts on a canvas in a regular and a bold font. Without a regular
// font nothing is drawn; without a bold one the regular stands in.
class TextPainter {
public:
    TextPainter(Canvas& canvas, const Font* regular, const Font* bold)
        : canvas_(canvas), regular_(regular), bold_(bold != nullptr ? bold : regular) {}

    float Width(std::string_view text, bool bold, TextSize size) const;

    // The size that fits `text` into `maxWidth`: squeezed first, smaller
    // when squeezing alone is not enough.
    TextSize Fit(std::string_view text, bool bold, float cap, float maxWidth) const;

    // Draws with the text's left end at x and its baseline at y.
    void Draw(std::string_view text, bool bold, TextSize size, float x, int baseline, Rgb colour);

    // Draws centred on centreX, at most maxWidth wide.
    void Centred(std::string_view text, bool bold, float cap, float centreX, float maxWidth, int baseline,
                 Rgb colour);

    // Draws ending at rightX, at most maxWidth wide.
    void RightAligned(std::string_view text, bool bold, float cap, float rightX, float maxWidth, int baseline,
                      Rgb colour);

private:
    Canvas& canvas_;
    const Font* regular_;
    const Font* bold_;
};

}  // namespace tevra
