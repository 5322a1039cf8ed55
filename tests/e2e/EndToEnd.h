// The shared fixture of the end-to-end tests: the real program started on a
// private X server and booted to its copyright line, the screen read back
// through the ROM's own character set, keys typed and checked on the editing
// line, menus and file choosers found from the window. Every wait polls for
// what the screen (or a file) shows, with a deadline, so that the tests hold
// on a busy machine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/Config.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/DesktopTest.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {

namespace fs = std::filesystem;

inline const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

using testsupport::ReadFile;
using testsupport::WriteFile;

inline size_t FileSize(const fs::path& path) {
    std::error_code e;
    const auto size = fs::file_size(path, e);
    return e ? 0 : static_cast<size_t>(size);
}

inline bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

inline bool Dark(Screenshot::Pixel p) { return p.r * 299 + p.g * 587 + p.b * 114 < 110 * 1000; }

// The grey face of menus and dialogs.
inline bool Face(Screenshot::Pixel p) { return std::abs(p.r - 212) <= 3 && std::abs(p.g - 208) <= 3 && std::abs(p.b - 200) <= 3; }

// How the program is started: the options it finds in TEVRA.CFG (none: it
// starts with its defaults), extra environment entries, and whether it runs
// from another folder than its own (see Program).
struct Launch {
    std::optional<OptionState> options;
    std::vector<std::string> environment;
    bool fromAnotherFolder = false;
};

// A key press and what the editing line (the bottom row) then begins with.
struct Stroke {
    std::vector<std::string> keys;
    std::string line;
};

inline OptionState WindowOptions(uint16_t width, uint16_t height, int fullScreen = 0) {
    OptionState o;
    o.windowWidth = width;
    o.windowHeight = height;
    o.fullScreen = fullScreen;
    return o;
}

// Menus by their place in the menu bar, and items by their place in the
// pop-ups (separators are not items).
constexpr size_t FileMenu = 0, OptionsMenu = 1, RecorderMenu = 2;
constexpr size_t FileItems = 11, OpenImageItem = 4, SaveImageItem = 5;
constexpr size_t OptionsItems = 7, TvEmulationItem = 5;
constexpr size_t PlayItem = 0;

// An open menu pop-up, in window coordinates: its face, and the middle row
// of each item's text, top to bottom, with the dark pixels of that row's
// text (a check mark adds to them).
struct Popup {
    int title = 0;  // the middle column of its title
    int left = 0, right = 0, top = 0, bottom = 0;
    std::vector<int> items;
    std::vector<int> ink;
    int x() const { return (left + right) / 2; }
};

class EndToEnd : public DesktopTest {
protected:

    // Starts the program on a desktop of its own (with a window manager for
    // full screen) and waits for its window.
    void Start(const Launch& launch = {}) {
        fullScreen = launch.options && launch.options->fullScreen;
        scale = launch.options && launch.options->windowHeight == 480 ? 2 : 1;
        desktop = std::make_unique<Desktop>(fullScreen);
        ASSERT_TRUE(desktop->ok()) << "no X server could be started";
        std::optional<std::vector<uint8_t>> config;
        if (launch.options) {
            const ConfigBytes bytes = EncodeOptions(*launch.options);
            config.emplace(bytes.begin(), bytes.end());
        }
        program = std::make_unique<Program>(*desktop, rom, config, launch.environment, launch.fromAnotherFolder);
        ASSERT_TRUE(program->ok()) << "no Tevra window appeared";
    }

    // Starts the program and waits until the ROM has booted: the copyright
    // line shows. Started full screen, the program waits for a click to run.
    void Boot(const Launch& launch = {}) {
        ASSERT_NO_FATAL_FAILURE(Start(launch));
        if (fullScreen) {
            ASSERT_TRUE(WaitUntil([&] {
                const Geometry g = program->WindowGeometry();
                const Screenshot screen = desktop->Shoot();
                return g.width == screen.width && g.height == screen.height;
            })) << "the window never covered the screen";
            program->Click(300, 300);
        }
        ASSERT_TRUE(WaitForRow(23, Copyright)) << "not booted: the bottom line reads \"" << Row(23) << "\"";
    }

