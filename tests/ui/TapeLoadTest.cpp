// Whole tapes made by independent tools (zmakebas for BASIC, pasmo for
// machine code) loaded by the genuine ROM: through the loader trap and
// through the tape signal, with the same memory and screen both ways; and a
// tape with a loader of its own, which only the signal can serve.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tape/TapImage.h"
#include "core/Options.h"
#include "tape/TapeInput.h"
#include "core/Z80State.h"
#include "host/Input.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "machine/MachineState.h"
#include "tests/tape/TapeTestSupport.h"
#include "tests/support/MachineSupport.h"
#include "tests/support/TestFiles.h"
#include "ui/TapeCommands.h"

namespace tevra {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

const std::string Fixtures = std::string(TEVRA_FIXTURES_DIR) + "/tapes/";

bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// LOAD "": J is LOAD in keyword mode, " is SYMBOL SHIFT (Ctrl) with P.
const std::vector<Keystroke> LoadQuotes = {
    {{'J'}}, {{host::vk::Control, 'P'}}, {{host::vk::Control, 'P'}}, {{host::vk::Return}}};
// The free ROM takes its keywords spelt out.
const std::vector<Keystroke> SpeltLoadQuotes = {{{'L'}}, {{'O'}}, {{'A'}}, {{'D'}}, {{host::vk::Control, 'P'}},
                                                {{host::vk::Control, 'P'}}, {{host::vk::Return}}};

bool ScreenShows(const std::string& text) {
    for (int row = 0; row < 24; ++row)
        if (ScreenRow(row).find(text) != std::string::npos) return true;
    return false;
}

class TapeLoad : public ::testing::Test {
protected:
    void SetUp() override {
        rom_ = GenuineRom();
        if (!rom_) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        if (!HaveTool("zmakebas") || !HaveTool("pasmo")) GTEST_SKIP() << "zmakebas and pasmo are needed to make the tapes";
    }
    void TearDown() override { ResetTapeInput(); }

