#include "ui/KeyboardPicture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "machine/Palette.h"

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

// ---------------------------------------------------------------------------
// The legends. One row per key, in KeyLegends() order.
//   main, keyword (white), symbol shift (red), extended (green, above),
//   extended + symbol shift (red, below), colour bar, name in red
constexpr std::array<KeyLegend, KeyboardKeyCount> Legends = {{
    // Digits: the colour bars above, the CAPS SHIFT functions on the key.
    {"1", "EDIT", "!", "", "DEF FN", 1, false},
    {"2", "CAPS LOCK", "@", "", "FN", 2, false},
    {"3", "TRUE VIDEO", "#", "", "LINE", 3, false},
    {"4", "INV. VIDEO", "$", "", "OPEN #", 4, false},
    {"5", "\u2190", "%", "", "CLOSE #", 5, false},
    {"6", "\u2193", "&", "", "MOVE", 6, false},
    {"7", "\u2191", "'", "", "ERASE", 7, false},
    {"8", "\u2192", "(", "", "POINT", 0, false},
    {"9", "GRAPHICS", ")", "", "CAT", 0, false},
    {"0", "DELETE", "_", "", "FORMAT", 0, false},

    {"Q", "PLOT", "<=", "SIN", "ASN", 0, false},
    {"W", "DRAW", "<>", "COS", "ACS", 0, false},
    {"E", "REM", ">=", "TAN", "ATN", 0, false},
    {"R", "RUN", "<", "INT", "VERIFY", 0, false},
    {"T", "RAND", ">", "RND", "MERGE", 0, false},
    {"Y", "RETURN", "AND", "STR$", "[", 0, false},
    {"U", "IF", "OR", "CHR$", "]", 0, false},
    {"I", "INPUT", "AT", "CODE", "IN", 0, false},
    {"O", "POKE", ";", "PEEK", "OUT", 0, false},
    {"P", "PRINT", "\"", "TAB", "\u00A9", 0, false},

    {"A", "NEW", "STOP", "READ", "~", 0, false},
    {"S", "SAVE", "NOT", "RESTORE", "|", 0, false},
    {"D", "DIM", "STEP", "DATA", "\\", 0, false},
    {"F", "FOR", "TO", "SGN", "{", 0, false},
    {"G", "GO TO", "THEN", "ABS", "}", 0, false},
    {"H", "GO SUB", "\u2191", "SQR", "CIRCLE", 0, false},
    {"J", "LOAD", "-", "VAL", "VAL$", 0, false},
    {"K", "LIST", "+", "LEN", "SCREEN$", 0, false},
    {"L", "LET", "=", "USR", "ATTR", 0, false},
    {"ENTER", "", "", "", "", 0, false},

    {"CAPS SHIFT", "", "", "", "", 0, false},
    {"Z", "COPY", ":", "LN", "BEEP", 0, false},
    {"X", "CLEAR", "\u00A3", "EXP", "INK", 0, false},
    {"C", "CONT", "?", "LPRINT", "PAPER", 0, false},
    {"V", "CLS", "/", "LLIST", "FLASH", 0, false},
    {"B", "BORDER", "*", "BIN", "BRIGHT", 0, false},
    {"N", "NEXT", ",", "INKEY$", "OVER", 0, false},
    {"M", "PAUSE", ".", "PI", "INVERSE", 0, false},
    {"SYMBOL SHIFT", "", "", "", "", 0, true},
    {"SPACE", "BREAK", "", "", "", 0, false},
}};

// Spectrum colour names, by colour number.
constexpr std::array<const char*, 8> ColourNames = {
    "BLACK", "BLUE", "RED", "MAGENTA", "GREEN", "CYAN", "YELLOW", "WHITE"};

// ---------------------------------------------------------------------------
// Geometry. All keys are alike, as the rubber keys of the 48K machine are;
// the rows are staggered like a typewriter's.
constexpr int KeyPitch = 39;
constexpr int KeyWidth = 31;
constexpr int KeyHeight = 34;
constexpr int RowPitch = 61;
constexpr int FirstRowTop = 5;
constexpr int LeftMargin = 4;
constexpr std::array<int, 4> RowIndent = {0, 20, 29, 10};
// Within a row, from its top: the band above the keys, the key, the band
// below the keys.
constexpr int AboveBandHeight = 9;
constexpr int KeyTop = 10;
constexpr int BelowBaseline = 53;  // baseline of the texts under the keys
constexpr int AboveBaseline = 7;   // baseline of the texts over the keys

static_assert(LeftMargin + RowIndent[2] + 9 * KeyPitch + KeyWidth <= KeyboardPictureWidth);
static_assert(FirstRowTop + 3 * RowPitch + BelowBaseline + 3 <= KeyboardPictureHeight);