    // Types keys one by one, each seen on the editing line before the next.
    void TypeKeys(const std::vector<Stroke>& strokes) {
        for (const auto& stroke : strokes) {
            program->Press(stroke.keys);
            ASSERT_TRUE(WaitForRow(23, stroke.line, true))
                << "after " << stroke.line << ": \"" << Row(23) << "\"";
        }
    }

    // Answers the file chooser that `open` brings up, which widens the
    // window while it is open: the name typed, then its "Apri" or "Salva"
    // button clicked. A click, not Return: the button acts when the mouse
    // button comes up, so both halves of the click are the chooser's, while
    // a Return still down when the emulation runs again reaches the
    // Spectrum as well (on the copyright screen of a loaded snapshot it
    // lists the empty program over the snapshot's picture).
    void ChooseFile(const std::function<void()>& open, const std::string& name) {
        const int width = program->WindowGeometry().width;
        open();
        ASSERT_TRUE(WaitUntil([&] { return program->WindowGeometry().width > width; })) << "no file chooser";
        program->Type(name);
        std::optional<Point> button;
        ASSERT_TRUE(WaitUntil([&] { return (button = AcceptButton()).has_value(); })) << "no chooser buttons";
        program->Click(button->x, button->y);
        ASSERT_TRUE(WaitUntil([&] { return program->WindowGeometry().width == width; })) << "the chooser stayed";
    }

    // The chooser's accept button, in window coordinates: its buttons sit
    // one above the other at the right edge, "Annulla" at the bottom. Up a
    // column inside them from the bottom, the grey outlines met are the
    // chooser's frame, then "Annulla"'s bottom and top, then the accept
    // button's bottom and top.
    std::optional<Point> AcceptButton() const {
        const Geometry g = program->WindowGeometry();
        const Screenshot shot = desktop->Shoot();
        if (shot.rgb.empty()) return std::nullopt;
        auto outline = [](Screenshot::Pixel p) {
            return std::abs(p.r - 128) <= 3 && std::abs(p.g - 128) <= 3 && std::abs(p.b - 128) <= 3;
        };
        const int x = g.width - 16;
        std::vector<int> lines;
        for (int y = g.height - 1; y >= 0 && lines.size() < 5; --y)
            if (outline(shot.At(g.x + x, g.y + y)) && (lines.empty() || lines.back() != y + 1)) lines.push_back(y);
        if (lines.size() < 5) return std::nullopt;
        return Point{x, (lines[3] + lines[4]) / 2};
    }

    // The menu bar's height: what the window has beyond the picture, read
    // while the window has its own size. An open menu or dialog widens the
    // window (and may lengthen it), so then the height read before serves.
    int MenuBarHeight() const {
        const Geometry g = program->WindowGeometry();
        if (g.width == 320 * scale || menuBar == 0) menuBar = g.height - 240 * scale;
        return menuBar;
    }

    // Where picture pixel (x, y) is on the screen.
    std::function<Point(int x, int y)> Placement() const {
        if (fullScreen) {
            // Picture pixel (x, y) is surface pixel (2x, 2y) of the 640 x 480
            // picture, which fills the 1024 x 768 screen at 1.6 times that;
            // picture rows are the even surface rows (the odd ones stay
            // black with TV emulation).
            return [](int x, int y) {
                return Point{static_cast<int>((x * 2 + 1) * 1.6), static_cast<int>((y * 2 + 0.3) * 1.6)};
            };
        }
        const Geometry g = program->WindowGeometry();
        const int left = g.x, top = g.y + (g.height - 240 * scale), s = scale;
        return [=](int x, int y) { return Point{left + x * s + s / 2, top + y * s + s / 2}; };
    }

    std::string Row(int row) const { return ReadRow(desktop->Shoot(), Placement(), row, rom); }

    // Waits until a character row reads `text` (or begins with it).
    bool WaitForRow(int row, const std::string& text, bool prefix = false) const {
        return WaitUntil([&] {
            const std::string line = Row(row);
            return prefix ? StartsWith(line, text) : line == text;
        });
    }

    // Whether one of `rows` character rows from `first` reads `text`.
    bool Shows(const std::string& text, int first, int rows) const {
        const Screenshot shot = desktop->Shoot();
        const auto place = Placement();
        for (int row = first; row < first + rows; ++row)
            if (ReadRow(shot, place, row, rom) == text) return true;
        return false;
    }

