// The screen renderer against a pixel-by-pixel model of the picture.
//
// The model below computes each picture pixel on its own: the display byte
// from the screen's thirds, character rows and pixel rows, the attribute from
// the character row, and the colour indexes from the attribute's INK, PAPER,
// BRIGHT and FLASH fields. The tests compare both forms of the renderer
// (whole frame and line by line) with it in all three geometries, and pin
// the cases that matter with literal values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "machine/Renderer.h"

namespace tevra {
namespace {

// Never an index the renderer produces (they are all below 128): bytes that
// still hold it were not written.
constexpr uint8_t Untouched = 0xEE;

constexpr Geometry AllGeometries[] = {Geometry::Window, Geometry::Double, Geometry::Tv};

std::string Name(Geometry geometry) {
    switch (geometry) {
    case Geometry::Window: return "Window";
    case Geometry::Double: return "Double";
    case Geometry::Tv: return "Tv";
    }
    return "?";
}

// Target bytes of one picture row: 320 in the window, two 640-byte surface
// rows in the full-screen forms.
std::size_t RowStride(Geometry geometry) { return geometry == Geometry::Window ? 320 : 1280; }

// The bytes of a target that show picture pixel (x, y): one in the window,
// a 2 x 2 block in Double, two side by side on the even row in Tv.
std::vector<std::size_t> PixelOffsets(Geometry geometry, int x, int y) {
    const auto at = [](int column, int row) { return static_cast<std::size_t>(row * 640 + column); };
    switch (geometry) {
    case Geometry::Window: return {static_cast<std::size_t>(y * 320 + x)};
    case Geometry::Double: return {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1)};
    case Geometry::Tv: return {at(2 * x, 2 * y), at(2 * x + 1, 2 * y)};
    }
    return {};
}

// A picture pixel as the rules give it.
uint8_t ModelPixel(int x, int y, uint8_t border, int flashPhase) {
    if (y < 24 || y >= 216 || x < 32 || x >= 288) return border;
    const int line = y - 24;
    const int column = (x - 32) / 8;
    const int third = line / 64, charRow = (line / 8) % 8, pixelRow = line % 8;
    const uint8_t bits = Memory[0x4000 + third * 2048 + pixelRow * 256 + charRow * 32 + column];
    const uint8_t attribute = Memory[0x5800 + (line / 8) * 32 + column];
    const int bright = (attribute >> 6) & 1;
    const int ink = (attribute & 7) + 64 * bright;
    const int paper = 8 * ((attribute >> 3) & 7) + 64 * bright;
    const bool set = (bits >> (7 - (x - 32) % 8)) & 1;
    const bool exchanged = flashPhase == 1 && (attribute & 0x80) != 0;
    return static_cast<uint8_t>(set != exchanged ? ink : paper);
}

// A whole target of `size` bytes as the model draws it; bytes the geometry
// does not cover (Tv's odd rows, FramePicture's rows past 240) stay Untouched.
std::vector<uint8_t> ModelTarget(Geometry geometry, std::size_t size, uint8_t border, int flashPhase) {
    std::vector<uint8_t> target(size, Untouched);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            for (std::size_t offset : PixelOffsets(geometry, x, y)) target[offset] = ModelPixel(x, y, border, flashPhase);
    return target;
}

// Equality of two targets, reporting the first difference by surface row
// and column rather than dumping a few hundred kilobytes.
testing::AssertionResult SameBytes(const std::vector<uint8_t>& expected, const uint8_t* actual, std::size_t rowWidth) {
    std::size_t differences = 0, first = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i] && differences++ == 0) first = i;
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " bytes differ; first at row " << first / rowWidth
                                       << " column " << first % rowWidth << ": expected "
                                       << int(expected[first]) << ", got " << int(actual[first]);
}

std::size_t TargetRowWidth(Geometry geometry) { return geometry == Geometry::Window ? 320 : 640; }

// Puts a repeatable pseudo-random pattern over the display file and the
// attributes, FLASH and BRIGHT bits included.
void FillScreenMemory(uint32_t seed) {
    uint32_t state = seed;
    for (int address = 0x4000; address < 0x5B00; ++address) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        Memory[address] = static_cast<uint8_t>(state >> 24);
    }
}

enum class Form { Frame, Lines };

// Draws the whole picture into `target` by one of the two forms; the line
// form runs lines 39 to 278 as the frame loop does.
void Draw(Form form, uint8_t* target, Geometry geometry) {
    if (form == Form::Frame) {
        RenderFrame(target, geometry);
        return;
    }
    RenderPos = target;
    for (int line = 39; line < 279; ++line) RenderLine(line, geometry);
}

