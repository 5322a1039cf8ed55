// A running program saved as .sna, converted to .z80 by another program
// (snapconv from fuse-emulator-utils) and by this suite's own writer, loads
// back to the same machine from every file and goes on running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/SafeFile.h"
#include "files/SnaSnapshot.h"
#include "files/Z80Snapshot.h"
#include "host/test/TestHost.h"
#include "tests/support/MachineSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Z80Files.h"

namespace tevra {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ReadFile;

// Adds one to every display byte, over and over, with the ROM's interrupt
// running: the picture never stays the same for a frame.
//   8000 LD HL,4000h / 8003 INC (HL) / INC HL / LD A,H / CP 58h /
//   JR NZ,8003h / JR 8000h
const Bytes Program = {0x21, 0x00, 0x40, 0x34, 0x23, 0x7C, 0xFE, 0x58, 0x20, 0xF9, 0x18, 0xF4};

struct MachineState {
    uint8_t A, F, AltA, AltF, I, R7, IM, border;
    uint16_t BC, DE, HL, AltBC, AltDE, AltHL, IX, IY, SP, PC, IFF;
    Bytes ram;
    bool operator==(const MachineState&) const = default;
};

MachineState Now() {
    return {Cpu.A,      PackF(),       Cpu.AltA,  static_cast<uint8_t>(Cpu.AltFlagWord),
            Cpu.I,      static_cast<uint8_t>(Cpu.RCounter & 0x7F), static_cast<uint8_t>(Cpu.IM), BorderColour,
            Cpu.BC,     Cpu.DE,        Cpu.HL,    Cpu.AltBC,
            Cpu.AltDE,  Cpu.AltHL,     Cpu.IX,    Cpu.IY,
            Cpu.SP,     Cpu.PC,        Cpu.IFF,   Bytes(Memory + 0x4000, Memory + 0x10000)};
}

std::string Describe(const MachineState& s) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "A %02X F %02X A' %02X F' %02X I %02X R %02X IM %d border %d BC %04X DE %04X HL %04X "
                  "BC' %04X DE' %04X HL' %04X IX %04X IY %04X SP %04X PC %04X IFF %d",
                  s.A, s.F, s.AltA, s.AltF, s.I, s.R7, s.IM, s.border, s.BC, s.DE, s.HL, s.AltBC, s.AltDE,
                  s.AltHL, s.IX, s.IY, s.SP, s.PC, s.IFF);
    return text;
}

// The machine's header in the main .z80 layout (first-version PC at 6-7).
Bytes Z80Header(const MachineState& s) {
    const auto lo = [](uint16_t w) { return static_cast<uint8_t>(w); };
    const auto hi = [](uint16_t w) { return static_cast<uint8_t>(w >> 8); };
    return {s.A,        s.F,        lo(s.BC),   hi(s.BC),   lo(s.HL),  hi(s.HL),  lo(s.PC),  hi(s.PC),
            lo(s.SP),   hi(s.SP),   s.I,        s.R7,       static_cast<uint8_t>(s.border << 1),
            lo(s.DE),   hi(s.DE),   lo(s.AltBC), hi(s.AltBC), lo(s.AltDE), hi(s.AltDE), lo(s.AltHL),
            hi(s.AltHL), s.AltA,    s.AltF,     lo(s.IY),   hi(s.IY),  lo(s.IX),  hi(s.IX),
            static_cast<uint8_t>(s.IFF), static_cast<uint8_t>(s.IFF), s.IM};
}

bool Converted(const fs::path& from, const fs::path& to, const char* option) {
    const std::string command = std::string("snapconv ") + option + " '" + from.string() + "' '" + to.string() +
                                "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::exists(to);
}

// Frames in which the display changed from one frame to the next.
int ChangingFrames(int frames) {
    Bytes last(Memory + 0x4000, Memory + 0x5B00);
    int changed = 0;
    testsupport::RunFrames([&](int frame) {
        const Bytes now(Memory + 0x4000, Memory + 0x5B00);
        if (now != last) ++changed;
        last = now;
        return frame + 1 < frames;
    });
    return changed;
}

TEST(SnapshotProgramTest, ConvertedFilesLoadToTheSameMachineAndRunOn) {
    const auto rom = testsupport::GenuineRom();
    if (!rom) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
    testsupport::PowerOn(&*rom);
    testsupport::RunFor(150);  // the ROM's start-up, to its copyright line
    std::copy(Program.begin(), Program.end(), Memory + 0x8000);
    Cpu.PC = 0x8000;
    BorderColour = 3;
    testsupport::RunFor(37);

    const testsupport::TempFolder folder("tevra-program");
    ASSERT_TRUE(WriteFileWhole(folder / "running.sna", EncodeSna()));
    ASSERT_TRUE(testhost::Messages.empty());

    // The .sna itself: the machine as it was, the pushed PC below SP included.
    const MachineState saved = Now();
    ASSERT_GE(saved.PC, 0x8000) << "saved in the middle of the program";
    Cpu = Z80State{};
    const auto sna = ReadFileWhole(folder / "running.sna", SnaBytes);
    ASSERT_TRUE(sna);
    LoadSna(*sna);
    const MachineState loaded = Now();
    EXPECT_EQ(loaded, saved) << Describe(loaded) << "\n" << Describe(saved);

    struct File {
        std::string name;
        Bytes bytes;
    };
    std::vector<File> files;
    const MachineState& s = loaded;
    const Bytes header = Z80Header(s);
    files.push_back({"version 1 (own writer)", testsupport::Z80Version1(header, s.ram)});
    const auto page = [&](uint8_t number, uint16_t at) {
        return testsupport::Z80Page{number, Bytes(s.ram.begin() + (at - 0x4000), s.ram.begin() + (at - 0x4000) + 0x4000)};
    };
    files.push_back({"version 2 (own writer)",
                     testsupport::Z80Later(header, 23, s.PC, 0, {page(4, 0x8000), page(8, 0x4000), page(5, 0xC000)})});

    if (std::system("command -v snapconv >/dev/null 2>&1") != 0) {
        std::cout << "[  SKIPPED ] snapconv conversions: fuse-emulator-utils is not installed\n";
    } else {
        for (const auto& [option, name] : {std::pair{"", "snapconv.z80"}, std::pair{"-n", "stored.z80"},
                                           std::pair{"-c", "compressed.z80"}}) {
            ASSERT_TRUE(Converted(folder / "running.sna", folder / name, option)) << name;
            Bytes bytes = ReadFile(folder / name);
            ASSERT_GT(bytes.size(), 34u);
            files.push_back({std::string("snapconv ") + option + " (extended header " +
                                 std::to_string(bytes[30] | bytes[31] << 8) + ")",
                             bytes});
        }
    }

    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        Cpu = Z80State{};
        std::fill(Memory + 0x4000, Memory + 0x10000, uint8_t{0});
        BorderColour = 0;
        ASSERT_EQ(LoadZ80(f.bytes), Z80Load::Loaded);
        const MachineState z80 = Now();
        EXPECT_EQ(z80, loaded) << Describe(z80) << "\n" << Describe(loaded);
        // And the program goes on: the picture changes frame after frame.
        EXPECT_GE(ChangingFrames(20), 15);
        EXPECT_GE(Cpu.PC, 0x8000);
        EXPECT_LT(Cpu.PC, 0x8000 + Program.size());
    }
}

}  // namespace
}  // namespace tevra