KeyboardLayout MakeLayout() {
    KeyboardLayout layout;
    for (int row = 0; row < 4; ++row) {
        const int rowTop = FirstRowTop + row * RowPitch;
        for (int column = 0; column < 10; ++column) {
            const int index = row * 10 + column;
            const PictureRect cap{LeftMargin + RowIndent[static_cast<std::size_t>(row)] +
                                      column * KeyPitch,
                                  rowTop + KeyTop, KeyWidth, KeyHeight};
            layout.caps[static_cast<std::size_t>(index)] = cap;
            layout.faces[static_cast<std::size_t>(index)] =
                PictureRect{cap.x + 2, cap.y + 2, cap.width - 4, cap.height - 5};
        }
    }
    for (std::size_t i = 0; i < layout.colourBars.size(); ++i) {
        const PictureRect& cap = layout.caps[i];
        layout.colourBars[i] =
            PictureRect{cap.x - 2, FirstRowTop, cap.width + 4, AboveBandHeight};
    }
    return layout;
}

// ---------------------------------------------------------------------------
// Colours of the picture itself.
constexpr Rgb BodyColour = {28, 28, 32};
constexpr Rgb BodyEdge = {58, 58, 64};
constexpr Rgb ShadowColour = {8, 8, 10};
constexpr Rgb RimColour = {98, 102, 114};
constexpr Rgb RimLight = {138, 142, 154};
constexpr Rgb RimDark = {60, 63, 72};
constexpr Rgb FaceColour = {78, 82, 92};
constexpr Rgb LegendWhite = {250, 250, 250};
constexpr Rgb LegendRedOnKey = {255, 96, 96};
constexpr Rgb LegendRed = {236, 48, 48};
constexpr Rgb LegendGreen = {64, 216, 80};
constexpr Rgb InkBlack = {0, 0, 0};

// ---------------------------------------------------------------------------
// The canvas.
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

// ---------------------------------------------------------------------------
// Fonts.

// Font files are a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t MaxFontBytes = 32u << 20;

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
    const std::size_t tables = (std::size_t{d[4]} << 8) | d[5];
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * 16;
        const uint64_t offset = BigEndian32(d, entry + 8);
        const uint64_t length = BigEndian32(d, entry + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}

class Font {
public:
    static std::unique_ptr<Font> Load(const std::string& path) {
        auto font = std::unique_ptr<Font>(new Font);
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
        return previous == 0 ? 0 : stbtt_GetGlyphKernAdvance(&info_, previous, glyph);
    }

