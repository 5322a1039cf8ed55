#include "ui/KeyboardPicture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "machine/Palette.h"
#include "ui/PictureText.h"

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
    const std::vector<char32_t> points = DecodeUtf8(text);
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

    if (DecodeUtf8(main).size() > 1) {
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
        if (DecodeUtf8(keyword).size() == 1) {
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
    const FontHandle regular = LoadFont(regularFontPath);
    const FontHandle bold = regular != nullptr ? LoadFont(boldFontPath) : nullptr;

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
