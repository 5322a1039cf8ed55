// The real program under a private X server, driven as a person drives it:
// keys held for a moment, clicks, the menu, files chosen by name. What it
// shows is read back from screenshots through the ROM's own character set,
// and every step waits for what the screen (or a file) shows, with a
// deadline, so that the tests hold on a busy machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

#include "files/Config.h"
#include "tests/e2e/Desktop.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {
namespace {

namespace fs = std::filesystem;

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t FileSize(const fs::path& path) {
    std::error_code e;
    const auto size = fs::file_size(path, e);
    return e ? 0 : static_cast<size_t>(size);
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool Dark(Screenshot::Pixel p) { return p.r * 299 + p.g * 587 + p.b * 114 < 110 * 1000; }

// The grey face of menus and dialogs.
bool Face(Screenshot::Pixel p) { return std::abs(p.r - 212) <= 3 && std::abs(p.g - 208) <= 3 && std::abs(p.b - 200) <= 3; }

// How the program is started: the options it finds in TEVRA.CFG (none: it
// starts with its defaults) and extra environment entries.
struct Launch {
    std::optional<OptionState> options;
    std::vector<std::string> environment;
};

OptionState WindowOptions(uint16_t width, uint16_t height, int fullScreen = 0) {
    OptionState o;
    o.windowWidth = width;
    o.windowHeight = height;
    o.fullScreen = fullScreen;
    return o;
}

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

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTools();
        if (!missing.empty()) GTEST_SKIP() << "end-to-end tools missing: " << missing;
        auto genuine = testsupport::GenuineRom();
        if (!genuine) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        rom = *genuine;
    }

    // Starts the program on a desktop of its own (with a window manager for
    // full screen) and waits until the ROM has booted: the copyright line
    // shows. Started full screen, the program waits for a click to run.
    void Boot(const Launch& launch = {}) {
        fullScreen = launch.options && launch.options->fullScreen;
        scale = launch.options && launch.options->windowHeight == 480 ? 2 : 1;
        desktop = std::make_unique<Desktop>(fullScreen);
        ASSERT_TRUE(desktop->ok()) << "no X server could be started";
        std::optional<std::vector<uint8_t>> config;
        if (launch.options) {
            const ConfigBytes bytes = EncodeOptions(*launch.options);
            config.emplace(bytes.begin(), bytes.end());
        }
        program = std::make_unique<Program>(*desktop, rom, config, launch.environment);
        ASSERT_TRUE(program->ok()) << "no Tevra window appeared";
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

    // The menu bar's height: what the window has beyond the picture.
    int MenuBarHeight() const { return program->WindowGeometry().height - 240 * scale; }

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

    std::vector<uint8_t> rom;
    bool fullScreen = false;
    int scale = 1;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Program> program;
};

TEST_F(EndToEnd, FirstPaintBootsTheRomAndClickPausesWithPausa) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const Geometry g = program->WindowGeometry();
    EXPECT_EQ(g.width, 320);
    program->Click(160, g.height - 120);
    ASSERT_TRUE(WaitUntil([&] { return PausaShown(); })) << "no PAUSA text at (276, 223)";
    const Screenshot shot = desktop->Shoot();
    const auto place = Placement();
    int borderDark = 0;
    for (int x = 0; x < 270; ++x) {
        const auto [sx, sy] = place(x, 230);
        borderDark += Dark(shot.At(sx, sy));
    }
    EXPECT_EQ(borderDark, 0) << "the rest of the bottom border is plain white";
}

TEST_F(EndToEnd, TypedPrintShowsFortyTwo) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Each key is seen on the editing line before the next is typed.
    const struct {
        std::vector<std::string> keys;
        const char* line;
    } strokes[] = {
        {{"p"}, "PRINT"}, {{"6"}, "PRINT 6"}, {{"ctrl", "b"}, "PRINT 6*"}, {{"7"}, "PRINT 6*7"},
    };
    for (const auto& stroke : strokes) {
        program->Press(stroke.keys);
        ASSERT_TRUE(WaitForRow(23, stroke.line, true)) << "after " << stroke.line << ": \"" << Row(23) << "\"";
    }
    program->Press({"Return"});
    EXPECT_TRUE(WaitForRow(0, "42")) << "the top line reads \"" << Row(0) << "\"";

    // Ended by the system while running: it pauses, closes and saves.
    EXPECT_EQ(program->Terminate(), 0);
    EXPECT_EQ(ReadFile(program->folder() / "TEVRA.CFG").size(), 22u);
}