    // Coverage of a glyph drawn with its origin at a fraction `shiftX` of a
    // pixel; `left` and `top` place the bitmap relative to the origin.
    struct Coverage {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<unsigned char> values;
    };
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

// UTF-8 to code points; a broken sequence yields U+FFFD.
std::vector<char32_t> Decode(std::string_view text) {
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

// How a text is set: capital height in pixels and horizontal squeeze.
struct TextSize {
    float cap = 5.0f;
    float squeeze = 1.0f;
};

// Narrower than this and letters run together; such a text gets smaller
// instead.
constexpr float MinSqueeze = 0.66f;
constexpr float MinCap = 4.0f;

class TextPainter {
public:
    TextPainter(Canvas& canvas, const Font* regular, const Font* bold)
        : canvas_(canvas), regular_(regular), bold_(bold != nullptr ? bold : regular) {}

    bool HasFont() const { return regular_ != nullptr; }

    float Width(std::string_view text, bool bold, TextSize size) const {
        const Font* font = bold ? bold_ : regular_;
        if (font == nullptr) return 0.0f;
        int units = 0, previous = 0;
        for (char32_t cp : Decode(text)) {
            const int glyph = font->Glyph(cp);
            units += font->Kern(previous, glyph) + font->Advance(glyph);
            previous = glyph;
        }
        return static_cast<float>(units) * font->Scale(size.cap) * size.squeeze;
    }

    // The size that fits `text` into `maxWidth`: squeezed first, smaller
    // when squeezing alone is not enough.
    TextSize Fit(std::string_view text, bool bold, float cap, float maxWidth) const {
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

    // Draws with the text's left end at x and its baseline at y.
    void Draw(std::string_view text, bool bold, TextSize size, float x, int baseline, Rgb colour) {
        const Font* font = bold ? bold_ : regular_;
        if (font == nullptr) return;
        const float scaleY = font->Scale(size.cap);
        const float scaleX = scaleY * size.squeeze;
        float pen = x;
        int previous = 0;
        for (char32_t cp : Decode(text)) {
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

    // Draws centred on centreX, at most maxWidth wide.
    void Centred(std::string_view text, bool bold, float cap, float centreX, float maxWidth, int baseline,
                 Rgb colour) {
        const TextSize size = Fit(text, bold, cap, maxWidth);
        const float width = Width(text, bold, size);
        Draw(text, bold, size, std::round(centreX - width / 2.0f), baseline, colour);
    }

    // Draws ending at rightX, at most maxWidth wide.
    void RightAligned(std::string_view text, bool bold, float cap, float rightX, float maxWidth, int baseline,
                      Rgb colour) {
        const TextSize size = Fit(text, bold, cap, maxWidth);
        const float width = Width(text, bold, size);
        Draw(text, bold, size, std::round(rightX - width), baseline, colour);
    }

private:
    Canvas& canvas_;
    const Font* regular_;
    const Font* bold_;
};

// ---------------------------------------------------------------------------
// Drawing.

// Capital heights of the legends, in pixels.
constexpr float LetterCap = 9.0f;   // the key's letter or digit
constexpr float NameCap = 5.0f;     // ENTER, CAPS SHIFT ...
constexpr float WordCap = 5.0f;     // keywords on, above and below the keys
constexpr float PairCap = 7.0f;     // a symbol of two characters: <=, <>, >=
constexpr float SymbolCap = 8.0f;   // one character: tiny punctuation needs the size
constexpr float ArrowCap = 11.0f;   // the cursor arrows on 5-8

// The capital height for a legend: words small, lone symbols larger.
float LegendCap(std::string_view text) {
    const std::vector<char32_t> points = Decode(text);
    const std::size_t length = points.size();
    if (length == 1 && points[0] >= 0x2190 && points[0] <= 0x2193) return ArrowCap;
    return length == 1 ? SymbolCap : length == 2 && !std::isalpha(static_cast<unsigned char>(text[0])) ? PairCap
                                                                                                        : WordCap;
}

// Splits "TRUE VIDEO" into "TRUE" and "VIDEO" at the space nearest the
// middle; a text without a space stays whole.
std::vector<std::string> SplitInTwo(std::string_view text) {
    std::size_t best = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') continue;
        const auto distance = [&](std::size_t at) {
            return std::abs(static_cast<long>(2 * at) - static_cast<long>(text.size()));
        };
        if (best == std::string_view::npos || distance(i) < distance(best)) best = i;
    }
    if (best == std::string_view::npos) return {std::string(text)};
    return {std::string(text.substr(0, best)), std::string(text.substr(best + 1))};
}

void DrawBody(Canvas& canvas) {
    canvas.Fill({0, 0, KeyboardPictureWidth, KeyboardPictureHeight}, BodyEdge);
    canvas.Fill({1, 1, KeyboardPictureWidth - 2, KeyboardPictureHeight - 2}, BodyColour);
}

void DrawKeyCap(Canvas& canvas, const PictureRect& cap, const PictureRect& face) {
    canvas.FillRounded({cap.x + 1, cap.y + 2, cap.width, cap.height}, ShadowColour);
    canvas.FillRounded(cap, RimColour);
    for (int x = cap.x + 2; x < cap.x + cap.width - 2; ++x) canvas.Put(x, cap.y + 1, RimLight);
    for (int y = face.y + face.height; y < cap.y + cap.height; ++y) {
        const int inset = y == cap.y + cap.height - 1 ? 2 : y == cap.y + cap.height - 2 ? 1 : 0;
        for (int x = cap.x + inset; x < cap.x + cap.width - inset; ++x) canvas.Put(x, y, RimDark);
    }
    canvas.Fill(face, FaceColour);
}

// The legends on one key.
void DrawKeyLegends(TextPainter& text, const KeyLegend& key, const PictureRect& face) {
    const float centre = static_cast<float>(face.x) + static_cast<float>(face.width) / 2.0f;
    const float inner = static_cast<float>(face.width - 2);
    const int bottom = face.y + face.height;
    const std::string_view main = key.main;

    if (Decode(main).size() > 1) {
        // A named key: the name in the middle, on two lines when it has two
        // words, with the keyword (BREAK) over it.
        std::vector<std::string> lines;
        if (*key.keyword != '\0') lines.emplace_back(key.keyword);
        for (std::string& line : SplitInTwo(main)) lines.push_back(std::move(line));
        const Rgb colour = key.mainInRed ? LegendRedOnKey : LegendWhite;
        constexpr int LineStep = 9;
        const int count = static_cast<int>(lines.size());
        const int firstBaseline =
            face.y + (face.height - (count - 1) * LineStep + static_cast<int>(NameCap)) / 2;
        for (int i = 0; i < count; ++i)
            text.Centred(lines[static_cast<std::size_t>(i)], true, NameCap, centre, inner,
                         firstBaseline + i * LineStep, colour);
        return;
    }

    // The letter or digit at the top left.
    const int letterBaseline = face.y + 2 + static_cast<int>(LetterCap);
    const float letterLeft = static_cast<float>(face.x + 2);
    const TextSize letterSize{LetterCap, 1.0f};
    text.Draw(main, true, letterSize, letterLeft, letterBaseline, LegendWhite);

    // The symbol-shift legend at the top right, beside the letter.
    if (*key.symbol != '\0') {
        const float right = static_cast<float>(face.x + face.width - 1);
        const float room = right - (letterLeft + text.Width(main, true, letterSize) + 2.0f);
        // A lone symbol stands on the letter's baseline; words and pairs
        // hang from the top of the letter.
        const float cap = LegendCap(key.symbol);
        const int baseline = cap >= SymbolCap ? letterBaseline : face.y + 2 + static_cast<int>(cap);
        text.RightAligned(key.symbol, true, cap, right, room, baseline, LegendRedOnKey);
    }

    // The keyword or function along the bottom, on two lines if need be.
    if (*key.keyword != '\0') {
        const std::string_view keyword = key.keyword;
        const int baseline = bottom - 3;
        if (Decode(keyword).size() == 1) {
            text.Centred(keyword, true, LegendCap(keyword), centre, inner, baseline, LegendWhite);
        } else if (text.Fit(keyword, true, WordCap, inner).squeeze >= 0.8f ||
                   keyword.find(' ') == std::string_view::npos) {
            text.Centred(keyword, true, WordCap, centre, inner, baseline, LegendWhite);
        } else {
            const std::vector<std::string> lines = SplitInTwo(keyword);
            text.Centred(lines[0], true, WordCap, centre, inner, baseline - 7, LegendWhite);
            text.Centred(lines[1], true, WordCap, centre, inner, baseline, LegendWhite);
        }
    }
}

// The texts on the body around one key and, over the digits, the colours.
void DrawSurroundings(Canvas& canvas, TextPainter& text, const KeyLegend& key, const PictureRect& cap,
                      int rowTop, const PictureRect* colourBar) {
    const float centre = static_cast<float>(cap.x) + static_cast<float>(cap.width) / 2.0f;
    const float room = static_cast<float>(KeyPitch - 2);
    if (colourBar != nullptr && key.colour > 0) {
        const Rgb barColour = SpectrumColours[static_cast<std::size_t>(key.colour)].bright;
        canvas.Fill(*colourBar, barColour);
        // Black on the light colours, white on the dark ones.
        const bool light = key.colour >= 4;
        text.Centred(ColourNames[static_cast<std::size_t>(key.colour)], true, WordCap, centre,
                     static_cast<float>(colourBar->width - 2), rowTop + AboveBaseline,
                     light ? InkBlack : LegendWhite);
    }
    if (*key.above != '\0')
        text.Centred(key.above, true, WordCap, centre, room, rowTop + AboveBaseline, LegendGreen);
    if (*key.below != '\0') {
        text.Centred(key.below, true, LegendCap(key.below), centre, room,
                     rowTop + BelowBaseline, LegendRed);
    }
}

}  // namespace

const std::array<KeyLegend, KeyboardKeyCount>& KeyLegends() { return Legends; }

const KeyboardLayout& KeyboardPictureLayout() {
    static const KeyboardLayout layout = MakeLayout();
    return layout;
}

host::RgbPicture DrawKeyboardPicture(const std::string& regularFontPath, const std::string& boldFontPath) {
    // Without a usable font the keys are still drawn, only without their
    // legends: the picture is there to show where the keys are.
    const std::unique_ptr<Font> regular = Font::Load(regularFontPath);
    const std::unique_ptr<Font> bold = regular != nullptr ? Font::Load(boldFontPath) : nullptr;

    Canvas canvas(KeyboardPictureWidth, KeyboardPictureHeight);
    TextPainter text(canvas, regular.get(), bold.get());
    const KeyboardLayout& layout = KeyboardPictureLayout();

    DrawBody(canvas);
    for (std::size_t i = 0; i < Legends.size(); ++i) {
        const int rowTop = FirstRowTop + static_cast<int>(i / 10) * RowPitch;
        const PictureRect* bar = i < layout.colourBars.size() ? &layout.colourBars[i] : nullptr;
        DrawSurroundings(canvas, text, Legends[i], layout.caps[i], rowTop, bar);
        DrawKeyCap(canvas, layout.caps[i], layout.faces[i]);
        DrawKeyLegends(text, Legends[i], layout.faces[i]);
    }
    return canvas.Take();
}

const host::RgbPicture& KeyboardPicture() {
    static const host::RgbPicture picture =
        DrawKeyboardPicture("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                            "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf");
    return picture;
}

}  // namespace tevra
