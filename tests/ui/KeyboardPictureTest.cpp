// The keyboard dialog's picture: its size, the legend table, the layout of
// the keys, the colour bars, and the legends actually drawn on and around
// every key, with and without a usable font.
#include "ui/KeyboardPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/TestFiles.h"

namespace tevra {
namespace {

// Both font paths are fixed system locations. The damaged-font test asserts that the regular one
// can be opened, so that test fails where the font is not installed. The last test redraws with
// both fonts.
const std::string RegularFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const std::string BoldFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

// One RGB triple held as ints. The operator< orders by red, then green, then blue, so a Pixel can
// key std::map and std::set. The operator== is for exact colour matches.
struct Pixel {
    int r, g, b;
    bool operator<(const Pixel& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The pixels are stored row by row, three bytes per pixel, with no row padding. For example, x =
// 2, y = 1 in a 420-wide picture starts at byte (420 + 2) * 3 = 1266. Nothing checks the bounds,
// so callers must stay inside the picture.
Pixel At(const host::RgbPicture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3;
    return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]};
}

// The rectangle is half-open, so its last column is r.x + r.width - 1. This is why the layout test
// probes corners with the "- 1".
bool Inside(const PictureRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Scans the rectangle row by row and counts the pixels the predicate accepts. Because At checks
// nothing, the rectangle must lie within the picture.
int CountIn(const host::RgbPicture& p, const PictureRect& r, const std::function<bool(Pixel)>& match) {
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (match(At(p, x, y))) ++count;
    return count;
}

// The colour most pixels of the rectangle have.
Pixel CommonColour(const host::RgbPicture& p, const PictureRect& r) {
    // Tallies every colour in the rectangle. The map iterates in operator< order and only a
    // strictly larger count replaces the best, so a tie goes to the colour that sorts first. An
    // empty rectangle yields {0, 0, 0}.
    std::map<Pixel, int> counts;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) ++counts[At(p, x, y)];
    Pixel best{};
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) best = colour, most = count;
    return best;
}

// The thresholds are loose on purpose, so that antialiased edges of the green and red words still
// count as legend pixels.
bool IsGreenLegend(Pixel c) { return c.g >= 150 && c.r <= 110 && c.b <= 130; }
bool IsRedLegend(Pixel c) { return c.r >= 170 && c.g <= 100 && c.b <= 100; }
// Red mixed into the grey of a key, as thin strokes come out.
bool IsReddish(Pixel c) { return c.r - c.g >= 50 && c.r - c.b >= 50; }

// Keys are indexed row-major, ten per row, so row 2 covers indices 20 to 29. Their main legends
// are joined with single spaces, and a legend with a space in it, such as "CAPS SHIFT", simply
// stays as one piece of the compared string.
std::string Mains(int row) {
    std::string out;
    for (int i = row * 10; i < row * 10 + 10; ++i) {
        if (!out.empty()) out += ' ';
        out += KeyLegends()[static_cast<std::size_t>(i)].main;
    }
    return out;
}

// Comparing addresses shows that each call returns the same object, so the picture is built once
// and then reused.
TEST(KeyboardPictureTest, IsTheDialogsSizeAndBuiltOnce) {
    const host::RgbPicture& picture = KeyboardPicture();
    EXPECT_EQ(picture.width, 420);
    EXPECT_EQ(picture.height, 248);
    EXPECT_EQ(picture.pixels.size(), 420u * 248u * 3u);
    EXPECT_EQ(&picture, &KeyboardPicture());
}

// Index 39 is the last key of the fourth row (SPACE), and index 38 is SYMBOL SHIFT, whose main
// legend is drawn in red.
TEST(KeyboardPictureTest, RowsHoldTheKeysOfThe48K) {
    EXPECT_EQ(Mains(0), "1 2 3 4 5 6 7 8 9 0");
    EXPECT_EQ(Mains(1), "Q W E R T Y U I O P");
    EXPECT_EQ(Mains(2), "A S D F G H J K L ENTER");
    EXPECT_EQ(Mains(3), "CAPS SHIFT Z X C V B N M SYMBOL SHIFT SPACE");
    EXPECT_STREQ(KeyLegends()[39].keyword, "BREAK");
    EXPECT_TRUE(KeyLegends()[38].mainInRed);
}

// The expected texts of one key. An empty string stands for a key with no legend in that place.
struct LegendCase {
    const char* main;
    const char* keyword;
    const char* symbol;
    const char* above;
    const char* below;
};

// Each case finds its key by a linear search on the main legend. The ASSERT ends the whole test if
// a key is absent, since the checks after it would dereference null.
TEST(KeyboardPictureTest, LegendsAreTheMachines) {
    const LegendCase cases[] = {
        {"P", "PRINT", "\"", "TAB", "\u00A9"},
        {"R", "RUN", "<", "INT", "VERIFY"},
        {"L", "LET", "=", "USR", "ATTR"},
        {"J", "LOAD", "-", "VAL", "VAL$"},
        {"S", "SAVE", "NOT", "RESTORE", "|"},
        {"Q", "PLOT", "<=", "SIN", "ASN"},
        {"Y", "RETURN", "AND", "STR$", "["},
        {"G", "GO TO", "THEN", "ABS", "}"},
        {"H", "GO SUB", "\u2191", "SQR", "CIRCLE"},
        {"K", "LIST", "+", "LEN", "SCREEN$"},
        {"X", "CLEAR", "\u00A3", "EXP", "INK"},
        {"B", "BORDER", "*", "BIN", "BRIGHT"},
        {"M", "PAUSE", ".", "PI", "INVERSE"},
        {"1", "EDIT", "!", "", "DEF FN"},
        {"2", "CAPS LOCK", "@", "", "FN"},
        {"3", "TRUE VIDEO", "#", "", "LINE"},
        {"4", "INV. VIDEO", "$", "", "OPEN #"},
        {"5", "\u2190", "%", "", "CLOSE #"},
        {"6", "\u2193", "&", "", "MOVE"},
        {"7", "\u2191", "'", "", "ERASE"},
        {"8", "\u2192", "(", "", "POINT"},
        {"9", "GRAPHICS", ")", "", "CAT"},
        {"0", "DELETE", "_", "", "FORMAT"},
    };
    for (const LegendCase& c : cases) {
        const KeyLegend* found = nullptr;
        for (const KeyLegend& key : KeyLegends())
            if (std::string(key.main) == c.main) found = &key;
        ASSERT_NE(found, nullptr) << c.main;
        EXPECT_STREQ(found->keyword, c.keyword) << c.main;
        EXPECT_STREQ(found->symbol, c.symbol) << c.main;
        EXPECT_STREQ(found->above, c.above) << c.main;
        EXPECT_STREQ(found->below, c.below) << c.main;
    }
}

// Indices 0 to 6 are the keys 1 to 7, which carry colours 1 to 7; for example index 3 (key 4) has
// colour 4. Every other key must have colour 0.
TEST(KeyboardPictureTest, OnlyTheDigitsOneToSevenCarryColours) {
    for (int i = 0; i < KeyboardKeyCount; ++i)
        EXPECT_EQ(KeyLegends()[static_cast<std::size_t>(i)].colour, i < 7 ? i + 1 : 0) << i;
}

// Checks that each cap lies within the picture and each face lies within its cap, using opposite
// corners, and that each face is at least 20 by 20. Within a row a key shares its left neighbour's
// y with a gap of at least one pixel. The first key of each row starts below the whole of the row
// above it.
TEST(KeyboardPictureTest, KeysLieInFourRowsOfTenWithoutOverlapping) {
    const KeyboardLayout& layout = KeyboardPictureLayout();
    const PictureRect whole{0, 0, KeyboardPictureWidth, KeyboardPictureHeight};
    for (int i = 0; i < KeyboardKeyCount; ++i) {
        const PictureRect& cap = layout.caps[static_cast<std::size_t>(i)];
        const PictureRect& face = layout.faces[static_cast<std::size_t>(i)];
        EXPECT_TRUE(Inside(whole, cap.x, cap.y) && Inside(whole, cap.x + cap.width - 1, cap.y + cap.height - 1)) << i;
        EXPECT_TRUE(Inside(cap, face.x, face.y) && Inside(cap, face.x + face.width - 1, face.y + face.height - 1)) << i;
        EXPECT_GE(face.width, 20) << i;
        EXPECT_GE(face.height, 20) << i;
        if (i % 10 != 0) {
            const PictureRect& left = layout.caps[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(cap.y, left.y) << i;
            EXPECT_GT(cap.x, left.x + left.width) << i;
        } else if (i > 0) {
            const PictureRect& above = layout.caps[static_cast<std::size_t>(i - 10)];
            EXPECT_GT(cap.y, above.y + above.height) << i;
        }
    }
}

// The name is used only in failure messages, and the predicate accepts a pixel of that bar's
// colour.
struct BarCase {
    const char* name;
    std::function<bool(Pixel)> is;
};

// The cases follow the colour numbers 1 to 7, so case i belongs to bar i and key i. The high and
// low limits leave room for blending.
TEST(KeyboardPictureTest, ColourBarsAboveOneToSevenShowTheirColours) {
    const auto high = [](int v) { return v >= 160; };
    const auto low = [](int v) { return v <= 60; };
    const BarCase cases[] = {
        {"blue", [&](Pixel c) { return low(c.r) && low(c.g) && high(c.b); }},
        {"red", [&](Pixel c) { return high(c.r) && low(c.g) && low(c.b); }},
        {"magenta", [&](Pixel c) { return high(c.r) && low(c.g) && high(c.b); }},
        {"green", [&](Pixel c) { return low(c.r) && high(c.g) && low(c.b); }},
        {"cyan", [&](Pixel c) { return low(c.r) && high(c.g) && high(c.b); }},
        {"yellow", [&](Pixel c) { return high(c.r) && high(c.g) && low(c.b); }},
        {"white", [&](Pixel c) { return high(c.r) && high(c.g) && high(c.b); }},
    };
    const host::RgbPicture& picture = KeyboardPicture();
    const KeyboardLayout& layout = KeyboardPictureLayout();
    for (std::size_t i = 0; i < 7; ++i) {
        const PictureRect& bar = layout.colourBars[i];
        const PictureRect& cap = layout.caps[i];
        // Over its own key, its middle over the key's.
        EXPECT_LE(bar.y + bar.height, cap.y) << cases[i].name;
        // The centres are compared at double scale to avoid halving odd widths. For example, a cap
        // at x 10 with width 36 and a bar of width 30 need bar.x = 13, since 26 + 30 = 20 + 36.
        EXPECT_EQ(2 * bar.x + bar.width, 2 * cap.x + cap.width) << cases[i].name;
        const int area = bar.width * bar.height;
        const int coloured = CountIn(picture, bar, cases[i].is);
        // Most of the bar is its colour, but not all of it, because its name is written on it.
        EXPECT_GT(coloured * 2, area) << cases[i].name;
        // Its name is written on it: not every pixel is the bar colour.
        EXPECT_LT(coloured, area) << cases[i].name;
    }
}

// A blank or single-colour picture would fail; the keys, the bars and antialiased text together
// give at least 50 distinct colours.
TEST(KeyboardPictureTest, PictureIsNotBlank) {
    const host::RgbPicture& picture = KeyboardPicture();
    std::set<Pixel> colours;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) colours.insert(At(picture, x, y));
    EXPECT_GE(colours.size(), 50u);
}

// The face's most common colour is taken as the key colour, and at least 15 pixels of some other
// colour show that a legend was drawn.
TEST(KeyboardPictureTest, EveryKeyCarriesLegends) {
    const host::RgbPicture& picture = KeyboardPicture();
    const KeyboardLayout& layout = KeyboardPictureLayout();
    for (std::size_t i = 0; i < layout.faces.size(); ++i) {
        const PictureRect& face = layout.faces[i];
        const Pixel capColour = CommonColour(picture, face);
        const int marked = CountIn(picture, face, [&](Pixel c) { return !(c == capColour); });
        EXPECT_GE(marked, 15) << KeyLegends()[i].main;
    }
}

// The above band is the 10 rows just over the cap. The below band starts one row under the cap's
// last row. A key with a legend must show the colour there, and a key without one must not.
TEST(KeyboardPictureTest, GreenAndRedWordsSurroundExactlyTheKeysThatHaveThem) {
    const host::RgbPicture& picture = KeyboardPicture();
    const KeyboardLayout& layout = KeyboardPictureLayout();
    for (std::size_t i = 0; i < layout.caps.size(); ++i) {
        const KeyLegend& key = KeyLegends()[i];
        const PictureRect& cap = layout.caps[i];
        const PictureRect aboveBand{cap.x, cap.y - 10, cap.width, 10};
        const PictureRect belowBand{cap.x, cap.y + cap.height + 1, cap.width, 10};
        // Over the digits with colours, the bars take the place of the words.
        if (key.colour == 0) {
            EXPECT_EQ(CountIn(picture, aboveBand, IsGreenLegend) > 0, *key.above != '\0') << key.main;
        }
        EXPECT_EQ(CountIn(picture, belowBand, IsRedLegend) > 0, *key.below != '\0') << key.main;
    }
}

// A face shows reddish pixels exactly when the key has a symbol-shift legend or its main legend is
// drawn in red.
TEST(KeyboardPictureTest, SymbolShiftLegendsAreRedOnTheKeys) {
    const host::RgbPicture& picture = KeyboardPicture();
    const KeyboardLayout& layout = KeyboardPictureLayout();
    for (std::size_t i = 0; i < layout.faces.size(); ++i) {
        const KeyLegend& key = KeyLegends()[i];
        const bool red = *key.symbol != '\0' || key.mainInRed;
        EXPECT_EQ(CountIn(picture, layout.faces[i], IsReddish) > 0, red) << key.main;
    }
}

// Without a font the keys and colours stay, the texts go.
void ExpectKeysWithoutLegends(const host::RgbPicture& picture) {
    // These ASSERTs return only from this helper, and the calling test continues.
    ASSERT_EQ(picture.width, 420);
    ASSERT_EQ(picture.height, 248);
    ASSERT_EQ(picture.pixels.size(), 420u * 248u * 3u);
    const KeyboardLayout& layout = KeyboardPictureLayout();
    // The first face's colour stands for every key, so all faces must share one colour and be
    // wholly plain, with no text at all.
    const Pixel capColour = CommonColour(picture, layout.faces[0]);
    for (std::size_t i = 0; i < layout.faces.size(); ++i) {
        const int plain = CountIn(picture, layout.faces[i], [&](Pixel c) { return c == capColour; });
        EXPECT_EQ(plain, layout.faces[i].width * layout.faces[i].height) << KeyLegends()[i].main;
    }
    // Bars 0 and 6 still show blue and white, so the colour bars are drawn even without a font.
    const Pixel blue = CommonColour(picture, layout.colourBars[0]);
    EXPECT_TRUE(blue.b >= 160 && blue.r <= 60 && blue.g <= 60);
    const Pixel white = CommonColour(picture, layout.colourBars[6]);
    EXPECT_TRUE(white.r >= 160 && white.g >= 160 && white.b >= 160);
}

TEST(KeyboardPictureTest, MissingFontLeavesTheKeysWithoutLegends) {
    ExpectKeysWithoutLegends(DrawKeyboardPicture("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf"));
}

// Keeps the first 4096 bytes of a real font, which requires the font file to be at least that
// long.
TEST(KeyboardPictureTest, DamagedFontFilesAreRefused) {
    std::ifstream real(RegularFont, std::ios::binary);
    ASSERT_TRUE(real.good()) << RegularFont;
    std::vector<char> head(4096);
    real.read(head.data(), static_cast<std::streamsize>(head.size()));
    ASSERT_EQ(real.gcount(), 4096);

    // Each damaged file is written here and passed as both the regular and the bold font.
    const testsupport::TempFolder dir("tevra-keyboard");
    struct Damaged {
        const char* name;
        std::vector<char> bytes;
    };
    const Damaged damaged[] = {
        {"empty.ttf", {}},
        {"truncated.ttf", head},                          // tables point past the end
        {"text.ttf", std::vector<char>(20000, 'x')},      // not a font at all
    };
    for (const Damaged& d : damaged) {
        const auto path = dir / d.name;
        testsupport::WriteFile(path, testsupport::Bytes(d.bytes.begin(), d.bytes.end()));
        SCOPED_TRACE(d.name);
        ExpectKeysWithoutLegends(DrawKeyboardPicture(path.string(), path.string()));
    }
}

// Drawing again with the same two fonts must reproduce the cached picture's bytes exactly.
TEST(KeyboardPictureTest, SameFontsDrawTheSamePicture) {
    const host::RgbPicture again = DrawKeyboardPicture(RegularFont, BoldFont);
    EXPECT_EQ(again.pixels, KeyboardPicture().pixels);
}

}  // namespace
}  // namespace tevra
