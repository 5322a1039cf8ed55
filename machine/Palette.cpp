#include "machine/Palette.h"

namespace tevra {

std::array<PaletteEntry, 256> FullScreenEntries{};

std::array<Rgb, 256> BuildPalette() {
    std::array<Rgb, 256> palette;
    palette.fill(UnusedGrey);
    // Entry 0 and entry 64 are each written twice (i and 8i for i = 0), with
    // the same colour.
    for (std::size_t i = 0; i < SpectrumColours.size(); ++i) {
        palette[i] = palette[8 * i] = SpectrumColours[i].normal;
        palette[64 + i] = palette[64 + 8 * i] = SpectrumColours[i].bright;
    }
    return palette;
}

void FillFullScreenEntries() {
    FullScreenEntries.fill(PaletteEntry{0, 0, 0, 0});
    const std::array<Rgb, 256> palette = BuildPalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        FullScreenEntries[i] = {palette[i].red, palette[i].green, palette[i].blue, 0};
}

}  // namespace tevra
