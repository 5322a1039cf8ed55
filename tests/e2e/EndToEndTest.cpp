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

#include "tests/e2e/EndToEnd.h"

namespace tevra::e2e {
namespace {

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
    ASSERT_NO_FATAL_FAILURE(
        TypeKeys({{{"p"}, "PRINT"}, {{"6"}, "PRINT 6"}, {{"ctrl", "b"}, "PRINT 6*"}, {{"7"}, "PRINT 6*7"}}));
    program->Press({"Return"});
    EXPECT_TRUE(WaitForRow(0, "42")) << "the top line reads \"" << Row(0) << "\"";

    // Ended by the system while running: it pauses, closes and saves.
    EXPECT_EQ(program->Terminate(), 0);
    EXPECT_EQ(ReadFile(program->folder() / "TEVRA.CFG").size(), 22u);
}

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

    // A "File" command with a file chooser.
    auto fileCommand = [&](size_t item, const std::string& name) {
        ChooseFile(
            [&] {
                const Popup file = OpenMenu(FileMenu);
                ASSERT_EQ(file.items.size(), FileItems);
                program->Click(file.x(), file.items[item]);
            },
            name);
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
    ASSERT_NO_FATAL_FAILURE(TypeKeys({
        {{"shift", "ctrl"}, "E"},  // extended mode
        {{"ctrl", "z"}, "BEEP"},
        {{"ctrl", "m"}, "BEEP ."},
        {{"5"}, "BEEP .5"},
        {{"ctrl", "n"}, "BEEP .5,"},
        {{"0"}, "BEEP .5,0"},
    }));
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
