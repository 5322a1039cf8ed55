// The menus and the file chooser of the real program as a desktop user
// meets them in the 320-pixel window: the pointer moved along a menu in
// small steps, Esc, and a file chosen with the keyboard alone. Every wait
// polls for what it expects, up to a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/Config.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/DesktopTest.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

// Window coordinates of the menu bar's titles and of the items of
// "Opzioni" (one item every 17 pixels from "Avanzate"), and of "Apri
// immagine..." in "File".
constexpr int MenuBarY = 10, FileMenuX = 20, OptionsMenuX = 65, ItemX = 60;
constexpr int AdvancedY = 33, ScreenSizeY = 50, JoystickY = 84, OpenImageY = 109;
// The columns where a sub-menu of "Opzioni" shows its texts; the parent's
// texts stay left of them.
constexpr int SubMenuLeft = 215, SubMenuRight = 300, ParentLeft = 45, ParentRight = 100;

using testsupport::ReadFile;

// Text pixels (dark) in a band of rows around `y`, between two columns of
// the window.
bool TextAt(const Screenshot& shot, const Geometry& g, int left, int right, int y) {
    for (int row = y - 5; row <= y + 5; ++row)
        for (int column = left; column <= right; ++column) {
            const int sx = g.x + column, sy = g.y + row;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
            const auto p = shot.At(sx, sy);
            if (p.r * 299 + p.g * 587 + p.b * 114 < 80 * 1000) return true;
        }
    return false;
}

// A sub-menu of "Opzioni" shows an item at row `y`.
bool SubMenuItemAt(const Screenshot& shot, const Geometry& g, int y) {
    return TextAt(shot, g, SubMenuLeft, SubMenuRight, y);
}

class Menus : public DesktopTest {
protected:

    bool Booted(const Desktop& desktop, const Program& program) const {
        return WaitUntil(
            [&] {
                const Geometry g = program.WindowGeometry();
                return ReadRow(desktop.Shoot(), g.x, g.y + g.height - 240, 1, 23, rom) == Copyright;
            },
            20000);
    }

    // Moves the pointer to a point of the window.
    static void MoveTo(const Desktop& desktop, const Geometry& g, int x, int y) {
        desktop.Run("xdotool mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + y));
    }

    // Opens "Opzioni" and waits for its items.
    static bool OpenOptions(const Desktop& desktop, const Program& program, Geometry& g) {
        program.Click(OptionsMenuX, MenuBarY);  // pauses, and the menu opens
        return WaitUntil([&] {
            g = program.WindowGeometry();
            return TextAt(desktop.Shoot(), g, ParentLeft, ParentRight, AdvancedY);
        });
    }

};

// The pointer goes down "Opzioni" from "Avanzate" to "Dimensioni schermo"
// in 2-pixel steps, as a hand moves it. "Avanzate" opens on the way; on
// "Dimensioni schermo" it closes and that sub-menu opens beside the menu,
// so a click there toggles nothing, and "2:1" is reached to the right.
TEST_F(Menus, SubMenusOpenBesideTheirParentAt1to1) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(Booted(desktop, program));
    Geometry g;
    ASSERT_TRUE(OpenOptions(desktop, program, g));

    for (int y = AdvancedY - 5; y <= ScreenSizeY; y += 2) {
        MoveTo(desktop, g, ItemX, y);
        if (y == AdvancedY + 1) {
            EXPECT_TRUE(WaitUntil([&] { return SubMenuItemAt(desktop.Shoot(), program.WindowGeometry(), AdvancedY); }))
                << "\"Avanzate\" opens beside the menu";
        }
    }
    std::string seen;
    EXPECT_TRUE(WaitUntil([&] {
        const Geometry now = program.WindowGeometry();
        const Screenshot shot = desktop.Shoot();
        const bool advanced = SubMenuItemAt(shot, now, AdvancedY), size = SubMenuItemAt(shot, now, ScreenSizeY);
        const bool parent = TextAt(shot, now, ParentLeft, ParentRight, ScreenSizeY);
        seen = std::string("beside the menu: ") + (advanced ? "an item" : "nothing") + " at the row of Avanzate, " +
               (size ? "an item" : "nothing") + " at the row of Dimensioni schermo; the parent's item " +
               (parent ? "shown" : "hidden");
        return !advanced && size && parent;
    })) << seen;

    program.Click(ItemX, ScreenSizeY);  // on the parent item: nothing to toggle
    const int width = g.width;
    program.Click((SubMenuLeft + SubMenuRight) / 2, ScreenSizeY + 17);  // "2:1"
    EXPECT_TRUE(WaitUntil([&] { return program.WindowGeometry().width == 640; }))
        << "window " << program.WindowGeometry().width << " wide, was " << width;

    EXPECT_EQ(program.Terminate(), 0);
    const std::vector<uint8_t> saved = ReadFile(program.folder() / ConfigFileName);
    ASSERT_EQ(saved.size(), ConfigFileSize);
    const OptionState options = DecodeOptions(saved);
    EXPECT_EQ(options.windowWidth, 640);
    // "Avanzate" as it starts.
    EXPECT_EQ(options.highVideoSync, 0);
    EXPECT_EQ(options.lowRamContention, 1);
    EXPECT_EQ(options.ldirExact, 1);
    EXPECT_EQ(options.issue2, 1);
}

