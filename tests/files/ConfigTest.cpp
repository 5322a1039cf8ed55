// The option file and the ROM image: the byte layout both ways, the
// validation of each byte, short and rejected files, the two options that
// act at once, the ROM loader, and the save that never
// leaves the user without the previous file.
//
// Every test works in a folder of its own under the system's temporary
// folder, removed afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Z80State.h"
#include "files/Config.h"
#include "host/test/TestHost.h"
#include "tests/support/TestFiles.h"

namespace tevra {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

// ---- expected values, written out in full so that a changed default in
// OptionState shows up here ----

const OptionState BuiltIn{.highVideoSync = 0, .ldirExact = 1, .issue2 = 1, .fullScreen = 0,
                          .windowWidth = 320, .windowHeight = 240, .joystick = 1, .beeperEnabled = 1,
                          .audioMode = 0, .refreshRate = 1, .tvEmulation = 1, .lineTicks = 75,
                          .maxSpeed = 0, .savedRefreshRate = 0, .savedAudioModeSpeed = 0,
                          .savedAudioModeMax = 0, .lowRamContention = 1, .romLoaderTrap = 1,
                          .tapeSound = 0};

const OptionState Rejected{.highVideoSync = 0, .ldirExact = 1, .issue2 = 1, .fullScreen = 0,
                           .windowWidth = 320, .windowHeight = 240, .joystick = 1, .beeperEnabled = 1,
                           .audioMode = 0, .refreshRate = 2, .tvEmulation = 1, .lineTicks = 75,
                           .maxSpeed = 0, .savedRefreshRate = 2, .savedAudioModeSpeed = 0,
                           .savedAudioModeMax = 0, .lowRamContention = 1, .romLoaderTrap = 1,
                           .tapeSound = 0};

// A valid file in which every field differs from the value an invalid byte
// would give it, so that any fallback shows.
const Bytes BaseBytes{
    1,           // 0 highVideoSync
    0,           // 1 ldirExact
    0,           // 2 issue2
    1,           // 3 fullScreen
    0x80, 0x02,  // 4-5 windowWidth 640
    0xE0, 0x01,  // 6-7 windowHeight 480
    3,           // 8 joystick Sinclair
    0,           // 9 beeperEnabled
    1,           // 10 audioMode
    4,           // 11 refreshRate
    0,           // 12 tvEmulation
    0x96, 0x01,  // 13-14 lineTicks 406
    1,           // 15 maxSpeed
    3,           // 16 savedRefreshRate
    0,           // 17 savedAudioModeSpeed
    0,           // 18 savedAudioModeMax
    0,           // 19 lowRamContention
    0,           // 20 romLoaderTrap
    1,           // 21 tapeSound
};

const OptionState BaseOptions{.highVideoSync = 1, .ldirExact = 0, .issue2 = 0, .fullScreen = 1,
                              .windowWidth = 640, .windowHeight = 480, .joystick = 3, .beeperEnabled = 0,
                              .audioMode = 1, .refreshRate = 4, .tvEmulation = 0, .lineTicks = 406,
                              .maxSpeed = 1, .savedRefreshRate = 3, .savedAudioModeSpeed = 0,
                              .savedAudioModeMax = 0, .lowRamContention = 0, .romLoaderTrap = 0,
                              .tapeSound = 1};

// Every field by name, so that a mismatch names the field.
std::vector<std::pair<std::string, int>> Fields(const OptionState& o) {
    return {{"highVideoSync", o.highVideoSync},
            {"ldirExact", o.ldirExact},
            {"issue2", o.issue2},
            {"fullScreen", o.fullScreen},
            {"windowWidth", o.windowWidth},
            {"windowHeight", o.windowHeight},
            {"joystick", o.joystick},
            {"beeperEnabled", o.beeperEnabled},
            {"audioMode", o.audioMode},
            {"refreshRate", o.refreshRate},
            {"tvEmulation", o.tvEmulation},
            {"lineTicks", o.lineTicks},
            {"maxSpeed", o.maxSpeed},
            {"savedRefreshRate", o.savedRefreshRate},
            {"savedAudioModeSpeed", o.savedAudioModeSpeed},
            {"savedAudioModeMax", o.savedAudioModeMax},
            {"lowRamContention", o.lowRamContention},
            {"romLoaderTrap", o.romLoaderTrap},
            {"tapeSound", o.tapeSound}};
}

using Patch = std::vector<std::pair<std::size_t, uint8_t>>;  // byte index, value

Bytes Patched(Bytes bytes, const Patch& patch) {
    for (const auto& [index, value] : patch) bytes.at(index) = value;
    return bytes;
}

OptionState Changed(OptionState options, const std::function<void(OptionState&)>& change) {
    if (change) change(options);
    return options;
}

// The most bytes read back from an option file, so that a file replaced by
// a device cannot hang a test.
constexpr std::size_t MostBytes = 0x10000;

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// What one execution of ED `opcode` with BC = 3 does: the step form moves
// one byte and goes back to itself, the block form moves all three.
struct BlockCopyRun {
    uint16_t bc, pc;
    uint8_t tstates;
    bool operator==(const BlockCopyRun&) const = default;
};

void PrintTo(const BlockCopyRun& run, std::ostream* os) {
    *os << "BC=" << run.bc << " PC=" << run.pc << " T=" << int{run.tstates};
}

BlockCopyRun RunBlockCopy(uint8_t opcode) {
    Cpu = Z80State{};  // the processor as the program starts
    ScanLine = 0;
    Memory[0x8000] = 0xED;
    Memory[0x8001] = opcode;
    Cpu.PC = 0x8000;
    Cpu.HL = 0x9000;
    Cpu.DE = 0xA000;
    Cpu.BC = 3;
    StepInstruction();
    return {Cpu.BC, Cpu.PC, Cpu.InstrTStates};
}

const BlockCopyRun StepForm{2, 0x8000, 21};
const BlockCopyRun BlockForm{0, 0x8002, 58};  // 21 * 3 - 5

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = folder_ / "TEVRA.CFG";
        temporary_ = folder_ / "TEVRA.CFG.tmp";

