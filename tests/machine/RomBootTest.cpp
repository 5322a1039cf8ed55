// The genuine ROM boots in the frame loop and answers typed BASIC, in both
// timing modes, read back from the screen through the ROM's own font.
#include <gtest/gtest.h>

#include "core/Options.h"
#include "host/Input.h"
#include "tests/support/MachineSupport.h"

namespace tevra {
namespace {

using namespace testsupport;

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

struct Mode {
    const char* name;
    int highVideoSync;
};

class RomBoot : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        rom = GenuineRom();
        if (!rom) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        PowerOn(&*rom);
        Options.highVideoSync = GetParam().highVideoSync;
    }
    std::optional<std::vector<uint8_t>> rom;
};

TEST_P(RomBoot, ShowsTheCopyrightLine) {
    RunFor(150);
    EXPECT_EQ(ScreenRow(23), Copyright);
}

TEST_P(RomBoot, TypedPrintAnswersFortyTwo) {
    RunFor(150);
    ASSERT_EQ(ScreenRow(23), Copyright);

    // In keyword mode P is PRINT; * is SYMBOL SHIFT (Ctrl) with B.
    const std::vector<Keystroke> strokes = {
        {{'P'}}, {{'6'}}, {{host::vk::Control, 'B'}}, {{'7'}}, {{host::vk::Return}}};
    const int typing = TypingFrames(strokes);
    RunFrames([&](int frame) {
        TypeStep(strokes, frame);
        return frame < typing + 50;
    });
    EXPECT_EQ(ScreenRow(0), "42");
    EXPECT_EQ(ScreenRow(23).substr(0, 4), "0 OK");
}

INSTANTIATE_TEST_SUITE_P(TimingModes, RomBoot,
                         ::testing::Values(Mode{"FrameTimed", 0}, Mode{"LineTimed", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tevra
