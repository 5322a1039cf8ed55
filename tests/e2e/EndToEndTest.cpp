// The real program under a private X server, driven as a person drives it:
// keys held for a moment, clicks, the menu, files chosen by name. What it
// shows is read back from screenshots through the ROM's own font.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "files/Config.h"
#include "tests/e2e/Desktop.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {
namespace {

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTools();
        if (!missing.empty()) GTEST_SKIP() << "end-to-end tools missing: " << missing;
        auto genuine = testsupport::GenuineRom();
        if (!genuine) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        rom = *genuine;
    }

    // Where picture pixel (0, 0) is on the screen: the client area starts
    // below the menu bar, whose height is what the window has beyond the
    // client size.
    static void PictureOrigin(const Program& program, int clientHeight, int& left, int& top) {
        const Geometry g = program.WindowGeometry();
        left = g.x;
        top = g.y + (g.height - clientHeight);
    }

    static std::string BottomLine(const Desktop& desktop, const Program& program, int scale,
                                  const std::vector<uint8_t>& rom) {
        int left = 0, top = 0;
        PictureOrigin(program, 240 * scale, left, top);
        return ReadRow(desktop.Shoot(), left, top, scale, 23, rom);
    }

    // Waits up to `ms` for the bottom line to read `text`.
    static bool WaitForBottomLine(const Desktop& desktop, const Program& program, int scale,
                                  const std::vector<uint8_t>& rom, const std::string& text, int ms = 15000) {
        for (int waited = 0; waited < ms; waited += 250) {
            if (BottomLine(desktop, program, scale, rom) == text) return true;
            Wait(250);
        }
        return false;
    }

    static std::vector<uint8_t> Config(uint16_t width, uint16_t height, int fullScreen = 0) {
        OptionState o;
        o.windowWidth = width;
        o.windowHeight = height;
        o.fullScreen = fullScreen;
        const ConfigBytes bytes = EncodeOptions(o);
        return {bytes.begin(), bytes.end()};
    }

    std::vector<uint8_t> rom;
};

TEST_F(EndToEnd, FirstPaintBootsTheRomAndClickPausesWithPausa) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok()) << "no Tevra window appeared";
    ASSERT_TRUE(WaitForBottomLine(desktop, program, 1, rom, Copyright)) << BottomLine(desktop, program, 1, rom);

    const Geometry g = program.WindowGeometry();
    EXPECT_EQ(g.width, 320);
    program.Click(160, g.height - 120);
    Wait(500);
    int left = 0, top = 0;
    PictureOrigin(program, 240, left, top);
    const Screenshot shot = desktop.Shoot();
    // "PAUSA" in black over the white border, from (276, 223) of the picture.
    int dark = 0;
    for (int y = 223; y < 237; ++y)
        for (int x = 276; x < 316; ++x) {
            const auto p = shot.At(left + x, top + y);
            dark += p.r < 64 && p.g < 64 && p.b < 64;
        }
    EXPECT_GT(dark, 20) << "no PAUSA text at (276, 223)";
    int borderDark = 0;
    for (int x = 0; x < 270; ++x) {
        const auto p = shot.At(left + x, top + 230);
        borderDark += p.r < 64;
    }
    EXPECT_EQ(borderDark, 0) << "the rest of the bottom border is plain white";
}

TEST_F(EndToEnd, TypedPrintShowsFortyTwo) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitForBottomLine(desktop, program, 1, rom, Copyright));
    program.Press({"p"});
    program.Press({"6"});
    program.Press({"ctrl", "b"});
    program.Press({"7"});
    program.Press({"Return"});
    Wait(1000);
    int left = 0, top = 0;
    PictureOrigin(program, 240, left, top);
    EXPECT_EQ(ReadRow(desktop.Shoot(), left, top, 1, 0, rom), "42");

    // Ended by the system while running: it pauses, closes and saves.
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_EQ(ReadFile(program.folder() / "TEVRA.CFG").size(), 22u);
}

// Menu positions in window coordinates: the menu bar's titles, and items
// of the pop-ups as they open below them.
constexpr int FileMenuX = 20, OptionsMenuX = 65, MenuBarY = 10;
constexpr int OpenImageY = 109, SaveImageY = 126, TvEmulationY = 118, ItemX = 60;

TEST_F(EndToEnd, AToggleSurvivesARestart) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitForBottomLine(desktop, program, 1, rom, Copyright));
    program.Click(OptionsMenuX, MenuBarY);  // pauses, and the menu opens
    Wait(500);
    program.Click(ItemX, TvEmulationY);  // "Emulazione TV" off
    Wait(300);
    EXPECT_EQ(program.Terminate(), 0);
    auto saved = ReadFile(program.folder() / "TEVRA.CFG");
    ASSERT_EQ(saved.size(), 22u);
    EXPECT_EQ(saved[12], 0) << "TV emulation switched off";
    EXPECT_EQ(saved[2], 1) << "other options as they were";

    // The next run reads it back and writes it again unchanged, but for the
    // saved refresh rate: never set (0), it comes back as the refresh rate.
    ASSERT_TRUE(program.Restart());
    Wait(1500);
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_EQ(saved[16], 0);
    saved[16] = saved[11];
    EXPECT_EQ(ReadFile(program.folder() / "TEVRA.CFG"), saved);
}