        Options = OptionState{};
        testhost::Reset();
        InstallLdirHandlers(true);
        savedFrameTStates_ = FRAME_TSTATES;
        // Forget any save a previous test left allowed: a check that fails.
        ASSERT_FALSE(OpenConfigForWriting(folder_ / "no such folder" / "TEVRA.CFG"));
    }

    void TearDown() override {
        FRAME_TSTATES = savedFrameTStates_;
        InstallLdirHandlers(true);
        Options = OptionState{};
    }

    // Reads `bytes` as the option file would be read at start-up.
    OptionState ReadBack(const Bytes& bytes) {
        WriteFile(config_, bytes);
        EXPECT_TRUE(ReadOptions(config_));
        return Options;
    }

    TempFolder folder_{"tevra-config-test"};
    fs::path config_, temporary_;
    uint32_t savedFrameTStates_ = 0;
};

// ---- the byte layout ----

TEST_F(ConfigTest, EncodingPutsEachFieldAtItsByte) {
    const auto encoded = EncodeOptions(BaseOptions);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), BaseBytes);
    EXPECT_EQ(Fields(DecodeOptions(BaseBytes)), Fields(BaseOptions));

    // One-byte fields keep their low eight bits; two-byte fields are little-endian.
    const OptionState wide{.highVideoSync = 0x101, .joystick = 0x203, .refreshRate = 100,
                           .lineTicks = 0xABCD};
    const auto bytes = EncodeOptions(wide);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[4], 0x40);
    EXPECT_EQ(bytes[5], 0x01);
    EXPECT_EQ(bytes[6], 0xF0);
    EXPECT_EQ(bytes[7], 0x00);
    EXPECT_EQ(bytes[8], 0x03);
    EXPECT_EQ(bytes[11], 100);
    EXPECT_EQ(bytes[13], 0xCD);
    EXPECT_EQ(bytes[14], 0xAB);
}

