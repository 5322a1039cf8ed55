// The program on an ordinary desktop: typing under other keyboard layouts,
// the mouse pointer in paused full screen, and the window's icon. Every wait
// polls for what it expects until a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "files/Config.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/DesktopTest.h"
#include "tests/support/MachineSupport.h"
#include "ui/WindowIcon.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace tevra::e2e {
namespace {

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

std::vector<uint8_t> Config(uint16_t width, uint16_t height, int fullScreen) {
    OptionState o;
    o.windowWidth = width;
    o.windowHeight = height;
    o.fullScreen = fullScreen;
    const ConfigBytes bytes = EncodeOptions(o);
    return {bytes.begin(), bytes.end()};
}

class DesktopInput : public DesktopTest {
protected:

    // A text row of the 320 x 240 window picture, which sits below the menu bar.
    std::string Row(const Desktop& desktop, const Program& program, int row) const {
        const Geometry g = program.WindowGeometry();
        return ReadRow(desktop.Shoot(), g.x, g.y + g.height - 240, 1, row, rom);
    }

};

// Under a German or French layout the Spectrum gets the letters the keys
// show, not those of the US keys in the same places. xdotool presses each
// letter by its keysym, so under "de" the key it presses for z is where US
// has Y, and under "fr" the keys for a, z, q, w and m are US q, w, a, z and
// the semicolon key. PRINT "..." shows what the Spectrum read.
TEST_F(DesktopInput, LettersFollowTheKeyboardLayout) {
    const struct {
        const char* layout;
        std::vector<std::string> letters;
        const char* shown;
    } cases[] = {{"de", {"z", "y"}, "zy"}, {"fr", {"a", "z", "q", "w", "m"}, "azqwm"}};
    if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0) GTEST_SKIP() << "setxkbmap missing";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        Desktop desktop;
        ASSERT_TRUE(desktop.ok());
        Program program(desktop, rom);
        ASSERT_TRUE(program.ok());
        ASSERT_TRUE(WaitUntil([&] { return Row(desktop, program, 23) == Copyright; }));
        // Set while the program is connected: the server goes back to its
        // first keymap whenever its last client leaves. The program follows
        // the change as it runs.
        desktop.Run(std::string("setxkbmap ") + c.layout);
        ASSERT_NE(desktop.Run("setxkbmap -query").find(std::string("layout:     ") + c.layout), std::string::npos)
            << "the test server did not take the layout";

        program.PressInSeparateRuns({"p"});          // PRINT
        program.PressInSeparateRuns({"ctrl", "p"});  // "
        for (const std::string& letter : c.letters) program.PressInSeparateRuns({letter});
        program.PressInSeparateRuns({"ctrl", "p"});
        program.PressInSeparateRuns({"Return"});
        std::string row;
        EXPECT_TRUE(WaitUntil([&] { return (row = Row(desktop, program, 0)) == c.shown; }))
            << "the Spectrum printed \"" << row << "\"";
    }
}

// What the pointer looks like now: true when its image has a visible pixel.
// A hidden pointer is a blank cursor.
bool PointerVisible(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    bool visible = false;
    if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
        for (int i = 0; i < image->width * image->height && !visible; ++i) visible = (image->pixels[i] >> 24) != 0;
        XFree(image);
    }
    XCloseDisplay(x);
    return visible;
}

TEST_F(DesktopInput, PausedFullScreenShowsThePointer) {
    Desktop desktop(true);
    ASSERT_TRUE(desktop.ok());
    int event = 0, error = 0;
    {
        Display* x = XOpenDisplay(desktop.display().c_str());
        ASSERT_NE(x, nullptr);
        const bool fixes = XFixesQueryExtension(x, &event, &error);
        XCloseDisplay(x);
        if (!fixes) GTEST_SKIP() << "the X server has no XFIXES: the pointer cannot be seen";
    }
    Program program(desktop, rom, Config(640, 480, 1));
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitUntil([&] { return program.WindowGeometry().width >= 1024; })) << "not full screen";
    EXPECT_TRUE(PointerVisible(desktop.display())) << "before the first run the pointer is there";

    program.Click(300, 300);  // starting full screen, the first click runs it
    EXPECT_TRUE(WaitUntil([&] { return !PointerVisible(desktop.display()); })) << "hidden while it runs";
    program.Click(300, 300);  // pauses
    EXPECT_TRUE(WaitUntil([&] { return PointerVisible(desktop.display()); }, 10000))
        << "paused in full screen, the pointer is shown";
    program.Click(300, 300);  // runs again
    EXPECT_TRUE(WaitUntil([&] { return !PointerVisible(desktop.display()); })) << "hidden again when it resumes";
}

// The _NET_WM_ICON property of a window: width, height, then ARGB pixels.
std::vector<unsigned long> IconProperty(const std::string& display, unsigned long window) {
    std::vector<unsigned long> values;
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Format 32 comes as longs.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    XCloseDisplay(x);
    return values;
}

// F11 switches to full screen and back to the window it left; Esc also
// leaves full screen, and F11 then switches again.
TEST_F(DesktopInput, F11TogglesFullScreenAndEscLeavesIt) {
    Desktop desktop(true);
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom, Config(640, 480, 0));
    ASSERT_TRUE(program.ok());
    Geometry window;
    ASSERT_TRUE(WaitUntil([&] { return (window = program.WindowGeometry()).width == 640; })) << "not at 2:1";
    const auto fullScreen = [&] {
        const Geometry g = program.WindowGeometry();
        return g.width >= 1024 && g.height >= 768;
    };
    const auto windowed = [&] {
        const Geometry g = program.WindowGeometry();
        return g.width == window.width && g.height == window.height;
    };
    for (const char* leave : {"F11", "Escape"}) {
        SCOPED_TRACE(leave);
        program.Press({"F11"});
        ASSERT_TRUE(WaitUntil(fullScreen)) << "F11 did not fill the screen";
        program.Press({leave});
        ASSERT_TRUE(WaitUntil(windowed)) << "the window size before was not given back";
    }
}

// The window carries the program's own 32 x 32 picture as its icon.
TEST_F(DesktopInput, TheWindowHasTheProgramsIcon) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    unsigned long window = 0;
    std::istringstream(desktop.Run("xdotool search --onlyvisible --name '^Tevra'")) >> window;
    ASSERT_NE(window, 0u);
    std::vector<unsigned long> icon;
    ASSERT_TRUE(WaitUntil([&] { return !(icon = IconProperty(desktop.display(), window)).empty(); }))
        << "no _NET_WM_ICON";

    const host::RgbPicture& picture = WindowIcon();
    const size_t pixels = picture.pixels.size() / 3;
    ASSERT_EQ(icon.size(), 2 + pixels);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    int different = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned long argb = 0xFF000000ul | picture.pixels[3 * i] << 16 | picture.pixels[3 * i + 1] << 8 |
                                   picture.pixels[3 * i + 2];
        different += (icon[2 + i] & 0xFFFFFFFFul) != argb;
    }
    EXPECT_EQ(different, 0) << "pixels other than the program's picture";
}

}  // namespace
}  // namespace tevra::e2e