// With "Avanzate" open, the pointer goes down to "Joystick" in 2-pixel
// steps and rests there:
// "Avanzate" closes and "Joystick" opens. Esc closes "Joystick" only, and
// it stays closed under the resting pointer; a second Esc closes "Opzioni"
// and the window is 320 pixels wide again.
TEST_F(Menus, RestingOnASiblingSwitchesSubMenusAndEscClosesTheInnermost) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(Booted(desktop, program));
    Geometry g;
    ASSERT_TRUE(OpenOptions(desktop, program, g));

    MoveTo(desktop, g, ItemX, AdvancedY);
    ASSERT_TRUE(WaitUntil([&] { return SubMenuItemAt(desktop.Shoot(), program.WindowGeometry(), AdvancedY); }));
    for (int y = AdvancedY + 2; y <= JoystickY; y += 2) MoveTo(desktop, g, ItemX, y);
    EXPECT_TRUE(WaitUntil([&] {
        const Geometry now = program.WindowGeometry();
        const Screenshot shot = desktop.Shoot();
        return !SubMenuItemAt(shot, now, AdvancedY) && SubMenuItemAt(shot, now, JoystickY);
    })) << "\"Avanzate\" closes, \"Joystick\" opens";

    program.Press({"Escape"});
    EXPECT_TRUE(WaitUntil([&] {
        const Geometry now = program.WindowGeometry();
        const Screenshot shot = desktop.Shoot();
        return !SubMenuItemAt(shot, now, JoystickY) && TextAt(shot, now, ParentLeft, ParentRight, JoystickY);
    })) << "Esc closes \"Joystick\" and leaves \"Opzioni\" open";
    // Another frame with the pointer still resting on "Joystick".
    program.Press({"shift"});
    {
        const Geometry now = program.WindowGeometry();
        const Screenshot shot = desktop.Shoot();
        EXPECT_FALSE(SubMenuItemAt(shot, now, JoystickY)) << "opened again under the resting pointer";
        EXPECT_TRUE(TextAt(shot, now, ParentLeft, ParentRight, AdvancedY)) << "\"Opzioni\" still open";
    }

    program.Press({"Escape"});
    EXPECT_TRUE(WaitUntil([&] {
        const Geometry now = program.WindowGeometry();
        return now.width == 320 && !TextAt(desktop.Shoot(), now, ParentLeft, ParentRight, AdvancedY);
    })) << "Esc closes \"Opzioni\"";
    EXPECT_EQ(program.Terminate(), 0);
    const std::vector<uint8_t> saved = ReadFile(program.folder() / ConfigFileName);
    ASSERT_EQ(saved.size(), ConfigFileSize);
    EXPECT_EQ(DecodeOptions(saved).joystick, 1) << "nothing chosen";
}

// A screen image with `text` on its top character row, in the ROM's font,
// black on white.
std::vector<uint8_t> ScreenWithText(const std::string& text, const std::vector<uint8_t>& rom) {
    std::vector<uint8_t> image(6912, 0);
    for (size_t column = 0; column < text.size(); ++column)
        for (int line = 0; line < 8; ++line)
            image[line * 256 + column] = rom[0x3D00 + (text[column] - 0x20) * 8 + line];
    std::fill(image.begin() + 6144, image.end(), uint8_t{0x38});
    return image;
}

// "Apri immagine..." driven by keys alone, with the home folder elsewhere:
// a wrong name typed with ~ gives the message, the name typed next replaces
// it, ~/pics opens that folder, the arrows pick the first of its two
// pictures and Enter opens it.
TEST_F(Menus, TheFileChooserIsDrivenByKeysAlone) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    const testsupport::TempFolder home("tevra-e2e-home");
    fs::create_directories(home / "pics");
    for (const auto& [name, text] : {std::pair{"aaa.scr", "FIRST PICTURE"}, std::pair{"bbb.scr", "SECOND PICTURE"}})
        testsupport::WriteFile(home / "pics" / name, ScreenWithText(text, rom));
    Program program(desktop, rom, std::nullopt, {"HOME=" + home.string()});
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(Booted(desktop, program));

    // The chooser sits at the window's top left corner; its caption has the
    // active colour while it is on top, and loses it under a message.
    const auto chooserOnTop = [&] {
        const Geometry now = program.WindowGeometry();
        const Screenshot shot = desktop.Shoot();
        if (shot.rgb.empty()) return false;
        const auto p = shot.At(now.x + 300, now.y + 8);
        return p.b > p.r + 40;
    };
    program.Click(FileMenuX, MenuBarY);  // pauses, and the menu opens
    ASSERT_TRUE(WaitUntil([&] {
        return TextAt(desktop.Shoot(), program.WindowGeometry(), ParentLeft, ParentRight, OpenImageY);
    })) << "the File menu opens";
    program.Click(ItemX, OpenImageY);
    ASSERT_TRUE(WaitUntil(chooserOnTop)) << "the chooser opens";

    program.Type("~/nosuch");
    program.Press({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return !chooserOnTop(); })) << "a message for a file that does not exist";
    program.Press({"Return"});
    ASSERT_TRUE(WaitUntil(chooserOnTop)) << "the message goes";

    program.Type("~/pics");
    program.Press({"Return"});
    for (const char* key : {"Down", "Down", "Down", "Up"}) program.Press({key});  // "..", aaa, bbb, aaa
    program.Press({"Return"});

    std::string line;
    EXPECT_TRUE(WaitUntil([&] {
        const Geometry now = program.WindowGeometry();
        line = ReadRow(desktop.Shoot(), now.x, now.y + now.height - 240, 1, 0, rom);
        return line == "FIRST PICTURE";
    })) << "top line: " << line;
}

}  // namespace
}  // namespace tevra::e2e