// What the program writes at close comes back at the next start, except that
// a savedRefreshRate of 0 (maximum speed never used) comes back as the rate.
TEST_F(ConfigTest, SavedOptionsReadBack) {
    struct Case {
        const char* name;
        OptionState saved;
        Bytes file;
        OptionState read;
    };
    const std::vector<Case> cases{
        {"varied", BaseOptions, BaseBytes, BaseOptions},
        {"built-in", BuiltIn,
         {0, 1, 1, 0, 0x40, 0x01, 0xF0, 0x00, 1, 1, 0, 1, 1, 75, 0, 0, 0, 0, 0, 1, 1, 0},
         Changed(BuiltIn, [](OptionState& o) { o.savedRefreshRate = 1; })},
        {"320x240 at 10 Hz, speaker",
         Changed(BuiltIn, [](OptionState& o) { o.audioMode = 1; o.refreshRate = 5; o.savedRefreshRate = 5;
                                                o.savedAudioModeSpeed = 1; o.lineTicks = 0xFFFF; }),
         {0, 1, 1, 0, 0x40, 0x01, 0xF0, 0x00, 1, 1, 1, 5, 1, 0xFF, 0xFF, 0, 5, 1, 0, 1, 1, 0},
         Changed(BuiltIn, [](OptionState& o) { o.audioMode = 1; o.refreshRate = 5; o.savedRefreshRate = 5;
                                                o.savedAudioModeSpeed = 1; o.lineTicks = 0xFFFF; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(config_, Bytes(22, 0xAA));
        Options = c.saved;
        ASSERT_TRUE(OpenConfigForWriting(config_));
        EXPECT_EQ(WriteOptions(), std::nullopt);
        EXPECT_EQ(ReadFile(config_, MostBytes), c.file);

        Options = OptionState{};
        ReadOptions(config_);
        EXPECT_EQ(Fields(Options), Fields(c.read));
    }
}

// ---- validation ----

TEST_F(ConfigTest, InvalidByteGivesItsFieldsFallback) {
    struct Case {
        Patch patch;
        std::function<void(OptionState&)> expected;  // applied to BaseOptions
    };
    const std::vector<Case> cases{
        {{{0, 2}}, [](OptionState& o) { o.highVideoSync = 0; }},
        {{{0, 0xFF}}, [](OptionState& o) { o.highVideoSync = 0; }},
        {{{1, 2}}, [](OptionState& o) { o.ldirExact = 1; }},
        {{{1, 0xFF}}, [](OptionState& o) { o.ldirExact = 1; }},
        {{{2, 2}}, [](OptionState& o) { o.issue2 = 1; }},
        {{{3, 2}}, [](OptionState& o) { o.fullScreen = 0; }},
        {{{8, 4}}, [](OptionState& o) { o.joystick = 1; }},
        {{{8, 0xFF}}, [](OptionState& o) { o.joystick = 1; }},
        {{{9, 2}}, [](OptionState& o) { o.beeperEnabled = 1; }},
        {{{10, 2}}, [](OptionState& o) { o.audioMode = 0; }},
        {{{11, 0}}, [](OptionState& o) { o.refreshRate = 2; }},
        {{{11, 6}}, [](OptionState& o) { o.refreshRate = 2; }},
        {{{11, 100}}, [](OptionState& o) { o.refreshRate = 2; }},  // what maximum speed leaves
        {{{12, 2}}, [](OptionState& o) { o.tvEmulation = 1; }},
        {{{13, 0}, {14, 0}}, [](OptionState& o) { o.lineTicks = 75; }},
        {{{13, 1}, {14, 0}}, [](OptionState& o) { o.lineTicks = 1; }},
        {{{13, 0}, {14, 1}}, [](OptionState& o) { o.lineTicks = 256; }},
        {{{13, 0xFF}, {14, 0xFF}}, [](OptionState& o) { o.lineTicks = 0xFFFF; }},
        {{{15, 2}}, [](OptionState& o) { o.maxSpeed = 0; }},
        {{{16, 0}}, [](OptionState& o) { o.savedRefreshRate = 4; }},
        {{{16, 6}}, [](OptionState& o) { o.savedRefreshRate = 4; }},
        {{{17, 2}}, [](OptionState& o) { o.savedAudioModeSpeed = 1; }},
        {{{18, 0xFF}}, [](OptionState& o) { o.savedAudioModeMax = 1; }},
        {{{19, 2}}, [](OptionState& o) { o.lowRamContention = 1; }},
        {{{20, 2}}, [](OptionState& o) { o.romLoaderTrap = 1; }},
        {{{21, 2}}, [](OptionState& o) { o.tapeSound = 0; }},
        // The saved copies fall back to the values as checked, not as stored.
        {{{11, 9}, {16, 0}}, [](OptionState& o) { o.refreshRate = 2; o.savedRefreshRate = 2; }},
        {{{10, 7}, {17, 5}, {18, 5}},
         [](OptionState& o) { o.audioMode = 0; o.savedAudioModeSpeed = 0; o.savedAudioModeMax = 0; }},
        // The window size is taken as read when it is one of the accepted ones.
        {{{4, 0x80}, {5, 0x02}, {6, 0xF0}, {7, 0x00}}, [](OptionState& o) { o.windowHeight = 240; }},
        {{{4, 0x40}, {5, 0x01}, {6, 0xE0}, {7, 0x01}}, [](OptionState& o) { o.windowWidth = 320; }},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& [index, value] : c.patch) trace += std::to_string(index) + "=" + std::to_string(value) + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(Fields(DecodeOptions(Patched(BaseBytes, c.patch))), Fields(Changed(BaseOptions, c.expected)));
    }
}

TEST_F(ConfigTest, ImpossibleWindowSizeRejectsTheWholeFile) {
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"22 zero bytes", Bytes(22, 0)},
        {"width 0", Patched(BaseBytes, {{4, 0}, {5, 0}})},
        {"width 321", Patched(BaseBytes, {{4, 0x41}, {5, 0x01}})},
        {"width 480", Patched(BaseBytes, {{4, 0xE0}, {5, 0x01}})},
        {"width 640 big-endian", Patched(BaseBytes, {{4, 0x02}, {5, 0x80}})},
        {"height 320", Patched(BaseBytes, {{6, 0x40}, {7, 0x01}})},
        {"height 0x01F0", Patched(BaseBytes, {{6, 0xF0}, {7, 0x01}})},
        {"height 0xFFFF", Patched(BaseBytes, {{6, 0xFF}, {7, 0xFF}})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Options = BaseOptions;
        EXPECT_EQ(Fields(ReadBack(bytes)), Fields(Rejected));
    }
}

// A file that ends early: the missing one-byte fields take their invalid-byte
// values, a missing byte of a two-byte field reads as 0xFF.
TEST_F(ConfigTest, ShortAndLongFiles) {
    const auto missingFrom = [](std::size_t length) {
        return [length](OptionState& o) {
            if (length <= 8) o.joystick = 1;
            if (length <= 9) o.beeperEnabled = 1;
            if (length <= 10) o.audioMode = 0;
            if (length <= 11) o.refreshRate = 2;
            if (length <= 12) o.tvEmulation = 1;
            if (length <= 13) o.lineTicks = 0xFFFF;
            if (length == 14) o.lineTicks = 0xFF96;  // high byte missing
            if (length <= 15) o.maxSpeed = 0;
            if (length <= 16) o.savedRefreshRate = o.refreshRate;
            if (length <= 17) o.savedAudioModeSpeed = o.audioMode;
            if (length <= 18) o.savedAudioModeMax = o.audioMode;
            if (length <= 19) o.lowRamContention = 1;
            if (length <= 20) o.romLoaderTrap = 1;
            if (length <= 21) o.tapeSound = 0;
        };
    };
    // Spelled out for one length, so that the helper above is checked too.
    const OptionState eightBytes{.highVideoSync = 1, .ldirExact = 0, .issue2 = 0, .fullScreen = 1,
                                 .windowWidth = 640, .windowHeight = 480, .joystick = 1, .beeperEnabled = 1,
                                 .audioMode = 0, .refreshRate = 2, .tvEmulation = 1, .lineTicks = 0xFFFF,
                                 .maxSpeed = 0, .savedRefreshRate = 2, .savedAudioModeSpeed = 0,
                                 .savedAudioModeMax = 0, .lowRamContention = 1, .romLoaderTrap = 1,
                                 .tapeSound = 0};
    EXPECT_EQ(Fields(ReadBack(Bytes(BaseBytes.begin(), BaseBytes.begin() + 8))), Fields(eightBytes));

    for (std::size_t length = 0; length <= 22; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        Options = BuiltIn;
        const OptionState expected = length < 8 ? Rejected : Changed(BaseOptions, missingFrom(length));
        EXPECT_EQ(Fields(ReadBack(Bytes(BaseBytes.begin(), BaseBytes.begin() + static_cast<std::ptrdiff_t>(length)))),
                  Fields(expected));
    }

    Bytes longer = BaseBytes;
    longer.resize(4096, 0x55);
    EXPECT_EQ(Fields(ReadBack(longer)), Fields(BaseOptions));
}

TEST_F(ConfigTest, MissingFileChangesNothing) {
    Options = BaseOptions;  // ldirExact 0, highVideoSync 1 as start-up might have them
    FrameClock = 1234;
    EXPECT_FALSE(ReadOptions(folder_ / "TEVRA.CFG"));

    EXPECT_EQ(Fields(Options), Fields(BaseOptions));
    EXPECT_TRUE(testhost::MenuChecks.empty()) << "the option file never touches the menu";
    EXPECT_EQ(FrameClock, 1234u);
    EXPECT_EQ(RunBlockCopy(0xB0), StepForm);
    EXPECT_TRUE(testhost::Messages.empty());

    // Built-in values stay built-in: 50 Hz without a file, 25 Hz with a rejected one.
    Options = OptionState{};
    ReadOptions(config_);
    EXPECT_EQ(Fields(Options), Fields(BuiltIn));
    EXPECT_EQ(Fields(ReadBack({})), Fields(Rejected));
    EXPECT_TRUE(testhost::Messages.empty());
}

// ---- the options that act at once ----

TEST_F(ConfigTest, FrameTimedLoopStartsAtTheFrameEnd) {
    FRAME_TSTATES = 50000;  // not the default, so that the copy shows

    FrameClock = 7;
    ReadBack(Patched(BaseBytes, {{0, 1}}));
    EXPECT_EQ(FrameClock, 7u) << "line-timed: the clock stays";

    ReadBack(Patched(BaseBytes, {{0, 0}}));
    EXPECT_EQ(FrameClock, 50000u);

    FrameClock = 7;
    ReadBack(Patched(BaseBytes, {{0, 5}}));  // invalid: frame-timed
    EXPECT_EQ(FrameClock, 50000u);
}

TEST_F(ConfigTest, LdirOptionInstallsTheMatchingHandlers) {
    struct Case {
        const char* name;
        Bytes file;
        BlockCopyRun expected;
    };
    const std::vector<Case> cases{
        {"ldirExact 0", Patched(BaseBytes, {{1, 0}}), BlockForm},
        {"ldirExact 1", Patched(BaseBytes, {{1, 1}}), StepForm},
        {"ldirExact 0 again", Patched(BaseBytes, {{1, 0}}), BlockForm},
        {"invalid byte", Patched(BaseBytes, {{1, 2}}), StepForm},
        {"ldirExact 0 before an impossible size", Patched(BaseBytes, {{1, 0}, {4, 0}}), StepForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadBack(c.file);
        EXPECT_EQ(RunBlockCopy(0xB0), c.expected) << "LDIR";
        EXPECT_EQ(RunBlockCopy(0xB8), c.expected) << "LDDR";
    }
    // The block form really copied: three bytes each way.
    ReadBack(Patched(BaseBytes, {{1, 0}}));
    Memory[0x9000] = 0x11;
    Memory[0x9001] = 0x22;
    Memory[0x9002] = 0x33;
    std::fill(Memory + 0xA000, Memory + 0xA003, uint8_t{0});
    RunBlockCopy(0xB0);
    EXPECT_EQ(Bytes(Memory + 0xA000, Memory + 0xA003), (Bytes{0x11, 0x22, 0x33}));
}

// ---- the ROM image ----

TEST_F(ConfigTest, RomImageFillsTheRomArea) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{16383},
                                   std::size_t{16384}, std::size_t{20000}}) {
        SCOPED_TRACE("rom.bin of " + std::to_string(size) + " bytes");
        Bytes image(size);
        for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
        // 0xFF never occurs at these offsets, so padding cannot pass for data.
        for (std::size_t i = 0; i < size; ++i)
            if (image[i] == 0xFF) image[i] = 0x00;
        WriteFile(folder_ / "rom.bin", image);
        std::fill(Memory, Memory + 0x4000, uint8_t{0x5A});
        Memory[0x4000] = 0x77;
        testhost::Reset();

        EXPECT_TRUE(LoadRom(folder_ / "rom.bin"));

        Bytes expected(0x4000, 0xFF);
        std::copy_n(image.begin(), std::min<std::size_t>(size, 0x4000), expected.begin());
        EXPECT_EQ(Bytes(Memory, Memory + 0x4000), expected);
        EXPECT_EQ(Memory[0x4000], 0x77) << "nothing past the ROM area";
        EXPECT_TRUE(testhost::Messages.empty());
    }
}

