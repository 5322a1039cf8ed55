// .sna snapshots byte by byte: the header both ways, the flag bytes, the
// interrupt byte, R, the pushed program counter, short and long files and
// the round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/SnaSnapshot.h"
#include "host/test/TestHost.h"
#include "machine/MachineState.h"
#include "tests/support/RegisterSet.h"
#include "tests/support/TestFiles.h"

namespace tevra {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ReadFile;
using testsupport::Registers;
using testsupport::RegisterSet;
using testsupport::WriteFile;

class SnaTest : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::Reset();
        PowerOnWithBuiltInSettings();  // the processor reset, the border black
        for (int a = 0; a < 0x10000; ++a) Memory[a] = static_cast<uint8_t>(a * 7 + a / 251);
    }

    // Every register a different value.
    static void DistinctMachine() {
        Cpu.I = 0x3F;
        Cpu.AltHL = 0x1122;
        Cpu.AltDE = 0x3344;
        Cpu.AltBC = 0x5566;
        Cpu.AltFlagWord = 0x082D;  // canonical: F' 0x2D, bit 11 = bit 2
        Cpu.AltA = 0x77;
        Cpu.HL = 0x8899;
        Cpu.DE = 0xAABB;
        Cpu.BC = 0xCCDD;
        Cpu.IY = 0xEEF0;
        Cpu.IX = 0x1357;
        Cpu.IFF = 1;
        Cpu.RCounter = 0xD5;  // bit 7 of the counter is not part of R
        Cpu.RBit7 = 0x80;
        UnpackF(0xA9);
        Cpu.A = 0x42;
        Cpu.SP = 0x9000;
        Cpu.PC = 0x6789;
        Cpu.IM = 2;
        BorderColour = 5;
    }
};

TEST_F(SnaTest, SaveWritesTheHeaderAndPushesPc) {
    DistinctMachine();
    const Bytes file = EncodeSna();
    ASSERT_EQ(file.size(), 49179u);
    const struct {
        size_t offset;
        uint8_t value;
    } header[] = {
        {0, 0x3F},  {1, 0x22},  {2, 0x11},  {3, 0x44},  {4, 0x33},  {5, 0x66},  {6, 0x55},
        {7, 0x2D},  {8, 0x77},  {9, 0x99},  {10, 0x88}, {11, 0xBB}, {12, 0xAA}, {13, 0xDD},
        {14, 0xCC}, {15, 0xF0}, {16, 0xEE}, {17, 0x57}, {18, 0x13}, {19, 0x04},
        {20, 0xD5},  // (0xD5 & 0x7F) | 0x80, as LD A,R reads it
        {21, 0xA9}, {22, 0x42}, {23, 0xFE}, {24, 0x8F},  // SP - 2
        {25, 0x02}, {26, 0x05},
    };
    for (const auto& h : header) EXPECT_EQ(file[h.offset], h.value) << "offset " << h.offset;
    // The pushed PC is in RAM at SP - 2, in memory and in the file.
    EXPECT_EQ(Memory[0x8FFE], 0x89);
    EXPECT_EQ(Memory[0x8FFF], 0x67);
    EXPECT_TRUE(std::equal(file.begin() + 27, file.end(), Memory + 0x4000));
    EXPECT_EQ(Cpu.PC, 0x6789);
    EXPECT_EQ(Cpu.SP, 0x9000);
}

TEST_F(SnaTest, LoadStoresEveryHeaderFieldAndPopsPc) {
    Bytes file(49179, 0);
    const uint8_t header[27] = {0x3F, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xD7, 0x77, 0x99, 0x88, 0xBB, 0xAA, 0xDD,
                                0xCC, 0xF0, 0xEE, 0x57, 0x13, 0x04, 0x9A, 0x28, 0x42, 0x00, 0x90, 0x01, 0x06};
    std::copy(std::begin(header), std::end(header), file.begin());
    file[27 + 0x5000] = 0x34;  // PC at 0x9000
    file[27 + 0x5001] = 0x12;
    Cpu.Halted = 1;
    LoadSna(file);

    const RegisterSet want{.A = 0x42, .F = 0x28, .BC = 0xCCDD, .DE = 0xAABB, .HL = 0x8899, .IX = 0x1357,
                           .IY = 0xEEF0, .SP = 0x9002, .PC = 0x1234, .AltA = 0x77,
                           .AltFlagWord = 0x08D7,  // canonical: bit 11 = bit 2
                           .AltBC = 0x5566, .AltDE = 0x3344, .AltHL = 0x1122, .I = 0x3F, .R = 0x9A, .RBit7 = 0x80,
                           .IFF = 1, .IM = 1,
                           .Halted = 0};  // the program goes on at the popped PC
    EXPECT_EQ(Registers(), want);
    EXPECT_EQ(BorderColour, 6);
}

