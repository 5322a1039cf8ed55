#include "machine/Renderer.h"

#include <cstring>
#include <type_traits>

#include "core/Ports.h"
#include "core/Z80State.h"

namespace tevra {

uint8_t FramePicture[PictureWidth * 300];
uint8_t PaintPicture[PictureWidth * PictureHeight];
uint8_t FullScreenSurface[SurfaceWidth * SurfaceHeight];

uint8_t* RenderPos = FramePicture;
int32_t FlashPhase = 0;

namespace {

constexpr int BorderRows = 24;      // above and below the display
constexpr int BorderColumns = 32;   // left and right of the display
constexpr int DisplayRows = 192;
constexpr int DisplayColumns = 32;  // character cells per line
constexpr uint16_t DisplayFile = 0x4000;
constexpr uint16_t AttributeFile = 0x5800;

// What a geometry does with one picture row.
template <Geometry G>
struct Layout {
    static constexpr std::size_t Scale = G == Geometry::Window ? 1 : 2;  // target bytes per pixel
    static constexpr std::size_t RowWidth = PictureWidth * Scale;        // bytes of one target row
    static constexpr std::ptrdiff_t Advance = PictureRowBytes(G);        // bytes per picture row
    static constexpr bool SecondRow = G == Geometry::Double;             // row repeated below
    // One pixel as a single store: the index, repeated in the doubled forms.
    using Pixel = std::conditional_t<Scale == 1, uint8_t, uint16_t>;
};

uint32_t BorderWord() { return BorderColour * 0x01010101u; }

// A border run, four pixels per store. `bytes` is a multiple of 4.
inline void FillWords(uint8_t* dst, std::size_t bytes, uint32_t word) {
    for (std::size_t i = 0; i < bytes; i += 4) std::memcpy(dst + i, &word, sizeof word);
}

template <Geometry G>
inline void BorderRow(uint8_t* row, uint32_t word) {
    using L = Layout<G>;
    FillWords(row, L::RowWidth, word);
    if constexpr (L::SecondRow) FillWords(row + L::RowWidth, L::RowWidth, word);
}

template <Geometry G>
inline void SideBorders(uint8_t* row, uint32_t word) {
    using L = Layout<G>;
    constexpr std::size_t side = BorderColumns * L::Scale;
    FillWords(row, side, word);
    FillWords(row + L::RowWidth - side, side, word);
    if constexpr (L::SecondRow) {
        FillWords(row + L::RowWidth, side, word);
        FillWords(row + 2 * L::RowWidth - side, side, word);
    }
}

// 0x80 when flashing cells are drawn exchanged, else 0.
uint8_t FlashMask() { return FlashPhase == 1 ? 0x80 : 0x00; }

// The two pixels of a character cell, ready to store.
template <Geometry G>
struct Cell {
    typename Layout<G>::Pixel set, clear;
};

template <Geometry G>
inline Cell<G> MakeCell(uint8_t attribute, uint8_t flashMask) {
    using Pixel = typename Layout<G>::Pixel;
    constexpr unsigned repeat = Layout<G>::Scale == 1 ? 0x01u : 0x0101u;
    const unsigned ink = attribute & 0x47u;
    const unsigned paper = attribute & 0x78u;
    const bool exchanged = (attribute & flashMask) != 0;
    return {static_cast<Pixel>((exchanged ? paper : ink) * repeat),
            static_cast<Pixel>((exchanged ? ink : paper) * repeat)};
}

// Eight pixels of one display byte, bit 7 leftmost.
template <Geometry G>
inline void PutByte(uint8_t* dst, uint8_t bits, const Cell<G>& cell) {
    using L = Layout<G>;
    using Pixel = typename L::Pixel;
    for (unsigned i = 0; i < 8; ++i) {
        const Pixel pixel = (bits & (0x80u >> i)) ? cell.set : cell.clear;
        std::memcpy(dst + i * sizeof(Pixel), &pixel, sizeof(Pixel));
        if constexpr (L::SecondRow) std::memcpy(dst + L::RowWidth + i * sizeof(Pixel), &pixel, sizeof(Pixel));
    }
}

template <Geometry G>
void RenderLineAs(int line) {
    using L = Layout<G>;
    const LineAddresses addresses = LineAddressTable[static_cast<std::size_t>(line)];
    const uint32_t word = BorderWord();
    uint8_t* const row = RenderPos;
    if (addresses.display == 0) {
        BorderRow<G>(row, word);
    } else {
        SideBorders<G>(row, word);
        const uint8_t flashMask = FlashMask();
        const uint8_t* const bytes = Memory + addresses.display;
        const uint8_t* const attributes = Memory + addresses.attribute;
        uint8_t* const pixels = row + BorderColumns * L::Scale;
        for (int c = 0; c < DisplayColumns; ++c)
            PutByte<G>(pixels + c * 8 * L::Scale, bytes[c], MakeCell<G>(attributes[c], flashMask));
    }
    RenderPos = row + L::Advance;
}

template <Geometry G>
void RenderFrameAs(uint8_t* target) {
    using L = Layout<G>;
    const uint32_t word = BorderWord();

    uint8_t* row = target;
    for (int r = 0; r < BorderRows; ++r, row += L::Advance) BorderRow<G>(row, word);
    for (int r = 0; r < DisplayRows; ++r, row += L::Advance) SideBorders<G>(row, word);
    for (int r = 0; r < BorderRows; ++r, row += L::Advance) BorderRow<G>(row, word);

    // The display in screen order, one character cell at a time: a third of
    // the screen is 8 character rows of 32 cells, a cell 8 pixel rows that
    // lie 256 bytes apart in the display file.
    const uint8_t flashMask = FlashMask();
    for (int third = 0; third < 3; ++third) {
        for (int charRow = 0; charRow < 8; ++charRow) {
            const uint8_t* const attributes = Memory + AttributeFile + (8 * third + charRow) * DisplayColumns;
            const uint8_t* const bytes = Memory + DisplayFile + third * 0x800 + charRow * DisplayColumns;
            uint8_t* const cellRow = target + (BorderRows + 64 * third + 8 * charRow) * L::Advance +
                                     BorderColumns * L::Scale;
            for (int c = 0; c < DisplayColumns; ++c) {
                const Cell<G> cell = MakeCell<G>(attributes[c], flashMask);
                uint8_t* const dst = cellRow + c * 8 * L::Scale;
                for (int p = 0; p < 8; ++p) PutByte<G>(dst + p * L::Advance, bytes[p * 256 + c], cell);
            }
        }
    }
}

}  // namespace

void RenderLine(int line, Geometry geometry) {
    switch (geometry) {
    case Geometry::Window: RenderLineAs<Geometry::Window>(line); break;
    case Geometry::Double: RenderLineAs<Geometry::Double>(line); break;
    case Geometry::Tv: RenderLineAs<Geometry::Tv>(line); break;
    }
}

void RenderFrame(uint8_t* target, Geometry geometry) {
    switch (geometry) {
    case Geometry::Window: RenderFrameAs<Geometry::Window>(target); break;
    case Geometry::Double: RenderFrameAs<Geometry::Double>(target); break;
    case Geometry::Tv: RenderFrameAs<Geometry::Tv>(target); break;
    }
}

}  // namespace tevra
