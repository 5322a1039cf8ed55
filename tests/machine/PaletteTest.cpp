// The palette against its filling rule, with the colour table written out
// here once more so that a wrong component in the program's table shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "machine/Palette.h"

namespace tevra {
namespace {

struct Colour {
    int red, green, blue;
};

// Spectrum colours 0-7 (black, blue, red, magenta, green, cyan, yellow,
// white): the normal form uses 191 per lit component, the bright form 223.
Colour Normal(int i) { return {(i & 2) ? 191 : 0, (i & 4) ? 191 : 0, (i & 1) ? 191 : 0}; }
Colour Bright(int i) { return {(i & 2) ? 223 : 0, (i & 4) ? 223 : 0, (i & 1) ? 223 : 0}; }
constexpr Colour Grey = {25, 25, 25};

// The colour entry `index` must hold: normal colour i at i and 8i, bright
// colour i at 64 + i and 64 + 8i, grey everywhere else.
Colour Expected(int index) {
    if (index < 8) return Normal(index);
    if (index < 64 && index % 8 == 0) return Normal(index / 8);
    if (index >= 64 && index < 72) return Bright(index - 64);
    if (index >= 64 && index <= 120 && index % 8 == 0) return Bright((index - 64) / 8);
    return Grey;
}

testing::AssertionResult Matches(int index, int red, int green, int blue, int flags, const Colour& expected) {
    if (red == expected.red && green == expected.green && blue == expected.blue && flags == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "entry " << index << " is (" << red << ", " << green << ", " << blue
                                       << ", flags " << flags << "), expected (" << expected.red << ", "
                                       << expected.green << ", " << expected.blue << ", flags 0)";
}

TEST(PaletteTest, EntriesThatTheRendererDraws) {
    struct Case {
        int index;
        Colour colour;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},         {64, {0, 0, 0}},        {1, {0, 0, 191}},       {8, {0, 0, 191}},
        {7, {191, 191, 191}},   {56, {191, 191, 191}},  {71, {223, 223, 223}},  {120, {223, 223, 223}},
        {2, {191, 0, 0}},       {4, {0, 191, 0}},       {66, {223, 0, 0}},      {96, {0, 223, 0}},
        {9, {25, 25, 25}},      {63, {25, 25, 25}},     {65, {0, 0, 223}},      {255, {25, 25, 25}},
        {72, {0, 0, 223}},      {121, {25, 25, 25}},    {128, {25, 25, 25}},    {136, {25, 25, 25}},
    };
    const std::array<Rgb, 256> palette = BuildPalette();
    for (const Case& c : cases) {
        const Rgb& entry = palette[static_cast<std::size_t>(c.index)];
        EXPECT_TRUE(Matches(c.index, entry.red, entry.green, entry.blue, 0, c.colour));
    }
}

TEST(PaletteTest, EveryEntryFollowsTheFillingRule) {
    const std::array<Rgb, 256> palette = BuildPalette();
    for (int index = 0; index < 256; ++index) {
        const Rgb& entry = palette[static_cast<std::size_t>(index)];
        EXPECT_TRUE(Matches(index, entry.red, entry.green, entry.blue, 0, Expected(index)));
    }
}

// Every attribute's ink and paper index (attribute AND 0x47, AND 0x78) lands
// on that attribute's INK and PAPER colour, bright when bit 6 is set.
TEST(PaletteTest, AttributeIndexesGiveTheirColours) {
    const std::array<Rgb, 256> palette = BuildPalette();
    for (int attribute = 0; attribute < 256; ++attribute) {
        const bool bright = (attribute & 0x40) != 0;
        const int ink = attribute & 7, paper = (attribute >> 3) & 7;
        const Rgb& inkEntry = palette[static_cast<std::size_t>(attribute & 0x47)];
        const Rgb& paperEntry = palette[static_cast<std::size_t>(attribute & 0x78)];
        EXPECT_TRUE(Matches(attribute & 0x47, inkEntry.red, inkEntry.green, inkEntry.blue, 0,
                            bright ? Bright(ink) : Normal(ink)))
            << "ink of attribute " << attribute;
        EXPECT_TRUE(Matches(attribute & 0x78, paperEntry.red, paperEntry.green, paperEntry.blue, 0,
                            bright ? Bright(paper) : Normal(paper)))
            << "paper of attribute " << attribute;
    }
}

// The full-screen entries are rebuilt whole: whatever they held before, they
// end up as the palette with every flags byte 0.
TEST(PaletteTest, FullScreenEntriesHoldThePaletteWithZeroFlags) {
    FullScreenEntries.fill(PaletteEntry{0xAB, 0xCD, 0xEF, 0x55});
    FillFullScreenEntries();
    for (int index = 0; index < 256; ++index) {
        const PaletteEntry& entry = FullScreenEntries[static_cast<std::size_t>(index)];
        EXPECT_TRUE(Matches(index, entry.red, entry.green, entry.blue, entry.flags, Expected(index)));
    }
}

}  // namespace
}  // namespace tevra
