// The program on a desktop that scales by 2 (Xft.dpi 192, or GDK_SCALE=2):
// window, menu bar and picture twice as large as on an ordinary 96 dpi
// desktop, the picture's pixels square 2 x 2 blocks of one colour, and the
// menu text drawn from a font twice as tall.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/Desktop.h"
#include "tests/e2e/DesktopTest.h"
#include "tests/support/MachineSupport.h"

// Last: Xlib's header defines short names (None, Window...).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
using XDisplay = Display;

namespace tevra::e2e {
namespace {

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

XDisplay* resources = nullptr;  // the test's connection to the X server

struct Seen {
    Geometry window;
    int menuHeight = 0;  // window height beyond the 240-line picture
    int textRows = 0;    // rows of the menu bar with dark text pixels
    int mixedBlocks = 0; // 2 x 2 blocks of the menu bar holding more than one colour
    bool blocks = true;  // every 2 x 2 block of the picture one colour (scale 2)
    size_t colours = 0;  // distinct colours in the picture
};

// Starts the program with the desktop's Xft.dpi set to `dpi` and the extra
// environment, waits (with a deadline) for the ROM's copyright line at the
// expected scale, and measures what the screenshot shows.
std::optional<Seen> Look(const Desktop& desktop, const std::vector<uint8_t>& rom, int dpi, int scale,
                         const std::vector<std::string>& environment) {
    // What `xrdb -merge` leaves on the root window, as desktops set it.
    const std::string text = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(resources, DefaultRootWindow(resources), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()));
    XSync(resources, 0);
    Program program(desktop, rom, std::nullopt, environment);
    if (!program.ok()) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const Geometry g = program.WindowGeometry();
        const int left = g.x, top = g.y + g.height - 240 * scale;
        const Screenshot shot = desktop.Shoot();
        if (g.width == 320 * scale && ReadRow(shot, left, top, scale, 23, rom) == Copyright) {
            Seen seen;
            seen.window = g;
            seen.menuHeight = g.height - 240 * scale;
            for (int y = g.y; y < top; ++y) {
                bool dark = false;
                for (int x = g.x; x < g.x + g.width && !dark; ++x) {
                    const auto p = shot.At(x, y);
                    dark = p.r < 80 && p.g < 80 && p.b < 80;
                }
                seen.textRows += dark;
            }
            for (int y = g.y; y + 1 < top; y += 2)
                for (int x = g.x; x + 1 < g.x + g.width; x += 2) {
                    const auto a = shot.At(x, y), b = shot.At(x + 1, y), c = shot.At(x, y + 1), d = shot.At(x + 1, y + 1);
                    const auto same = [&](const Screenshot::Pixel& p) { return p.r == a.r && p.g == a.g && p.b == a.b; };
                    seen.mixedBlocks += !(same(b) && same(c) && same(d));
                }
            std::set<uint32_t> colours;
            for (int y = 0; y < 240 * scale; ++y)
                for (int x = 0; x < 320 * scale; ++x) {
                    const auto p = shot.At(left + x, top + y);
                    colours.insert(static_cast<uint32_t>(p.r) << 16 | p.g << 8 | p.b);
                    const auto q = shot.At(left + x - x % scale, top + y - y % scale);
                    if (p.r != q.r || p.g != q.g || p.b != q.b) seen.blocks = false;
                }
            seen.colours = colours.size();
            return seen;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "no copyright line at scale " << scale << ": "
                          << ReadRow(shot, left, top, scale, 23, rom) << " (window " << g.width << " x " << g.height
                          << ")";
            return std::nullopt;
        }
        Wait(200);
    }
}

class ScaleEndToEnd : public DesktopTest {};

TEST_F(ScaleEndToEnd, TwiceAsLargeAndSharpAtScaleTwo) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    // The test's own connection stays open throughout, so the X server does
    // not reset (and forget the resources) when the program ends.
    XDisplay* display = XOpenDisplay(desktop.display().c_str());
    ASSERT_NE(display, nullptr);
    resources = display;

    const auto ordinary = Look(desktop, rom, 96, 1, {});
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->window.width, 320);
    EXPECT_GT(ordinary->textRows, 5);
    // The picture: the ROM's white paper and border and its black ink.
    EXPECT_LE(ordinary->colours, 2u);

    struct Case {
        const char* name;
        int dpi;
        std::vector<std::string> environment;
    } cases[] = {
        {"Xft.dpi 192", 192, {}},
        {"Xft.dpi 180 rounds to 2", 180, {}},
        {"GDK_SCALE=2 over Xft.dpi 96", 96, {"GDK_SCALE=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto large = Look(desktop, rom, c.dpi, 2, c.environment);
        ASSERT_TRUE(large);
        EXPECT_EQ(large->window.width, 2 * ordinary->window.width);
        EXPECT_EQ(large->window.height, 2 * ordinary->window.height);
        EXPECT_EQ(large->menuHeight, 2 * ordinary->menuHeight);
        // Text twice as tall, drawn from a font made at that height: a font
        // of the ordinary size stretched would show as 2 x 2 blocks.
        EXPECT_GE(large->textRows, 2 * ordinary->textRows - 3);
        EXPECT_LE(large->textRows, 2 * ordinary->textRows + 3);
        EXPECT_GE(large->mixedBlocks, 100);
        // Enlarged without smoothing: 2 x 2 blocks, no blended colours.
        EXPECT_TRUE(large->blocks);
        EXPECT_EQ(large->colours, ordinary->colours);
    }
    XCloseDisplay(display);
    resources = nullptr;
}

}  // namespace
}  // namespace tevra::e2e