// Start-up shows the message (tests/ui/EmulatorDialogTest.cpp).
TEST_F(ConfigTest, MissingRomFailsAndLeavesTheRomArea) {
    std::fill(Memory, Memory + 0x4000, uint8_t{0x5A});
    EXPECT_FALSE(LoadRom(folder_ / "rom.bin"));
    EXPECT_FALSE(LoadRom(folder_)) << "a folder is no ROM image";

    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_TRUE(std::all_of(Memory, Memory + 0x4000, [](uint8_t b) { return b == 0x5A; }));
}

// ---- saving ----

// The check at start-up touches nothing: a run that ends without the close
// handler leaves the previous file as it was, or no file at all.
TEST_F(ConfigTest, AbnormalEndKeepsThePreviousFile) {
    WriteFile(config_, BaseBytes);
    ReadOptions(config_);
    ASSERT_TRUE(OpenConfigForWriting(config_));
    Options = BuiltIn;  // changed during the run, never saved

    EXPECT_EQ(ReadFile(config_, MostBytes), BaseBytes);
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"TEVRA.CFG"}));
    Options = OptionState{};
    ReadOptions(config_);
    EXPECT_EQ(Fields(Options), Fields(BaseOptions));

    fs::remove(config_);
    ASSERT_TRUE(OpenConfigForWriting(config_));
    EXPECT_TRUE(Listing(folder_).empty());
    Options = BaseOptions;
    EXPECT_EQ(WriteOptions(), std::nullopt);  // the close handler creates it
    EXPECT_EQ(ReadFile(config_, MostBytes), BaseBytes);
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"TEVRA.CFG"}));
}