    // "PAUSA" in black over the white border, from (276, 223) of the picture.
    bool PausaShown() const {
        const Screenshot shot = desktop->Shoot();
        const auto place = Placement();
        int dark = 0;
        for (int y = 223; y < 237; ++y)
            for (int x = 276; x < 316; ++x) {
                const auto [sx, sy] = place(x, y);
                dark += Dark(shot.At(sx, sy));
            }
        return dark > 20;
    }

    // The menu bar's titles, as their middle columns in the window: runs of
    // text columns across the bar, apart by more than a letter's gap.
    std::vector<int> MenuTitles() const {
        const Geometry g = program->WindowGeometry();
        const int bar = MenuBarHeight();
        const Screenshot shot = desktop->Shoot();
        std::vector<int> titles;
        int first = -1, last = -1;
        for (int x = 0; x <= g.width; ++x) {
            bool ink = false;
            for (int y = 1; x < g.width && y < bar - 1 && !ink; ++y) ink = Dark(shot.At(g.x + x, g.y + y));
            if (ink) {
                if (first < 0 || x - last > bar / 3) {
                    if (first >= 0) titles.push_back((first + last) / 2);
                    first = x;
                }
                last = x;
            }
        }
        if (first >= 0) titles.push_back((first + last) / 2);
        return titles;
    }

    // The pop-up open below a title, read from a screenshot: its face
    // starts just below the menu bar under the title.
    std::optional<Popup> PopupBelow(int titleX) const {
        const Geometry g = program->WindowGeometry();
        const int bar = MenuBarHeight();
        const Screenshot shot = desktop->Shoot();
        if (shot.rgb.empty()) return std::nullopt;
        auto at = [&](int x, int y) { return shot.At(g.x + x, g.y + y); };
        const int y0 = bar + 3;  // in the pop-up's padding, above its first item
        if (!Face(at(titleX, y0))) return std::nullopt;
        Popup p;
        p.top = y0;
        for (p.left = titleX; p.left > 0 && Face(at(p.left - 1, y0));) --p.left;
        for (p.right = titleX; p.right + 1 < g.width && Face(at(p.right + 1, y0));) ++p.right;
        for (p.bottom = y0; p.bottom + 1 < g.height && Face(at(p.left + 2, p.bottom + 1));) ++p.bottom;
        // Text lines: rows with ink, a line's own blank rows (the dot of an
        // "i") bridged.
        int first = -1, last = -1, ink = 0, lineInk = 0;
        for (int y = y0; y <= p.bottom + 1; ++y) {
            ink = 0;
            for (int x = p.left; y <= p.bottom && x <= p.right; ++x) ink += Dark(at(x, y));
            if (ink > 0) {
                if (first < 0 || y - last > 3) {
                    if (first >= 0) {
                        p.items.push_back((first + last) / 2);
                        p.ink.push_back(lineInk);
                    }
                    first = y;
                    lineInk = 0;
                }
                last = y;
                lineInk += ink;
            }
        }
        if (first >= 0) {
            p.items.push_back((first + last) / 2);
            p.ink.push_back(lineInk);
        }
        return p;
    }

    // Clicks a title of the menu bar (which pauses a running emulation) and
    // waits for its pop-up.
    Popup OpenMenu(size_t title) {
        const std::vector<int> titles = MenuTitles();
        EXPECT_EQ(titles.size(), 4u) << "File, Opzioni, Registratore, ?";
        if (title >= titles.size()) {
            ADD_FAILURE() << "no menu title " << title;
            return {};
        }
        const int x = titles[title], y = MenuBarHeight() / 2;
        program->Click(x, y);
        std::optional<Popup> popup;
        if (!WaitUntil([&] { return (popup = PopupBelow(x)).has_value(); })) {
            ADD_FAILURE() << "menu " << title << " did not open";
            return {};
        }
        popup->title = x;
        return *popup;
    }

    bool PopupGone(const Popup& popup) const {
        return WaitUntil([&] { return !PopupBelow(popup.title).has_value(); });
    }

    bool fullScreen = false;
    int scale = 1;
    mutable int menuBar = 0;  // see MenuBarHeight
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Program> program;
};

}  // namespace tevra::e2e