// A target big enough for every geometry, pre-filled with the marker.
std::vector<uint8_t> FreshTarget() { return std::vector<uint8_t>(640 * 480, Untouched); }

class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        std::fill(Memory + 0x4000, Memory + 0x5B00, uint8_t{0});
        BorderColour = 0;
        FlashPhase = 0;
        RenderPos = FramePicture;
    }
};

TEST_F(RendererTest, ColourIndexesFollowInkPaperBrightAndFlash) {
    struct Case {
        uint8_t attribute;
        int32_t flashPhase;
        uint8_t setIndex, clearIndex;
    };
    const Case cases[] = {
        {0x47, 0, 71, 64},   // bright white ink on black paper
        {0x47, 1, 71, 64},   // no FLASH bit: the phase changes nothing
        {0x38, 0, 0, 56},    // black ink on white paper
        {0x38, 1, 0, 56},
        {0xB8, 0, 0, 56},    // flashing, phase 0: as drawn
        {0xB8, 1, 56, 0},    // flashing, phase 1: ink and paper exchanged
        {0xFA, 0, 66, 120},  // flashing bright red on bright white
        {0xFA, 1, 120, 66},
        {0x0D, 0, 5, 8},     // cyan ink on blue paper, not bright
    };
    for (const Case& c : cases) {
        for (Geometry geometry : AllGeometries) {
            for (Form form : {Form::Frame, Form::Lines}) {
                SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attribute) << std::dec
                                                << " phase " << c.flashPhase << " " << Name(geometry)
                                                << (form == Form::Frame ? " frame" : " lines"));
                Memory[0x4000] = 0xA5;  // line 0, column 0: set, clear, set, clear, clear, set, clear, set
                Memory[0x5800] = c.attribute;
                FlashPhase = c.flashPhase;
                std::vector<uint8_t> target = FreshTarget();
                Draw(form, target.data(), geometry);
                for (int bit = 0; bit < 8; ++bit) {
                    const uint8_t expected = (0xA5 >> (7 - bit)) & 1 ? c.setIndex : c.clearIndex;
                    for (std::size_t offset : PixelOffsets(geometry, 32 + bit, 24))
                        EXPECT_EQ(target[offset], expected) << "pixel " << bit;
                }
            }
        }
    }
}

