// The 256-entry palette that gives the renderer's indexes their colours.
//
// Every entry starts as a dark grey; then Spectrum colour i (0-7) is put at
// entries i and 8i in its normal form and at 64 + i and 64 + 8i in its
// bright form. Ink and border indexes are 0-7 and 64-71, paper indexes
// 0, 8 ... 56 and 64, 72 ... 120; the grey entries are never drawn.
#pragma once

#include <array>
#include <cstdint>

namespace tevra {

struct Rgb {
    uint8_t red, green, blue;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct SpectrumColour {
    Rgb normal, bright;
};

// Black, blue, red, magenta, green, cyan, yellow, white.
inline constexpr std::array<SpectrumColour, 8> SpectrumColours = {{
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 0, 191}, {0, 0, 223}},
    {{191, 0, 0}, {223, 0, 0}},
    {{191, 0, 191}, {223, 0, 223}},
    {{0, 191, 0}, {0, 223, 0}},
    {{0, 191, 191}, {0, 223, 223}},
    {{191, 191, 0}, {223, 223, 0}},
    {{191, 191, 191}, {223, 223, 223}},
}};

// The colour of every index no Spectrum colour claims.
inline constexpr Rgb UnusedGrey = {25, 25, 25};

std::array<Rgb, 256> BuildPalette();

// One entry of the full-screen palette: 4 bytes, flags always 0.
struct PaletteEntry {
    uint8_t red, green, blue, flags;
};
static_assert(sizeof(PaletteEntry) == 4);

// The full-screen palette's 256 entries (1024 bytes).
extern std::array<PaletteEntry, 256> FullScreenEntries;

// Clears FullScreenEntries and fills it with the palette.
void FillFullScreenEntries();

}  // namespace tevra