TEST_F(EndToEnd, AScreenImageSavedAndLoadedBackIsByteIdentical) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitForBottomLine(desktop, program, 1, rom, Copyright));

    auto menuCommand = [&](int itemY, const std::string& name) {
        program.Click(FileMenuX, MenuBarY);
        Wait(500);
        program.Click(ItemX, itemY);
        Wait(700);
        program.Type(name);
        program.Press({"Return"});
        Wait(500);
    };
    menuCommand(SaveImageY, "first");  // pauses, saves first.SCR
    const auto first = ReadFile(program.folder() / "first.SCR");
    ASSERT_EQ(first.size(), 6912u);

    // Change the screen: run on and type a keyword.
    program.Click(160, 100);
    Wait(300);
    program.Press({"p"});
    Wait(300);
    program.Click(160, 100);  // pause
    Wait(300);
    menuCommand(OpenImageY, "first");
    menuCommand(SaveImageY, "second");
    EXPECT_EQ(ReadFile(program.folder() / "second.SCR"), first);
    // The image holds the copyright line (character row 23, pixel line 0 of
    // the © at column 0: display offset 0x10E0).
    EXPECT_NE(std::count(first.begin(), first.begin() + 6144, uint8_t{0}), 6144);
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

class Beeper : public EndToEnd, public ::testing::WithParamInterface<BeepCase> {};

TEST_P(Beeper, BeepIsASquareWaveAtMiddleC) {
    const BeepCase c = GetParam();
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    OptionState o;
    o.highVideoSync = c.highVideoSync;
    o.audioMode = c.audioMode;
    const ConfigBytes config = EncodeOptions(o);
    const std::string raw = "beeper-" + std::to_string(::getpid()) + ".raw";
    Program program(desktop, rom, std::vector<uint8_t>(config.begin(), config.end()),
                    {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw});
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitForBottomLine(desktop, program, 1, rom, Copyright));
    program.Press({"shift", "ctrl"});  // extended mode
    program.Press({"ctrl", "z"});      // BEEP
    program.Press({"ctrl", "m"});      // .
    program.Press({"5"});
    program.Press({"ctrl", "n"});      // ,
    program.Press({"0"});
    program.Press({"Return"});
    Wait(2500);
    program.Terminate();

    const auto samples = ReadFile(program.folder() / raw);
    ASSERT_GT(samples.size(), 15909u);
    std::vector<size_t> edges;  // where the level changes
    for (size_t k = 0; k < samples.size(); ++k) {
        ASSERT_TRUE(samples[k] == 128 || samples[k] == 180) << "sample " << k << " is " << int(samples[k]);
        if (k > 0 && samples[k] != samples[k - 1]) edges.push_back(k);
    }
    // Half-periods of the tone: the gaps between edges near the typical one.
    // Key clicks are lone pulses far apart, and a stall of the machine (which
    // the speaker route, timed by the host's clock, would show as a long gap
    // and then a burst) gives gaps far from it too; both are left out.
    std::vector<size_t> gaps;
    for (size_t i = 1; i < edges.size(); ++i) gaps.push_back(edges[i] - edges[i - 1]);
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
}

INSTANTIATE_TEST_SUITE_P(TimingModes, Beeper,
                         ::testing::Values(BeepCase{"FrameTimed", 0, 225, 0}, BeepCase{"LineTimed", 1, 224, 0},
                                           BeepCase{"SpeakerFrameTimed", 0, 225, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, TwoToOneDoublesThePicture) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom, Config(640, 480));
    ASSERT_TRUE(program.ok());
    EXPECT_EQ(program.WindowGeometry().width, 640);
    EXPECT_TRUE(WaitForBottomLine(desktop, program, 2, rom, Copyright)) << BottomLine(desktop, program, 2, rom);
}

TEST_F(EndToEnd, FullScreenShowsTheWholePicture) {
    Desktop desktop(true);
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom, Config(640, 480, 1));
    ASSERT_TRUE(program.ok());
    Wait(1500);
    program.Click(300, 300);  // starting full screen, the first click runs it
    // The 640 x 480 picture fills the 1024 x 768 screen (a scale of 1.6).
    std::string line;
    for (int waited = 0; waited < 15000; waited += 250) {
        // Picture pixel (x, y) is surface pixel (2x, 2y) of the 640 x 480
        // picture, which sits at 1.6 times that on the screen; picture rows
        // are on the even surface rows (the odd ones stay black with TV
        // emulation).
        line = ReadRow(
            desktop.Shoot(),
            [](int x, int y) {
                return Point{static_cast<int>((x * 2 + 1) * 1.6), static_cast<int>((y * 2 + 0.3) * 1.6)};
            },
            23, rom);
        if (line == Copyright) break;
        Wait(250);
    }
    EXPECT_EQ(line, Copyright);
}

}  // namespace
}  // namespace tevra::e2e
