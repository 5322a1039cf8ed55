/*
 * Rasterises TrueType fonts with stb_truetype and sets UTF-8 text on a Canvas. A font file is read
 * whole, its table directory is checked, and the data is kept inside Font because the rasteriser's
 * state points into it. TextPainter walks each text's glyphs with kerning and advances: Width sums
 * them, Fit turns that width into a squeeze and capital height, and Draw blends each glyph's
 * coverage into the canvas. Centred and RightAligned run Fit, Width, then Draw.
 */
#include "ui/PictureText.h"

#include <array>
#include <cmath>
#include <cstdio>

// The font rasteriser lives in this file only; its own code is not held to
// our warning flags.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tevra {

namespace {

// Font files are a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t MaxFontBytes = 32u << 20;

// Returns an empty vector when the file cannot be opened, would pass MaxFontBytes (32 MiB) or hits
// a read error, so a partial file is never handed on. The limit is checked before each insert, and
// an empty result fails TableDirectoryFits at its 12-byte check.
std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    std::vector<unsigned char> data;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return data;
    std::array<unsigned char, 65536> chunk{};
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0) break;
        if (data.size() + got > MaxFontBytes) {
            data.clear();
            break;
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) data.clear();
    return data;
}

// Reads four bytes most significant first, as TrueType stores them; the caller keeps at + 3 inside
// d.
uint32_t BigEndian32(const std::vector<unsigned char>& d, std::size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) |
           uint32_t{d[at + 3]};
}

// The rasteriser trusts the file's table directory; check that every table
// it names lies inside the data before handing the data over.
bool TableDirectoryFits(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    const uint32_t version = BigEndian32(d, 0);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */) return false;
    // The 16-bit table count sits at bytes 4 and 5, and each entry is 16 bytes after the 12-byte
    // header, so 3 tables need 60 bytes.
    const std::size_t tables = (std::size_t{d[4]} << 8) | d[5];
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * 16;
        // Widened to 64 bits so offset plus length cannot wrap and slip under d.size().
        const uint64_t offset = BigEndian32(d, entry + 8);
        const uint64_t length = BigEndian32(d, entry + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}

// Narrower than this and letters run together; such a text gets smaller
// instead.
constexpr float MinSqueeze = 0.66f;
// Floor for the capital height Fit shrinks to; a text still too wide at this size is drawn wider
// than maxWidth.
constexpr float MinCap = 4.0f;

}  // namespace

class Font {
public:
    // Returns null, and the handle deletes the half-built Font, when the directory check fails,
    // the rasteriser rejects the data, or H has no box with a positive top. That top, in font
    // units, becomes capUnits_ for Scale.
    static FontHandle Load(const std::string& path) {
        auto font = FontHandle(new Font);
        font->data_ = ReadWholeFile(path);
        if (!TableDirectoryFits(font->data_)) return nullptr;
        if (stbtt_InitFont(&font->info_, font->data_.data(), 0) == 0) return nullptr;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (stbtt_GetCodepointBox(&font->info_, 'H', &x0, &y0, &x1, &y1) == 0 || y1 <= 0)
            return nullptr;
        font->capUnits_ = y1;
        return font;
    }

    // Font units to pixels for capitals `capPixels` tall.
    float Scale(float capPixels) const { return capPixels / static_cast<float>(capUnits_); }

    // Gives 0 for a code point the font lacks.
    int Glyph(char32_t codepoint) const {
        return stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoint));
    }

    // Advance width of a glyph, in font units.
    int Advance(int glyph) const {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
        return advance;
    }

    // Kerning between two glyphs, in font units.
    int Kern(int previous, int glyph) const {
        // A previous glyph of 0, as at the start of a text, gets no kerning.
        return previous == 0 ? 0 : stbtt_GetGlyphKernAdvance(&info_, previous, glyph);
    }

    // Coverage of a glyph drawn with its origin at a fraction `shiftX` of a
    // pixel; `left` and `top` place the bitmap relative to the origin.
    struct Coverage {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<unsigned char> values;
    };
    // stb_truetype's y grows downward, so top is negative for ink above the baseline. An empty
    // box, as for a space, gives a zero-sized Coverage that Draw's loops skip. The bitmap's row
    // stride is its width.
    Coverage Render(int glyph, float scaleX, float scaleY, float shiftX) const {
        Coverage c;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info_, glyph, scaleX, scaleY, shiftX, 0.0f, &x0, &y0, &x1, &y1);
        if (x1 <= x0 || y1 <= y0) return c;
        c.left = x0;
        c.top = y0;
        c.width = x1 - x0;
        c.height = y1 - y0;
        c.values.assign(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), 0);
        stbtt_MakeGlyphBitmapSubpixel(&info_, c.values.data(), c.width, c.height, c.width, scaleX,
                                      scaleY, shiftX, 0.0f, glyph);
        return c;
    }

