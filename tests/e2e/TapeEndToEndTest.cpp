// A tape loaded in the real program as a person loads one: F7, the file
// chooser, LOAD "" typed on the keyboard, and the program's output read
// back from the window through the ROM's own font. The tape is made by
// zmakebas from a small BASIC source; the ROM loader trap serves it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/Desktop.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {
namespace {

using Clock = std::chrono::steady_clock;

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

// Polls `ready` every 100 ms until it holds or `ms` have passed.
template <typename Ready>
bool WaitUntil(Ready ready, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (ready()) return true;
        if (Clock::now() > deadline) return false;
        Wait(100);
    }
}

class TapeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTools();
        if (!missing.empty()) GTEST_SKIP() << "end-to-end tools missing: " << missing;
        if (std::system("command -v zmakebas >/dev/null 2>&1") != 0) GTEST_SKIP() << "zmakebas is needed to make the tape";
        auto genuine = testsupport::GenuineRom();
        if (!genuine) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        rom = *genuine;
    }

    // A character row of the 1:1 picture, which starts below the menu bar.
    std::string Row(const Desktop& desktop, const Program& program, int row) const {
        const Geometry g = program.WindowGeometry();
        return ReadRow(desktop.Shoot(), g.x, g.y + (g.height - 240), 1, row, rom);
    }

    std::vector<uint8_t> rom;
};

TEST_F(TapeEndToEnd, F7OpensATapeAndLoadQuotesRunsIt) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitUntil([&] { return Row(desktop, program, 23) == Copyright; }, 20000));

    const std::string make = "cd '" + program.folder().string() + "' && zmakebas -a 10 -n basic -o basic.tap '" +
                             TEVRA_FIXTURES_DIR + "/tapes/basic.bas' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);

    // F7 stops the emulation and shows the file chooser over the picture.
    program.Press({"F7"});
    ASSERT_TRUE(WaitUntil([&] { return Row(desktop, program, 23) != Copyright; }, 10000)) << "no file chooser";
    program.Type("basic.tap");
    program.Press({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return !desktop.Run("xdotool search --name 'Tevra - \\[basic.tap\\]'").empty(); },
                          10000))
        << "the title does not name the tape";
    // The emulation runs again: the editor's line is back, as it was or,
    // when the chooser's Return reached the Spectrum too, as its cursor.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string line = Row(desktop, program, 23);
            return line == Copyright || line == "K";
        },
        10000))
        << Row(desktop, program, 23);

    // LOAD "": J is LOAD in keyword mode, " is SYMBOL SHIFT (Ctrl) with P.
    program.Press({"j"});
    program.Press({"ctrl", "p"});
    program.Press({"ctrl", "p"});
    program.Press({"Return"});
    EXPECT_TRUE(WaitUntil([&] { return Row(desktop, program, 2) == "TAPE OK"; }, 20000)) << Row(desktop, program, 2);
    EXPECT_EQ(Row(desktop, program, 1), "Program: basic");
    EXPECT_EQ(Row(desktop, program, 3), "84");
    EXPECT_TRUE(WaitUntil([&] { return Row(desktop, program, 23) == "0 OK, 30:3"; }, 10000))
        << Row(desktop, program, 23);
}

}  // namespace
}  // namespace tevra::e2e