// A check that failed at start-up saves nothing at the close, and returns
// the file's path for the close's message.
TEST_F(ConfigTest, FailedCheckSavesNothingAndSaysSo) {
    // The folder does not exist at start-up; it appears before the close.
    const fs::path later = folder_ / "later";
    EXPECT_FALSE(OpenConfigForWriting(later / "TEVRA.CFG"));
    fs::create_directory(later);
    Options = BaseOptions;
    ASSERT_TRUE(testhost::Messages.empty()) << "the check itself reports nothing";
    EXPECT_EQ(WriteOptions(), std::optional<fs::path>(later / "TEVRA.CFG"));
    EXPECT_TRUE(Listing(later).empty());

    // The temporary file's place is taken.
    WriteFile(config_, BaseBytes);
    fs::create_directory(temporary_);
    WriteFile(temporary_ / "keep", {1});
    EXPECT_FALSE(OpenConfigForWriting(config_));
    fs::remove_all(temporary_);
    Options = BuiltIn;
    EXPECT_EQ(WriteOptions(), std::optional<fs::path>(config_));
    EXPECT_EQ(ReadFile(config_, MostBytes), BaseBytes);
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"TEVRA.CFG", "later"}));
}

// Each way the save can fail at close leaves the previous file and no
// temporary file of ours, and returns the file's path.
TEST_F(ConfigTest, FailedSaveKeepsThePreviousFileAndSaysSo) {
    struct Case {
        const char* name;
        std::function<bool()> breakSave;  // after the check; false: cannot be set up here
        std::set<std::string> listing;
        bool configIntact;
    };
    const std::vector<Case> cases{
        {"temporary file cannot be created",
         [&] {
             fs::create_directory(temporary_);
             WriteFile(temporary_ / "keep", {1});
             return true;
         },
         {"TEVRA.CFG", "TEVRA.CFG.tmp"}, true},
        {"write error",
         [&] {
             if (!fs::exists("/dev/full")) return false;
             fs::create_symlink("/dev/full", temporary_);
             return true;
         },
         {"TEVRA.CFG"}, true},
        {"rename refused",
         [&] {
             fs::remove(config_);
             fs::create_directory(config_);
             WriteFile(config_ / "keep", {1});
             return true;
         },
         {"TEVRA.CFG"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : Listing(folder_)) fs::remove_all(folder_ / name);
        WriteFile(config_, BaseBytes);
        ASSERT_TRUE(OpenConfigForWriting(config_));
        if (!c.breakSave()) {
            std::cout << "[  SKIPPED ] " << c.name << ": cannot be arranged here\n";
            continue;
        }
        Options = BuiltIn;
        EXPECT_EQ(WriteOptions(), std::optional<fs::path>(config_));

        EXPECT_EQ(Listing(folder_), c.listing);
        if (c.configIntact) {
            EXPECT_EQ(ReadFile(config_, MostBytes), BaseBytes);
        } else {
            EXPECT_EQ(Listing(config_), (std::set<std::string>{"keep"}));
        }
    }
}

TEST_F(ConfigTest, ReadOnlyFolderKeepsThePreviousFile) {
    WriteFile(config_, BaseBytes);
    ASSERT_TRUE(OpenConfigForWriting(config_));
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (std::ofstream(folder_ / "probe")) GTEST_SKIP() << "this user writes into read-only folders";

    Options = BuiltIn;
    EXPECT_EQ(WriteOptions(), std::optional<fs::path>(config_));
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"TEVRA.CFG"}));
    EXPECT_EQ(ReadFile(config_, MostBytes), BaseBytes);
}