// Menu items by their place in the pop-ups (separators are not items).
constexpr size_t FileMenu = 0, OptionsMenu = 1;
constexpr size_t FileItems = 11, OpenImageItem = 4, SaveImageItem = 5;
constexpr size_t OptionsItems = 7, TvEmulationItem = 5;

TEST_F(EndToEnd, AToggleSurvivesARestart) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const Popup before = OpenMenu(OptionsMenu);  // pauses, and the menu opens
    ASSERT_EQ(before.items.size(), OptionsItems);
    program->Click(before.x(), before.items[TvEmulationItem]);  // "Emulazione TV" off
    ASSERT_TRUE(PopupGone(before));
    // The mark has gone from the item.
    const Popup after = OpenMenu(OptionsMenu);
    ASSERT_EQ(after.items.size(), OptionsItems);
    EXPECT_LT(after.ink[TvEmulationItem], before.ink[TvEmulationItem]) << "the check mark is still there";
    EXPECT_EQ(after.ink[TvEmulationItem - 1], before.ink[TvEmulationItem - 1]) << "another item changed";
    program->Click(after.title, MenuBarHeight() / 2);  // the title again closes it
    ASSERT_TRUE(PopupGone(after));

    EXPECT_EQ(program->Terminate(), 0);
    auto saved = ReadFile(program->folder() / "TEVRA.CFG");
    ASSERT_EQ(saved.size(), 22u);
    EXPECT_EQ(saved[12], 0) << "TV emulation switched off";
    EXPECT_EQ(saved[2], 1) << "other options as they were";

    // The next run reads it back and writes it again unchanged, but for the
    // saved refresh rate: never set (0), it comes back as the refresh rate.
    ASSERT_TRUE(program->Restart());
    ASSERT_TRUE(WaitForRow(23, Copyright)) << "not booted again";
    EXPECT_EQ(program->Terminate(), 0);
    EXPECT_EQ(saved[16], 0);
    saved[16] = saved[11];
    EXPECT_EQ(ReadFile(program->folder() / "TEVRA.CFG"), saved);
}

TEST_F(EndToEnd, AScreenImageSavedAndLoadedBackIsByteIdentical) {
    ASSERT_NO_FATAL_FAILURE(Boot());

    // A "File" command with a file dialog, which widens the window while it
    // is open: the name typed, then Return.
    auto fileCommand = [&](size_t item, const std::string& name) {
        const Popup file = OpenMenu(FileMenu);
        ASSERT_EQ(file.items.size(), FileItems);
        program->Click(file.x(), file.items[item]);
        ASSERT_TRUE(WaitUntil([&] { return program->WindowGeometry().width > 320; })) << "no file dialog";
        program->Type(name);
        program->Press({"Return"});
        ASSERT_TRUE(WaitUntil([&] { return program->WindowGeometry().width == 320; })) << "the dialog stayed";
    };
    ASSERT_NO_FATAL_FAILURE(fileCommand(SaveImageItem, "first"));  // pauses, saves first.SCR
    const fs::path first = program->folder() / "first.SCR";
    ASSERT_TRUE(WaitUntil([&] { return FileSize(first) == 6912; })) << "first.SCR has " << FileSize(first) << " bytes";
    const auto firstBytes = ReadFile(first);

    // Change the screen: run on and type a keyword, then pause.
    program->Click(160, 100);
    program->Press({"p"});
    ASSERT_TRUE(WaitForRow(23, "PRINT", true)) << "\"" << Row(23) << "\"";
    program->Click(160, 100);
    ASSERT_TRUE(WaitUntil([&] { return PausaShown(); }));

    ASSERT_NO_FATAL_FAILURE(fileCommand(OpenImageItem, "first"));
    EXPECT_TRUE(WaitForRow(23, Copyright)) << "the loaded image is shown: \"" << Row(23) << "\"";
    ASSERT_NO_FATAL_FAILURE(fileCommand(SaveImageItem, "second"));
    const fs::path second = program->folder() / "second.SCR";
    ASSERT_TRUE(WaitUntil([&] { return FileSize(second) == 6912; }));
    EXPECT_EQ(ReadFile(second), firstBytes);
    // The image holds the copyright line, not a blank screen.
    EXPECT_NE(std::count(firstBytes.begin(), firstBytes.begin() + 6144, uint8_t{0}), 6144);
}

// BEEP .5,0 typed on the keyboard comes out of the sound card as a square
// wave of the beeper's two levels at middle C, as the emulation's clock
// runs it: one sample per line step of `tstatesPerSample`, 15,909 a second.
// In "Speaker" mode the same tone reaches the sound card through the
// speaker gate instead of the sample buffer.
struct BeepCase {
    const char* name;
    int highVideoSync;
    int tstatesPerSample;
    int audioMode;
};