private:
    Font() = default;
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    int capUnits_ = 1;
};

void FontDeleter::operator()(Font* font) const { delete font; }

FontHandle LoadFont(const std::string& path) { return Font::Load(path); }

// extra counts the continuation bytes the lead announces, and the mask keeps the lead's payload
// bits. A stray continuation byte, a lead of 0xF8 or more, or a sequence cut short or broken
// yields U+FFFD and skips only the lead byte. For example, 0xE2 with one byte left gives U+FFFD,
// and that byte is then read on its own.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
        char32_t cp = extra == 0 ? lead : lead & (0x3Fu >> extra);
        bool ok = (lead & 0xC0) != 0x80 && (lead & 0xF8) != 0xF8 && i + extra < text.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        out.push_back(ok ? cp : char32_t{0xFFFD});
        i += ok ? extra + 1 : 1;
    }
    return out;
}

// Sums kerning and advances in whole font units, then scales once by the capital scale and the
// squeeze. Without a font the width is 0.
float TextPainter::Width(std::string_view text, bool bold, TextSize size) const {
    const Font* font = bold ? bold_ : regular_;
    if (font == nullptr) return 0.0f;
    int units = 0, previous = 0;
    for (char32_t cp : DecodeUtf8(text)) {
        const int glyph = font->Glyph(cp);
        units += font->Kern(previous, glyph) + font->Advance(glyph);
        previous = glyph;
    }
    return static_cast<float>(units) * font->Scale(size.cap) * size.squeeze;
}

// Width is linear in cap and squeeze, so the new squeeze makes the text exactly maxWidth wide. For
// example, cap 10 with width 200 and maxWidth 100 gives squeeze 0.5, below MinSqueeze. The cap
// then becomes 10 × 0.5 / 0.66 ≈ 7.58 at squeeze 0.66, again about 100 wide.
TextSize TextPainter::Fit(std::string_view text, bool bold, float cap, float maxWidth) const {
    TextSize size{cap, 1.0f};
    const float width = Width(text, bold, size);
    if (width <= maxWidth || width <= 0.0f) return size;
    size.squeeze = maxWidth / width;
    if (size.squeeze < MinSqueeze) {
        size.cap = std::max(MinCap, cap * size.squeeze / MinSqueeze);
        size.squeeze = MinSqueeze;
    }
    return size;
}

// The pen stays fractional. Each glyph goes at the pen's whole pixel and is rendered with the
// leftover fraction as a subpixel shift, so rounding does not build up across a text. Kerning
// moves the pen before a glyph and the advance moves it after.
void TextPainter::Draw(std::string_view text, bool bold, TextSize size, float x, int baseline, Rgb colour) {
    const Font* font = bold ? bold_ : regular_;
    if (font == nullptr) return;
    const float scaleY = font->Scale(size.cap);
    const float scaleX = scaleY * size.squeeze;
    float pen = x;
    int previous = 0;
    for (char32_t cp : DecodeUtf8(text)) {
        const int glyph = font->Glyph(cp);
        pen += static_cast<float>(font->Kern(previous, glyph)) * scaleX;
        const float whole = std::floor(pen);
        const Font::Coverage c = font->Render(glyph, scaleX, scaleY, pen - whole);
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < c.width; ++col)
                canvas_.Blend(static_cast<int>(whole) + c.left + col, baseline + c.top + row, colour,
                              c.values[static_cast<std::size_t>(row * c.width + col)]);
        pen += static_cast<float>(font->Advance(glyph)) * scaleX;
        previous = glyph;
    }
}

void TextPainter::Centred(std::string_view text, bool bold, float cap, float centreX, float maxWidth, int baseline,
                          Rgb colour) {
    const TextSize size = Fit(text, bold, cap, maxWidth);
    const float width = Width(text, bold, size);
    // Width is taken at the fitted size, and the start is rounded to a whole pixel.
    Draw(text, bold, size, std::round(centreX - width / 2.0f), baseline, colour);
}

void TextPainter::RightAligned(std::string_view text, bool bold, float cap, float rightX, float maxWidth,
                               int baseline, Rgb colour) {
    const TextSize size = Fit(text, bold, cap, maxWidth);
    const float width = Width(text, bold, size);
    Draw(text, bold, size, std::round(rightX - width), baseline, colour);
}

}  // namespace tevra