    // Runs a tool in the temporary folder; the test fails when it does.
    void Make(const std::string& command) {
        const std::string line = "cd '" + dir_.string() + "' && " + command + " >tool.log 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }

    // Boots the ROM, opens the tape as F7 does, types LOAD "" and runs until
    // the screen shows `done` or `frames` frames have passed. Returns the
    // frames run.
    int Load(const fs::path& tape, bool trap, const std::string& done, int frames,
             const std::vector<uint8_t>* rom = nullptr) {
        PowerOn(rom ? rom : &*rom_);
        InstallTapeHandlers();
        Options.romLoaderTrap = trap ? 1 : 0;
        RunFor(150);
        if (!rom) {
            EXPECT_TRUE(ScreenShows("1982 Sinclair Research Ltd"));
        }
        testhost::FileAnswers = {tape.string()};
        OpenTape();
        EXPECT_TRUE(TakeResumeRequest());
        // The trap serves only the ROM whose loader it knows.
        EXPECT_EQ(TapeInputSource, trap && !rom ? TapeSource::None : TapeSource::TapeSignal);
        const std::vector<Keystroke>& keys = rom ? SpeltLoadQuotes : LoadQuotes;
        const int typing = TypingFrames(keys);
        return RunFrames([&](int frame) {
            TypeStep(keys, frame);
            if (frame > typing && frame % 10 == 0 && ScreenShows(done)) return false;
            return frame < frames;
        });
    }

    struct Outcome {
        std::vector<std::string> screen;
        std::vector<uint8_t> program;  // the BASIC program and its variables
        int frames = 0;
    };
    Outcome Capture(int frames) {
        Outcome o;
        for (int row = 0; row < 24; ++row) o.screen.push_back(ScreenRow(row));
        const uint16_t prog = static_cast<uint16_t>(Memory[23635] | Memory[23636] << 8);
        const uint16_t eLine = static_cast<uint16_t>(Memory[23641] | Memory[23642] << 8);
        if (eLine > prog) o.program.assign(Memory + prog, Memory + eLine);
        o.frames = frames;
        return o;
    }

    std::optional<std::vector<uint8_t>> rom_;
    TempFolder dir_{"tevra-tapes"};
};

TEST_F(TapeLoad, BasicProgramLoadsTheSameThroughTrapAndSignal) {
    fs::copy_file(Fixtures + "basic.bas", dir_ / "basic.bas");
    Make("zmakebas -a 10 -n basic -o basic.tap basic.bas");
    const fs::path tape = dir_ / "basic.tap";

    const Outcome trapped = Capture(Load(tape, true, "0 OK", 600));
    // LOAD "" names the program, which then runs.
    EXPECT_EQ(trapped.screen[1], "Program: basic");
    EXPECT_EQ(trapped.screen[2], "TAPE OK");
    EXPECT_EQ(trapped.screen[3], "84");
    EXPECT_EQ(trapped.screen[4], "7");
    EXPECT_EQ(trapped.screen[23], "0 OK, 30:3");
    EXPECT_LT(trapped.frames, 100) << "the trap loads at once";

    const Outcome signalled = Capture(Load(tape, false, "0 OK", 3000));
    EXPECT_GT(signalled.frames, 400) << "the signal takes the tape's own time";
    EXPECT_EQ(signalled.screen, trapped.screen);
    EXPECT_EQ(signalled.program, trapped.program);
    EXPECT_FALSE(signalled.program.empty());
}

TEST_F(TapeLoad, MachineCodeBehindABasicLoaderLoadsTheSameBothWays) {
    fs::copy_file(Fixtures + "code.asm", dir_ / "code.asm");
    Make("pasmo --tapbas code.asm code.tap");
    const fs::path tape = dir_ / "code.tap";
    const std::vector<uint8_t> binary = [&] {
        Make("pasmo code.asm code.bin");
        return ReadFile(dir_ / "code.bin");
    }();
    ASSERT_FALSE(binary.empty());

    const Outcome trapped = Capture(Load(tape, true, "CODE OK", 600));
    EXPECT_TRUE(std::find(trapped.screen.begin(), trapped.screen.end(), "CODE OK") != trapped.screen.end());
    EXPECT_EQ(0, std::memcmp(Memory + 32768, binary.data(), binary.size()));

    const Outcome signalled = Capture(Load(tape, false, "CODE OK", 4000));
    EXPECT_EQ(0, std::memcmp(Memory + 32768, binary.data(), binary.size()));
    EXPECT_EQ(signalled.screen, trapped.screen);
    EXPECT_EQ(signalled.program, trapped.program);
}

// A tape whose blocks add up but whose data block fails, loaded through the
// trap: the ROM says "R Tape loading error", as with a real tape.
TEST_F(TapeLoad, AFailingDataBlockGivesTheRomsLoadingError) {
    fs::copy_file(Fixtures + "basic.bas", dir_ / "basic.bas");
    Make("zmakebas -a 10 -n basic -o basic.tap basic.bas");
    const std::vector<uint8_t> good = ReadFile(dir_ / "basic.tap");
    ASSERT_GT(good.size(), 30u);
    constexpr size_t DataBlock = 21;  // after the 19-byte header block and its length word
    // The data block cut by ten bytes, its length word made to match: the
    // file adds up, the block is shorter than the header asks for.
    std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    const uint32_t length = (cut[DataBlock] | cut[DataBlock + 1] << 8) - 10;
    cut[DataBlock] = static_cast<uint8_t>(length), cut[DataBlock + 1] = static_cast<uint8_t>(length >> 8);
    std::vector<uint8_t> badSum = good;
    badSum.back() ^= 0x01;
    for (const auto& [name, tape] : {std::pair{"cut.tap", cut}, std::pair{"checksum.tap", badSum}}) {
        SCOPED_TRACE(name);
        WriteFile(dir_ / name, tape);
        const int frames = Load(dir_ / name, true, "R Tape loading error", 600);
        EXPECT_EQ(ScreenRow(23).rfind("R Tape loading error", 0), 0u) << ScreenRow(23);
        EXPECT_LT(frames, 100) << "the trap answers at once";
        EXPECT_TRUE(testhost::Messages.empty());
    }
}

// The free ROM's loader starts with DI, not INC D, so the trap never sees
// it: its tapes load through the signal only.
// The trap option on or off, the free ROM loads through the signal: its
// loader is not where the trap looks.
TEST_F(TapeLoad, TheFreeRomLoadsThroughTheSignalOnly) {
    const std::vector<uint8_t> freeRom = ReadFile("/usr/share/spectrum-roms/opense.rom");
    if (freeRom.size() != 0x4000) GTEST_SKIP() << "no free ROM (package opense-basic)";
    fs::copy_file(Fixtures + "basic.bas", dir_ / "basic.bas");
    Make("zmakebas -a 10 -n basic -o basic.tap basic.bas");

    Load(dir_ / "basic.tap", false, "TAPE OK", 3000, &freeRom);
    EXPECT_TRUE(ScreenShows("TAPE OK"));
    Load(dir_ / "basic.tap", true, "TAPE OK", 3000, &freeRom);
    EXPECT_TRUE(ScreenShows("TAPE OK"));
    EXPECT_EQ(Options.romLoaderTrap, 1) << "the option is kept";
}

TEST_F(TapeLoad, ALoaderOfItsOwnReadsTheSignal) {
    fs::copy_file(Fixtures + "loader.bas", dir_ / "loader.bas");
    fs::copy_file(Fixtures + "loader.asm", dir_ / "loader.asm");
    Make("zmakebas -a 10 -n loader -o basic.tap loader.bas");
    Make("pasmo --tap loader.asm code.tap");
    // The block the loader reads itself: 200 bytes of a pattern.
    std::vector<uint8_t> payload(200);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> tape = tapetest::Join(
        {ReadFile(dir_ / "basic.tap"), ReadFile(dir_ / "code.tap"), tapetest::Block(0xFF, payload)});
    const fs::path path = dir_ / "custom.tap";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tape.data()),
                                                static_cast<std::streamsize>(tape.size()));

    Load(path, false, "LOADED", 4000);
    EXPECT_TRUE(ScreenShows("LOADED"));
    EXPECT_EQ(Memory[0x9000], 0xFF) << "the flag byte";
    EXPECT_EQ(0, std::memcmp(Memory + 0x9001, payload.data(), payload.size()));
}

}  // namespace
}  // namespace tevra
