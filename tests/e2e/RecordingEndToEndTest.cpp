// A tape recording played into the sound card's input loads into the real
// program: SDL's disk audio driver records from a file made by tape2wav,
// "Play" is chosen from the "Registratore" menu, LOAD "" is typed, and the
// program's output is read back from the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "files/Config.h"
#include "tests/e2e/Desktop.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The "Registratore" title in the menu bar and its first item, "Play", in
// window coordinates.
constexpr int RecorderMenuX = 140, MenuBarY = 10, PlayItemY = 30;

// The window's client area starts below the menu bar.
void PictureOrigin(const Program& program, int& left, int& top) {
    const Geometry g = program.WindowGeometry();
    left = g.x;
    top = g.y + (g.height - 240);
}

bool ScreenShows(const Desktop& desktop, const Program& program, const std::vector<uint8_t>& rom,
                 const std::string& text, int row0, int rows) {
    int left = 0, top = 0;
    PictureOrigin(program, left, top);
    const Screenshot shot = desktop.Shoot();
    for (int row = row0; row < row0 + rows; ++row)
        if (ReadRow(shot, left, top, 1, row, rom) == text) return true;
    return false;
}

bool WaitForText(const Desktop& desktop, const Program& program, const std::vector<uint8_t>& rom,
                 const std::string& text, int row0, int rows, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (ScreenShows(desktop, program, rom, text, row0, rows)) return true;
        Wait(250);
    }
    return false;
}

TEST(RecordingEndToEnd, PlayThenLoadFromTheCaptureInputRunsTheProgram) {
    const std::string missing = MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "end-to-end tools missing: " << missing;
    const auto rom = testsupport::GenuineRom();
    if (!rom) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
    if (std::system("command -v zmakebas >/dev/null && command -v tape2wav >/dev/null && "
                    "command -v sox >/dev/null") != 0)
        GTEST_SKIP() << "zmakebas, tape2wav (fuse-emulator-utils) or sox missing";

    // The tape three times over after a second of silence, so that a LOAD
    // typed after the first header has gone by still finds the next one.
    const fs::path work = fs::temp_directory_path() / ("tevra-recording-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string script =
        "cd '" + work.string() +
        "' && printf '10 PRINT \"TEVRA AUDIO OK\"\\n20 PRINT 6*7\\n' > p.bas"
        " && zmakebas -a 10 -n prog -o p.tap p.bas && tape2wav p.tap p44.wav >/dev/null"
        " && sox p44.wav -t raw -r 44100 -e unsigned -b 8 -c 1 rec.raw pad 1 repeat 2";
    ASSERT_EQ(std::system(script.c_str()), 0) << "making the recording failed";

    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    // The live input is read only in the line-timed mode.
    OptionState options;
    options.highVideoSync = 1;
    const ConfigBytes config = EncodeOptions(options);
    Program program(desktop, *rom, std::vector<uint8_t>(config.begin(), config.end()),
                    {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=out.raw",
                     "SDL_DISKAUDIOFILEIN=" + (work / "rec.raw").string()});
    ASSERT_TRUE(program.ok()) << "no Tevra window appeared";
    ASSERT_TRUE(WaitForText(desktop, program, *rom, "\xC2\xA9 1982 Sinclair Research Ltd", 23, 1,
                            std::chrono::seconds(20)));

    program.Click(RecorderMenuX, MenuBarY);  // pauses, and the menu opens
    Wait(500);
    program.Click(RecorderMenuX, PlayItemY);  // "Play": the emulation resumes
    Wait(500);
    program.Press({"j"});          // LOAD
    program.Press({"ctrl", "p"});  // "
    program.Press({"ctrl", "p"});  // "
    program.Press({"Return"});
    const bool ran = WaitForText(desktop, program, *rom, "TEVRA AUDIO OK", 0, 22, std::chrono::seconds(90));
    if (!ran) desktop.Run("import -window root '" + (work / "failed.png").string() + "'");
    EXPECT_TRUE(ran) << "the program did not run; screenshot in " << work;
    EXPECT_EQ(program.Terminate(), 0);
    if (ran) fs::remove_all(work);
}

}  // namespace
}  // namespace tevra::e2e