void PrintTo(const BeepCase& c, std::ostream* os) { *os << c.name; }

class Beeper : public EndToEnd, public ::testing::WithParamInterface<BeepCase> {};

TEST_P(Beeper, BeepIsASquareWaveAtMiddleC) {
    const BeepCase c = GetParam();
    OptionState o;
    o.highVideoSync = c.highVideoSync;
    o.audioMode = c.audioMode;
    const std::string raw = "beeper-" + std::to_string(::getpid()) + ".raw";
    ASSERT_NO_FATAL_FAILURE(Boot({o, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw}}));
    // Each key is seen on the editing line before the next is typed.
    const struct {
        std::vector<std::string> keys;
        const char* line;
    } strokes[] = {
        {{"shift", "ctrl"}, "E"},  // extended mode
        {{"ctrl", "z"}, "BEEP"},   {{"ctrl", "m"}, "BEEP ."}, {{"5"}, "BEEP .5"},
        {{"ctrl", "n"}, "BEEP .5,"}, {{"0"}, "BEEP .5,0"},
    };
    for (const auto& stroke : strokes) {
        program->Press(stroke.keys);
        ASSERT_TRUE(WaitForRow(23, stroke.line, true)) << "after " << stroke.line << ": \"" << Row(23) << "\"";
    }
    program->Press({"Return"});
    // The report comes when the tone has been emulated; it has been heard
    // once the device has played on for a second more.
    ASSERT_TRUE(WaitForRow(23, "0 OK, 0:1")) << "\"" << Row(23) << "\"";
    const fs::path file = program->folder() / raw;
    const size_t emulated = FileSize(file);
    ASSERT_TRUE(WaitUntil([&] { return FileSize(file) > emulated + 15909; })) << "the sound device stopped";
    program->Terminate();

    const auto samples = ReadFile(file);
    ASSERT_GT(samples.size(), 15909u);
    std::vector<size_t> edges;  // where the level changes
    for (size_t k = 0; k < samples.size(); ++k) {
        ASSERT_TRUE(samples[k] == 128 || samples[k] == 180) << "sample " << k << " is " << int(samples[k]);
        if (k > 0 && samples[k] != samples[k - 1]) edges.push_back(k);
    }
    // Half-periods of the tone: the gaps between edges near the typical one.
    // Key clicks are lone pulses far apart, and a stall of the machine (which
    // the speaker route rides out by holding its level) gives gaps far from
    // it too; both are left out.
    std::vector<size_t> gaps;
    for (size_t i = 1; i < edges.size(); ++i) gaps.push_back(edges[i] - edges[i - 1]);
    ASSERT_FALSE(gaps.empty()) << "no tone at all";
    std::vector<size_t> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double typical = static_cast<double>(sorted[sorted.size() / 2]);
    double sum = 0;
    size_t count = 0;
    for (size_t gap : gaps)
        if (gap > typical * 0.75 && gap < typical * 1.25) {
            sum += static_cast<double>(gap);
            ++count;
        }
    ASSERT_GT(count, 200u) << "about 131 cycles in half a second";
    const double measured = 15909.0 / (2 * sum / static_cast<double>(count));
    const double expected = 261.63 * 15909.0 * c.tstatesPerSample / 3500000.0;
    EXPECT_NEAR(measured, expected, expected * 0.02) << "measured " << measured << " Hz";
    RecordProperty("measured_hz", std::to_string(measured));
    std::printf("%s: %.2f Hz from %zu half-periods\n", c.name, measured, count);
}

INSTANTIATE_TEST_SUITE_P(TimingModes, Beeper,
                         ::testing::Values(BeepCase{"FrameTimed", 0, 225, 0}, BeepCase{"LineTimed", 1, 224, 0},
                                           BeepCase{"SpeakerFrameTimed", 0, 225, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, TwoToOneDoublesThePicture) {
    ASSERT_NO_FATAL_FAILURE(Boot({WindowOptions(640, 480), {}}));
    EXPECT_EQ(program->WindowGeometry().width, 640);
}

TEST_F(EndToEnd, FullScreenShowsTheWholePicture) {
    // Boot reads the copyright line through the full-screen placement: the
    // 640 x 480 picture fills the 1024 x 768 screen (a scale of 1.6).
    ASSERT_NO_FATAL_FAILURE(Boot({WindowOptions(640, 480, 1), {}}));
}

}  // namespace
}  // namespace tevra::e2e