TEST_F(RendererTest, LineAddressTableGivesDisplayAndAttributeRows) {
    struct Case {
        int spectrumLine;
        uint16_t display, attribute;
    };
    const Case cases[] = {
        {0, 0x4000, 0x5800},   {1, 0x4100, 0x5800},   {7, 0x4700, 0x5800},   {8, 0x4020, 0x5820},
        {63, 0x47E0, 0x58E0},  {64, 0x4800, 0x5900},  {100, 0x4C80, 0x5980}, {191, 0x57E0, 0x5AE0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Spectrum line " << c.spectrumLine);
        const LineAddresses& entry = LineAddressTable[static_cast<std::size_t>(63 + c.spectrumLine)];
        EXPECT_EQ(entry.display, c.display);
        EXPECT_EQ(entry.attribute, c.attribute);
    }
    for (int line = 0; line < LinesPerFrame; ++line) {
        if (line >= 63 && line <= 254) continue;
        EXPECT_EQ(LineAddressTable[static_cast<std::size_t>(line)].display, 0) << "line " << line;
        EXPECT_EQ(LineAddressTable[static_cast<std::size_t>(line)].attribute, 0) << "line " << line;
    }
}

// One set bit at a Spectrum line's display address, its attribute at the
// line's attribute row: the picture shows the ink on exactly that line and
// the paper on the other seven lines of the character row.
TEST_F(RendererTest, SpectrumLinesComeFromTheirDisplayAndAttributeRows) {
    struct Case {
        int spectrumLine;
        uint16_t display, attribute;
    };
    const Case cases[] = {{1, 0x4100, 0x5800}, {8, 0x4020, 0x5820}, {64, 0x4800, 0x5900}, {191, 0x57E0, 0x5AE0}};
    for (const Case& c : cases) {
        for (Form form : {Form::Frame, Form::Lines}) {
            SCOPED_TRACE(testing::Message() << "Spectrum line " << c.spectrumLine
                                            << (form == Form::Frame ? " frame" : " lines"));
            std::fill(Memory + 0x4000, Memory + 0x5B00, uint8_t{0});
            Memory[c.display] = 0x80;
            Memory[c.attribute] = 0x0A;  // red ink (2) on blue paper (8)
            std::vector<uint8_t> target = FreshTarget();
            Draw(form, target.data(), Geometry::Window);
            const int characterRow = c.spectrumLine / 8;
            for (int line = 0; line < 192; ++line) {
                const uint8_t* row = target.data() + (24 + line) * 320;
                const uint8_t expected = line == c.spectrumLine ? 2 : line / 8 == characterRow ? 8 : 0;
                EXPECT_EQ(row[32], expected) << "line " << line;
                EXPECT_EQ(row[33], line / 8 == characterRow ? 8 : 0) << "line " << line;
            }
        }
    }
}

TEST_F(RendererTest, DisplayByte0x80AtLineZeroColumnZero) {
    Memory[0x4000] = 0x80;
    Memory[0x5800] = 0x16;  // yellow ink (6) on red paper (16)
    Memory[0x5801] = 0x28;  // next cell: black ink on cyan paper (40)
    BorderColour = 1;
    // Picture row 24, columns 31 to 40: border, ink, seven paper, next cell's paper.
    const uint8_t expected[] = {1, 6, 16, 16, 16, 16, 16, 16, 16, 40};
    for (Geometry geometry : AllGeometries) {
        for (Form form : {Form::Frame, Form::Lines}) {
            SCOPED_TRACE(Name(geometry) + (form == Form::Frame ? " frame" : " lines"));
            std::vector<uint8_t> target = FreshTarget();
            Draw(form, target.data(), geometry);
            for (int i = 0; i < 10; ++i)
                for (std::size_t offset : PixelOffsets(geometry, 31 + i, 24))
                    EXPECT_EQ(target[offset], expected[i]) << "column " << 31 + i;
            if (geometry == Geometry::Tv) {
                for (int column = 0; column < 640; ++column)
                    EXPECT_EQ(target[49 * 640 + column], Untouched) << "odd row 49, column " << column;
            }
        }
    }
}

// The border is BorderColour as it is, whatever the attributes beside it:
// colour 5 stays index 5 and never becomes 13 or the bright 69.
TEST_F(RendererTest, BorderPixelsAreTheBorderColourItself) {
    FillScreenMemory(0x1234567u);
    std::fill(Memory + 0x5800, Memory + 0x5B00, uint8_t{0xED});  // flashing, bright, paper 5, ink 5
    Memory[0x4000] = 0x80;
    BorderColour = 5;
    for (int32_t phase : {0, 1}) {
        for (Geometry geometry : AllGeometries) {
            for (Form form : {Form::Frame, Form::Lines}) {
                SCOPED_TRACE(Name(geometry) + (form == Form::Frame ? " frame" : " lines") + " phase " +
                             std::to_string(phase));
                FlashPhase = phase;
                std::vector<uint8_t> target = FreshTarget();
                Draw(form, target.data(), geometry);
                int wrong = 0;
                for (int y = 0; y < 240; ++y)
                    for (int x = 0; x < 320; ++x) {
                        if (y >= 24 && y < 216 && x >= 32 && x < 288) continue;
                        for (std::size_t offset : PixelOffsets(geometry, x, y))
                            if (target[offset] != 5 && wrong++ < 5)
                                ADD_FAILURE() << "border pixel (" << x << ", " << y << ") is " << int(target[offset]);
                    }
                EXPECT_EQ(wrong, 0);
                // The display beside it is bright: ink 69, paper 104, exchanged in phase 1.
                EXPECT_EQ(target[PixelOffsets(geometry, 32, 24)[0]], phase == 0 ? 69 : 104);
                EXPECT_EQ(target[PixelOffsets(geometry, 33, 24)[0]], phase == 0 ? 104 : 69);
            }
        }
    }
}

// One RenderLine call: which picture row it draws, how far RenderPos moves,
// and that nothing past that row is written.
TEST_F(RendererTest, RenderLineDrawsOneRowAndAdvances) {
    struct Case {
        int line;
        int pictureRow;  // the model's row that this line shows
    };
    const Case cases[] = {
        {39, 0},     // first picture row: border only
        {62, 23},    // last border row above the display
        {63, 24},    // Spectrum line 0
        {254, 215},  // Spectrum line 191
        {255, 216},  // first border row below the display
        {278, 239},  // last picture row: border only
    };
    FillScreenMemory(0xC0FFEEu);
    BorderColour = 3;
    for (const Case& c : cases) {
        for (Geometry geometry : AllGeometries) {
            SCOPED_TRACE(testing::Message() << "line " << c.line << " " << Name(geometry));
            const std::size_t stride = RowStride(geometry);
            // Start one row in, so that writes before RenderPos show as well.
            std::vector<uint8_t> target(3 * stride, Untouched);
            RenderPos = target.data() + stride;
            RenderLine(c.line, geometry);
            EXPECT_EQ(RenderPos, target.data() + 2 * stride);

            std::vector<uint8_t> expected(3 * stride, Untouched);
            for (int x = 0; x < 320; ++x)
                for (std::size_t offset : PixelOffsets(geometry, x, 0))
                    expected[stride + offset] = ModelPixel(x, c.pictureRow, 3, 0);
            EXPECT_TRUE(SameBytes(expected, target.data(), TargetRowWidth(geometry)));
        }
    }
}

// The two forms agree with each other and with the model on a busy screen,
// in every geometry and both flash phases. The line form runs into the
// program's own buffers: FramePicture keeps its rows past 240, and the
// surface's odd rows keep their marker in Tv.
TEST_F(RendererTest, LinesAndFrameDrawTheSamePicture) {
    FillScreenMemory(0x9E3779B9u);
    BorderColour = 6;
    for (Geometry geometry : AllGeometries) {
        for (int32_t phase : {0, 1}) {
            SCOPED_TRACE(Name(geometry) + " phase " + std::to_string(phase));
            FlashPhase = phase;
            const bool window = geometry == Geometry::Window;
            uint8_t* const buffer = window ? FramePicture : FullScreenSurface;
            const std::size_t size = window ? sizeof FramePicture : sizeof FullScreenSurface;
            const std::vector<uint8_t> model = ModelTarget(geometry, size, 6, phase);

            std::memset(buffer, Untouched, size);
            Draw(Form::Lines, buffer, geometry);
            EXPECT_EQ(RenderPos, buffer + 240 * RowStride(geometry));
            EXPECT_TRUE(SameBytes(model, buffer, TargetRowWidth(geometry))) << "line by line";

            std::memset(buffer, Untouched, size);
            RenderFrame(buffer, geometry);
            EXPECT_TRUE(SameBytes(model, buffer, TargetRowWidth(geometry))) << "whole frame";
        }
    }
}

TEST_F(RendererTest, RenderFrameIntoPaintPictureFillsItExactly) {
    FillScreenMemory(0x2468ACEu);
    BorderColour = 2;
    FlashPhase = 1;
    std::memset(PaintPicture, Untouched, sizeof PaintPicture);
    RenderFrame(PaintPicture, Geometry::Window);
    EXPECT_TRUE(SameBytes(ModelTarget(Geometry::Window, sizeof PaintPicture, 2, 1), PaintPicture, 320));
}

// The line form reads its inputs when each line is drawn: a border colour
// changed on every line gives stripes, and a display or attribute change
// made half-way shows from the next line only.
TEST_F(RendererTest, ChangesBetweenLinesShowFromTheNextLine) {
    for (Geometry geometry : AllGeometries) {
        SCOPED_TRACE(Name(geometry));
        std::fill(Memory + 0x4000, Memory + 0x5B00, uint8_t{0});
        Memory[0x5800] = 0x07;  // white ink on black paper
        std::vector<uint8_t> target = FreshTarget();
        RenderPos = target.data();
        for (int line = 39; line < 279; ++line) {
            BorderColour = static_cast<uint8_t>(line % 8);
            if (line == 66) {  // after Spectrum lines 0 to 2 are drawn
                Memory[0x5800] = 0x0F;  // white ink on blue paper
                Memory[0x4000] = Memory[0x4100] = Memory[0x4200] = Memory[0x4300] = 0xFF;
            }
            RenderLine(line, geometry);
        }
        for (int y = 0; y < 240; ++y) {
            const uint8_t stripe = static_cast<uint8_t>((39 + y) % 8);
            EXPECT_EQ(target[PixelOffsets(geometry, 0, y)[0]], stripe) << "row " << y;
            EXPECT_EQ(target[PixelOffsets(geometry, 319, y)[0]], stripe) << "row " << y;
        }
        // Cell (0, 0): lines 0-2 drawn before the change (black paper, nothing
        // set), line 3 after it (set bits, white ink), lines 4-7 after it with
        // nothing set (blue paper).
        const uint8_t column32[] = {0, 0, 0, 7, 8, 8, 8, 8};
        for (int line = 0; line < 8; ++line)
            EXPECT_EQ(target[PixelOffsets(geometry, 32, 24 + line)[0]], column32[line]) << "Spectrum line " << line;
    }
}

}  // namespace
}  // namespace tevra