// F and F' go both ways bit for bit, bits 3 and 5 and P/V included, whatever
// the selector held before.
TEST_F(SnaTest, FlagBytesRoundTripBitForBit) {
    for (const uint8_t f : {0x00, 0xFF, 0x28, 0xD7, 0x04, 0x02, 0x80, 0x55, 0xAA}) {
        for (const uint8_t selector : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "F " << int(f) << " selector " << int(selector));
            Bytes file(49179, 0);
            file[21] = f;
            file[7] = static_cast<uint8_t>(~f);
            Cpu.PvSelector = selector;
            LoadSna(file);
            EXPECT_EQ(PackF(), f);
            ExchangeAf();  // F' as the program sees it
            EXPECT_EQ(PackF(), static_cast<uint8_t>(~f));
            ExchangeAf();
            const Bytes saved = EncodeSna();
            EXPECT_EQ(saved[21], f);
            EXPECT_EQ(saved[7], static_cast<uint8_t>(~f));
        }
    }
}

TEST_F(SnaTest, InterruptByteAndR) {
    const struct {
        uint8_t byte;
        uint16_t iff;
    } loads[] = {{0x04, 1}, {0xFF, 1}, {0x00, 0}, {0xFB, 0}};
    for (const auto& c : loads) {
        Bytes file(49179, 0);
        file[19] = c.byte;
        LoadSna(file);
        EXPECT_EQ(Cpu.IFF, c.iff) << int(c.byte);
    }
    // A .z80 file may leave any byte in the flip-flop; every non-zero one
    // accepts the interrupt and is saved as enabled.
    const struct {
        uint16_t iff;
        uint8_t byte;
    } saves[] = {{1, 0x04}, {0, 0x00}, {2, 0x04}};
    for (const auto& c : saves) {
        Cpu.IFF = c.iff;
        EXPECT_EQ(EncodeSna()[19], c.byte) << c.iff;
    }
    // R: byte 20 is what LD A,R would read, bit 7 from RBit7 only.
    const struct {
        uint8_t counter, bit7, byte;
    } rs[] = {{0x00, 0x00, 0x00}, {0xFF, 0x00, 0x7F}, {0x7F, 0x80, 0xFF}, {0x80, 0x80, 0x80}, {0x25, 0x80, 0xA5}};
    for (const auto& r : rs) {
        Cpu.RCounter = r.counter;
        Cpu.RBit7 = r.bit7;
        const Bytes saved = EncodeSna();
        EXPECT_EQ(saved[20], r.byte);
        Cpu.RCounter = 0x33;
        Cpu.RBit7 = static_cast<uint8_t>(r.bit7 ^ 0x80);
        LoadSna(saved);
        EXPECT_EQ(ReadR(), r.byte);
    }
}

TEST_F(SnaTest, StackAtTheEndOfMemory) {
    // Loading: SP 0xFFFF pops its high byte from the ROM's first byte.
    Bytes file(49179, 0);
    file[23] = 0xFF;
    file[24] = 0xFF;
    file[27 + 0xBFFF] = 0x5C;
    Memory[0x0000] = 0xF3;
    LoadSna(file);
    EXPECT_EQ(Cpu.PC, 0xF35C);
    EXPECT_EQ(Cpu.SP, 0x0001);

    // Saving with SP 0x0001: the push leaves SP 0xFFFF and stores only the low
    // byte; the ROM keeps its byte and the machine its PC.
    Cpu.SP = 0x0001;
    Cpu.PC = 0xABCD;
    const Bytes saved = EncodeSna();
    EXPECT_EQ(saved[23], 0xFF);
    EXPECT_EQ(saved[24], 0xFF);
    EXPECT_EQ(saved.back(), 0xCD);
    EXPECT_EQ(Memory[0x0000], 0xF3);
    EXPECT_EQ(Cpu.PC, 0xABCD);
    EXPECT_EQ(Cpu.SP, 0x0001);
}