// One save per check, as the file of a run is written once at its close.
TEST_F(ConfigTest, SaveHappensOncePerCheck) {
    WriteFile(config_, Bytes(22, 0));
    ASSERT_TRUE(OpenConfigForWriting(config_));
    Options = BaseOptions;
    EXPECT_EQ(WriteOptions(), std::nullopt);
    ASSERT_EQ(ReadFile(config_, MostBytes), BaseBytes);

    Options = BuiltIn;
    EXPECT_EQ(WriteOptions(), std::nullopt) << "nothing failed";
    EXPECT_EQ(ReadFile(config_, MostBytes), BaseBytes);
}

// ---- where the files are ----

// rom.bin of the working folder first, then the one beside the program,
// then the package's ROM; TEVRA.CFG beside the rom.bin used, else in the
// working folder.
TEST_F(ConfigTest, FilesAreFoundInTheWorkingFolderBesideTheProgramOrInThePackage) {
    const fs::path working = folder_ / "working", program = folder_ / "program", package = folder_ / "opense.rom";
    fs::create_directories(working);
    fs::create_directories(program);
    const struct {
        const char* name;
        bool inWorking, inProgram, inPackage;
        fs::path rom, config;
        bool found;
    } cases[] = {
        {"all three", true, true, true, working / "rom.bin", working / "TEVRA.CFG", true},
        {"working folder only", true, false, false, working / "rom.bin", working / "TEVRA.CFG", true},
        {"program folder and package", false, true, true, program / "rom.bin", program / "TEVRA.CFG", true},
        {"package only", false, false, true, package, working / "TEVRA.CFG", true},
        {"none", false, false, false, working / "rom.bin", working / "TEVRA.CFG", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& rom : {working / "rom.bin", program / "rom.bin", package}) fs::remove(rom);
        if (c.inWorking) WriteFile(working / "rom.bin", Bytes(0x4000, 1));
        if (c.inProgram) WriteFile(program / "rom.bin", Bytes(0x4000, 2));
        if (c.inPackage) WriteFile(package, Bytes(0x4000, 3));
        const FilePlaces places = ChooseFilePlaces(working, program, package);
        EXPECT_EQ(places.rom, c.rom);
        EXPECT_EQ(places.config, c.config);
        EXPECT_EQ(places.romFound, c.found);
    }
    // A folder named rom.bin is no ROM; an unknown program folder is skipped.
    fs::remove(package);
    fs::create_directory(working / "rom.bin");
    WriteFile(program / "rom.bin", Bytes(0x4000, 2));
    EXPECT_EQ(ChooseFilePlaces(working, program, package).rom, program / "rom.bin");
    EXPECT_FALSE(ChooseFilePlaces(working, fs::path(), package).romFound);
}

// This process: the folder it runs in, and the folder of its program file.
TEST_F(ConfigTest, TheProgramFolderIsWhereTheRunningProgramIs) {
    const fs::path previous = fs::current_path();
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    const bool programHasRom = fs::exists(program / "rom.bin");
    fs::current_path(folder_);
    PackageRom = folder_ / "no package";
    const FilePlaces none = FindFilePlaces();
    WriteFile(folder_ / "rom.bin", Bytes(0x4000, 1));
    const FilePlaces working = FindFilePlaces();
    fs::current_path(previous);
    PackageRom = PackageRomPath;

    EXPECT_EQ(working.rom, folder_ / "rom.bin");
    EXPECT_EQ(working.config, folder_ / "TEVRA.CFG");
    if (programHasRom) {
        EXPECT_EQ(none.rom, program / "rom.bin");
    } else {
        EXPECT_FALSE(none.romFound);
        EXPECT_EQ(none.config, folder_ / "TEVRA.CFG");
    }
}

}  // namespace
}  // namespace tevra
