// The screen renderer: display memory, border colour and flash phase into a
// picture of 8-bit palette indexes (the colours are in Palette.h).
//
// The picture is 320 x 240 indexes, rows top to bottom:
//   rows 0-23      border
//   rows 24-215    Spectrum lines 0-191: 32 border, 256 display pixels, 32 border
//   rows 216-239   border
//
// It is written in one of three geometries:
//   Window  1 x 1, rows of 320 bytes
//   Double  2 x 2 into a 640 x 480 surface (rows of 640 bytes)
//   Tv      2 x 1 into the even rows of that surface; odd rows are never written
//
// RenderLine draws one picture row per scan line at RenderPos, so border and
// screen changes show where the beam would draw them; RenderFrame draws the
// whole picture at once. Both give the same picture for the same inputs.
//
// Colour indexes of an attribute byte a: ink = a & 0x47, paper = a & 0x78;
// set display bits use the ink, clear bits the paper, exchanged when
// FlashPhase is 1 and a has bit 7 set. Border pixels are BorderColour (0-7)
// as it is: the border is never bright.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/LoopClocks.h"

namespace tevra {

enum class Geometry { Window, Double, Tv };

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 240;
constexpr int SurfaceWidth = 640;
constexpr int SurfaceHeight = 480;

// The loop's picture; the picture uses its first 240 rows.
extern uint8_t FramePicture[PictureWidth * 300];
// The picture the paint handler draws from.
extern uint8_t PaintPicture[PictureWidth * PictureHeight];
// The full-screen surface, 640-byte rows.
extern uint8_t FullScreenSurface[SurfaceWidth * SurfaceHeight];

// Where RenderLine writes next; the frame loop puts it back to the start of
// the target at every frame.
extern uint8_t* RenderPos;
// 0 or 1; 1 draws cells with the FLASH bit with ink and paper exchanged.
extern int32_t FlashPhase;

// Memory offsets of one scan line's display-file row and attribute row.
// A display offset of 0 marks a border-only line.
struct LineAddresses {
    uint16_t display, attribute;
};

constexpr int FirstDisplayLine = 63;   // scan line of Spectrum line 0
constexpr int FirstPictureLine = 39;   // scan line of picture row 0
constexpr int LastPictureLine = 278;   // scan line of picture row 239

constexpr std::array<LineAddresses, LinesPerFrame> MakeLineAddressTable() {
    std::array<LineAddresses, LinesPerFrame> table{};
    for (int y = 0; y < 192; ++y) {
        table[FirstDisplayLine + y] = {
            static_cast<uint16_t>(0x4000 + (y & 0xC0) * 32 + (y & 7) * 256 + (y & 0x38) * 4),
            static_cast<uint16_t>(0x5800 + (y / 8) * 32)};
    }
    return table;
}

inline constexpr std::array<LineAddresses, LinesPerFrame> LineAddressTable = MakeLineAddressTable();

// Bytes of the target that one picture row takes in a geometry; RenderLine
// advances RenderPos by this much.
constexpr std::ptrdiff_t PictureRowBytes(Geometry geometry) {
    return geometry == Geometry::Window ? PictureWidth : 2 * SurfaceWidth;
}

// Draws scan line `line` (39-278, picture rows 0-239) at RenderPos and moves
// RenderPos to the next picture row. The inputs are read now, so a change
// made between two calls shows from the next line on.
void RenderLine(int line, Geometry geometry);

// Draws the whole picture from the target's first byte, with the current
// border colour.
void RenderFrame(uint8_t* target, Geometry geometry);

}  // namespace tevra