// Where the push cannot store PC whole (SP just above the ROM, or 0x0001),
// popping it back would put ROM bytes into the running machine's PC; the
// save puts PC and SP back as they were instead.
TEST_F(SnaTest, SaveLeavesPcAndSpWhenThePushMeetsTheRom) {
    for (const uint16_t sp : {0x4000, 0x4001, 0x0001, 0x0000, 0x8000}) {
        SCOPED_TRACE(sp);
        const Bytes rom(Memory, Memory + 0x4000);
        Cpu.SP = sp;
        Cpu.PC = 0x7E57;
        const Bytes saved = EncodeSna();
        EXPECT_EQ(Cpu.PC, 0x7E57);
        EXPECT_EQ(Cpu.SP, sp);
        EXPECT_EQ(Bytes(Memory, Memory + 0x4000), rom);
        EXPECT_EQ(saved[23] | saved[24] << 8, static_cast<uint16_t>(sp - 2));
    }
}

// A file shorter than 49,179 bytes is refused and changes nothing; bytes
// after the RAM image are ignored.
TEST_F(SnaTest, ShortFilesAreRefusedAndLongOnesAreCut) {
    const struct {
        size_t size;
        bool loads;
    } sizes[] = {{0, false},     {20, false},    {27, false},   {777, false},
                 {30000, false}, {49178, false}, {49179, true}, {49180, true}, {60000, true}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.size);
        Bytes file(c.size);
        for (size_t k = 0; k < c.size; ++k) file[k] = static_cast<uint8_t>(k % 253);
        Cpu.Halted = 1;
        BorderColour = 3;
        const RegisterSet registers = Registers();
        const Bytes memory(Memory, Memory + 0x10000);
        EXPECT_EQ(LoadSna(file), c.loads);
        if (!c.loads) {
            EXPECT_EQ(Registers(), registers);
            EXPECT_EQ(BorderColour, 3);
            EXPECT_TRUE(Bytes(Memory, Memory + 0x10000) == memory) << "memory changed";
            continue;
        }
        EXPECT_TRUE(std::equal(file.begin() + 27, file.begin() + 49179, Memory + 0x4000));
        EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 0x4000, Memory)) << "the ROM changed";
        EXPECT_EQ(Cpu.A, 22);
        EXPECT_EQ(BorderColour, 26 & 7);
    }
}

TEST_F(SnaTest, BorderBytesAboveSevenKeepTheirThreeBits) {
    for (const int byte : {0, 7, 8, 0x0D, 0xFF}) {
        Bytes file(49179, 0);
        file[26] = static_cast<uint8_t>(byte);
        LoadSna(file);
        EXPECT_EQ(BorderColour, byte & 7);
    }
}

TEST_F(SnaTest, SaveAndLoadRestoreTheMachine) {
    DistinctMachine();
    Cpu.PvSelector = 0;
    Cpu.FlagWord = 0x0840;  // overflow set in bit 11, parity clear: P/V 1
    const Bytes saved = EncodeSna();
    const RegisterSet before = Registers();
    const Bytes ram(Memory + 0x4000, Memory + 0x10000);

    Cpu = Z80State{};
    std::fill(Memory + 0x4000, Memory + 0x10000, uint8_t{0});
    BorderColour = 0;
    LoadSna(saved);

    EXPECT_EQ(Registers(), before);
    EXPECT_EQ(BorderColour, 5);
    // All of RAM, the two bytes below SP holding PC since the save.
    EXPECT_EQ(Bytes(Memory + 0x4000, Memory + 0x10000), ram);
}

}  // namespace
}  // namespace tevra
