// Malformed snapshots and screen images opened through their commands, as a
// user meets them: text files named .z80, random bytes, downloads cut short,
// a snapshot of another machine, and the refused files the fuzzers keep.
// Each is refused with the message of its kind and leaves the machine as it
// was: all of memory, the registers, the border, the title and the poke,
// and the emulation paused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "files/SnaSnapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Z80Files.h"
#include "tests/ui/UiSupport.h"

namespace tevra {
namespace {

using namespace uitest;
using testsupport::Z80Later;
using testsupport::Z80Page;
using testsupport::Z80Version1;

constexpr const char* BadFormat = "Errore: formato non corretto";
constexpr const char* OtherMachine = "Errore: hardware non supportato";
constexpr const char* BadImage = "Errore: formato file non valido";

// What a refused file must leave as it was.
struct MachineView {
    Bytes memory;
    RegisterSet registers;
    uint8_t border;
    std::string title;
    PokeState poke;
};

MachineView Now() { return {Bytes(Memory, Memory + 0x10000), Registers(), BorderColour, testhost::Title, PendingPoke}; }

void ExpectUnchanged(const MachineView& before) {
    const MachineView after = Now();
    if (after.memory != before.memory) {
        size_t at = 0;
        while (after.memory[at] == before.memory[at]) ++at;
        ADD_FAILURE() << "memory changed, first at address " << at;
    }
    EXPECT_EQ(after.registers, before.registers);
    EXPECT_EQ(after.border, before.border);
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.poke.address, before.poke.address);
    EXPECT_EQ(after.poke.value, before.poke.value);
}

Bytes Text(size_t size) {
    const std::string line = "Istruzioni: caricate il gioco con LOAD \"\" e premete ENTER.\r\n";
    Bytes text;
    while (text.size() < size) text.insert(text.end(), line.begin(), line.end());
    text.resize(size);
    return text;
}

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// A main header with PC 0x8000 (for the first version), SP 0xFF00 and the
// border 2.
Bytes Header() {
    Bytes header(30, 0x11);
    header[6] = 0x00;
    header[7] = 0x80;
    header[8] = 0x00;
    header[9] = 0xFF;
    header[12] = 2 << 1;
    header[29] = 1;
    return header;
}

Bytes Page(int seed) {
    Bytes page(0x4000);
    for (size_t k = 0; k < page.size(); ++k) page[k] = k / 300 % 3 == 0 ? 0 : static_cast<uint8_t>(k * seed + k / 251);
    return page;
}

std::vector<Z80Page> Pages() { return {{8, Page(3)}, {4, Page(5)}, {5, Page(7)}}; }

Bytes Ram() {
    Bytes ram;
    for (const Z80Page& p : Pages()) ram.insert(ram.end(), p.data.begin(), p.data.end());
    return ram;
}

// A version-2 file whose first block says it holds more bytes than the file has.
Bytes BlockPastTheEnd() {
    Bytes file = Z80Later(Header(), 23, 0x8000, 0, Pages());
    file[55] = 0xF0;
    file[56] = 0xFF;
    return file;
}

// A version-2 file whose extended-header length reaches past the end.
Bytes ExtendedHeaderPastTheEnd() {
    Bytes file = Z80Later(Header(), 23, 0x8000, 0, {});
    file[30] = 0x00;
    file[31] = 0x40;
    return file;
}

Bytes Corpus(const char* kind, const char* name) { return ReadFile(fs::path(TEVRA_FUZZ_CORPUS) / kind / name); }

class MalformedFilesTest : public UiTest {
protected:
    // A machine in the middle of a program, every part of it showing a change.
    void SetUp() override {
        UiTest::SetUp();
        for (int a = 0x4000; a < 0x10000; ++a) Memory[a] = static_cast<uint8_t>(a * 7 + a / 253);
        Cpu.A = 0x42;
        UnpackF(0xD7);
        Cpu.BC = 0x1234;
        Cpu.DE = 0x5678;
        Cpu.HL = 0x9ABC;
        Cpu.IX = 0x1357;
        Cpu.IY = 0x2468;
        Cpu.SP = 0xFE00;
        Cpu.PC = 0x8000;
        Cpu.AltA = 0x77;
        Cpu.AltFlagWord = 0x082D;
        Cpu.AltBC = 0x1111;
        Cpu.AltDE = 0x2222;
        Cpu.AltHL = 0x3333;
        Cpu.I = 0x3F;
        Cpu.RCounter = 0x25;
        Cpu.RBit7 = 0x80;
        Cpu.IFF = 1;
        Cpu.IM = 2;
        Cpu.Halted = 1;
        BorderColour = 5;
        PendingPoke = {0x9000, 0x12};
        host::SetWindowTitle("Tevra - [gioco.sna]");
    }
};

// Opened with "Apri snapshot..." or "Apri immagine..." while paused.
TEST_F(MalformedFilesTest, RefusedFilesSayWhyAndChangeNothing) {
    const Bytes snapshot = EncodeSna();
    const struct {
        const char* name;
        Bytes bytes;
        int command;
        const char* message;
    } rows[] = {
        {"text.z80", Text(700), menu::OpenSnapshot, BadFormat},
        {"long-text.z80", Text(40000), menu::OpenSnapshot, BadFormat},
        {"random.z80", testsupport::RandomBytes(5000, 20), menu::OpenSnapshot, BadFormat},
        {"empty.z80", {}, menu::OpenSnapshot, BadFormat},
        {"cut-v1.z80", Cut(Z80Version1(Header(), Ram()), 4000), menu::OpenSnapshot, BadFormat},
        {"cut-v2-header.z80", Cut(Z80Later(Header(), 23, 0x8000, 0, Pages()), 40), menu::OpenSnapshot, BadFormat},
        {"cut-v2-page.z80", Cut(Z80Later(Header(), 23, 0x8000, 0, Pages()), 9000), menu::OpenSnapshot, BadFormat},
        {"block-past-end.z80", BlockPastTheEnd(), menu::OpenSnapshot, BadFormat},
        {"header-past-end.z80", ExtendedHeaderPastTheEnd(), menu::OpenSnapshot, BadFormat},
        {"mgt-v3.z80", Z80Later(Header(), 54, 0x8000, 3, Pages()), menu::OpenSnapshot, OtherMachine},
        {"empty.sna", {}, menu::OpenSnapshot, BadFormat},
        {"777.sna", testsupport::RandomBytes(777, 7), menu::OpenSnapshot, BadFormat},
        {"random.sna", testsupport::RandomBytes(30000, 30), menu::OpenSnapshot, BadFormat},
        {"one-short.sna", Cut(snapshot, snapshot.size() - 1), menu::OpenSnapshot, BadFormat},
        {"corpus-short.sna", Corpus("sna", "short.sna"), menu::OpenSnapshot, BadFormat},
        {"corpus-cut-short.z80", Corpus("z80", "cut-short.z80"), menu::OpenSnapshot, BadFormat},
        {"corpus-unsupported-hardware.z80", Corpus("z80", "unsupported-hardware.z80"), menu::OpenSnapshot,
         OtherMachine},
        {"empty.scr", {}, menu::OpenScreenImage, BadImage},
        {"one.scr", {0x55}, menu::OpenScreenImage, BadImage},
        {"short.scr", testsupport::RandomBytes(6900, 69), menu::OpenScreenImage, BadImage},
        {"one-short.scr", testsupport::RandomBytes(6911, 6911), menu::OpenScreenImage, BadImage},
        {"corpus-short.scr", Corpus("scr", "short.scr"), menu::OpenScreenImage, BadImage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = folder_ / row.name;
        WriteFile(file, row.bytes);
        testhost::Messages.clear();
        testhost::FileAnswers = {file.string()};
        const MachineView before = Now();

        DispatchCommand(row.command);

        ASSERT_EQ(testhost::Messages.size(), 1u);
        EXPECT_EQ(testhost::Messages[0].text, row.message);
        EXPECT_EQ(testhost::Messages[0].caption, std::nullopt);
        ExpectUnchanged(before);
        EXPECT_FALSE(TakeResumeRequest()) << "the emulation stays paused";
    }
}

// F3 in the running emulation with a refused file: the machine is as F3
// found it, and the emulation stays paused, as after any open that fails.
TEST_F(MalformedFilesTest, F3WithARefusedFileLeavesTheRunningMachine) {
    Memory[0x8000] = 0x18;  // JR 0x8000
    Memory[0x8001] = 0xFE;
    Memory[0x9000] = PendingPoke.value;
    Cpu.Halted = 0;
    Cpu.IFF = 0;
    static void (*open)() = nullptr;
    static std::optional<MachineView> atF3;
    InstallSnapshotKeys();
    open = FunctionKeyCommands.openSnapshot;
    atF3.reset();
    FunctionKeyCommands.openSnapshot = [] {
        atF3 = Now();
        open();
    };
    WriteFile(folder_ / "leggimi.z80", Text(2000));
    testhost::FileAnswers = {(folder_ / "leggimi.z80").string()};
    int frames = 0;
    testhost::OnFrame = [&] {
        if (++frames == 2) testhost::PressKey(host::vk::F3);
    };
    RunEmulation();
    testhost::OnFrame = nullptr;
    testhost::ReleaseKey(host::vk::F3);
    InstallSnapshotKeys();

    EXPECT_EQ(frames, 2) << "paused after the refusal";
    ASSERT_TRUE(atF3.has_value()) << "F3 did not open a file";
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, BadFormat);
    ExpectUnchanged(*atF3);
}

}  // namespace
}  // namespace tevra
