// The address space with its write-protected ROM, the contention hook, and
// the stored flag form as a program sees it through PUSH AF.
#include "tests/core/CpuFixture.h"

namespace tevra::test {
namespace {

using MemoryTest = CpuFixture;

// ---- ROM guard ----

struct WriteCase {
    const char* name;
    bool word;
    uint16_t address;
    uint16_t value;
    // What the four bytes around the ROM's end and the top of memory hold
    // afterwards; -1 means "still the ROM pattern".
    int at3FFF, at4000, atFFFF, at0000;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class RomGuard : public MemoryTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RomGuard, ProcessorWritesNeverReachTheRom) {
    const WriteCase& c = GetParam();
    Memory[0x4000] = 0x11;
    Memory[0xFFFF] = 0x22;
    if (c.word) WriteWord(c.address, c.value);
    else WriteByte(c.address, static_cast<uint8_t>(c.value));

    auto expect = [](uint16_t address, int want) {
        const unsigned expected = want < 0 ? RomPattern(address) : static_cast<unsigned>(want);
        EXPECT_HEX(expected, Memory[address]) << " at " << Hex(address);
    };
    expect(0x3FFF, c.at3FFF);
    expect(0x4000, c.at4000);
    expect(0xFFFF, c.atFFFF);
    expect(0x0000, c.at0000);
    expect(0x3FFE, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RomGuard,
    ::testing::Values(
        WriteCase{"ByteAtRomEnd", false, 0x3FFF, 0xAA, -1, 0x11, 0x22, -1},
        WriteCase{"ByteAtRamStart", false, 0x4000, 0xAA, -1, 0xAA, 0x22, -1},
        WriteCase{"ByteAtTop", false, 0xFFFF, 0xAA, -1, 0x11, 0xAA, -1},
        WriteCase{"ByteAtZero", false, 0x0000, 0xAA, -1, 0x11, 0x22, -1},
        // A word straddling the ROM's end keeps its high byte only.
        WriteCase{"WordAtRomEnd", true, 0x3FFF, 0xBEEF, -1, 0xBE, 0x22, -1},
        WriteCase{"WordInsideRom", true, 0x3FFE, 0xBEEF, -1, 0x11, 0x22, -1},
        // A word at the top keeps its low byte; the high byte would wrap into the ROM.
        WriteCase{"WordAtTop", true, 0xFFFF, 0xBEEF, -1, 0x11, 0xEF, -1},
        WriteCase{"WordAtRamStart", true, 0x4000, 0xBEEF, -1, 0xEF, 0x22, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoryTest, ReadWordWrapsFromTheTopIntoTheRom) {
    Memory[0xFFFF] = 0x34;
    EXPECT_HEX(RomPattern(0) << 8 | 0x34u, ReadWord(0xFFFF));
    Memory[0x4000] = 0x12;
    EXPECT_HEX(0x1200u | RomPattern(0x3FFF), ReadWord(0x3FFF));
}

TEST_F(MemoryTest, PushAtTheRomEdgeKeepsOnlyTheRamByte) {
    struct Case {
        uint8_t opcode;  // PUSH BC or PUSH AF; both push 0x12 as the high byte
        uint16_t sp;
        unsigned at4000;
    } cases[] = {
        {0xC5, 0x4000, 0x00},  // both bytes fall in the ROM
        {0xC5, 0x4001, 0x12},  // the high byte lands at 0x4000
        {0xF5, 0x4000, 0x00},
        {0xF5, 0x4001, 0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.opcode) + " SP " + Hex(c.sp));
        SetUp();
        Cpu.SP = c.sp;
        Cpu.BC = 0x1234;
        Cpu.A = 0x12;
        Code({c.opcode});
        EXPECT_EQ(11u, Step());
        EXPECT_HEX(c.sp - 2u, Cpu.SP);
        EXPECT_HEX(RomPattern(0x3FFE), Memory[0x3FFE]);
        EXPECT_HEX(RomPattern(0x3FFF), Memory[0x3FFF]);
        EXPECT_HEX(c.at4000, Memory[0x4000]);
    }
}

TEST_F(MemoryTest, PopFromTheRomReadsIt) {
    Cpu.SP = 0x3FFE;
    Code({0xD1});  // POP DE
    Step();
    EXPECT_HEX(RomPattern(0x3FFF) << 8 | RomPattern(0x3FFE), Cpu.DE);
    EXPECT_HEX(0x4000u, Cpu.SP);
}

// ---- contention ----

struct ContentionCase {
    const char* name;
    int scanLine;
    int lowRamContention;
    uint16_t codeAt;
    std::vector<uint8_t> code;
    void (*setup)();
    unsigned tstates;
    unsigned extra;
};

void PrintTo(const ContentionCase& c, std::ostream* os) { *os << c.name; }

class Contention : public MemoryTest, public ::testing::WithParamInterface<ContentionCase> {};

// The frame loop charges InstrTStates + ContentionExtra to its line clock.
TEST_P(Contention, ExtraTStatesOfOneInstruction) {
    const ContentionCase& c = GetParam();
    Options.lowRamContention = c.lowRamContention;
    ScanLine = c.scanLine;
    Load(c.codeAt, c.code);
    Cpu.PC = c.codeAt;
    if (c.setup) c.setup();
    EXPECT_EQ(c.tstates, Step());
    EXPECT_EQ(c.extra, Cpu.ContentionExtra);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Contention,
    ::testing::Values(
        // LD A,(nn) reads its target with ReadByte.
        ContentionCase{"Line100", 100, 1, CodeAt, {0x3A, 0x00, 0x40}, nullptr, 13, 3},
        ContentionCase{"FirstLine48", 48, 1, CodeAt, {0x3A, 0x00, 0x40}, nullptr, 13, 3},
        ContentionCase{"LastLine238", 238, 1, CodeAt, {0x3A, 0xFF, 0x7F}, nullptr, 13, 3},
        ContentionCase{"Line47", 47, 1, CodeAt, {0x3A, 0x00, 0x40}, nullptr, 13, 0},
        ContentionCase{"Line239", 239, 1, CodeAt, {0x3A, 0x00, 0x40}, nullptr, 13, 0},
        ContentionCase{"Address8000", 100, 1, CodeAt, {0x3A, 0x00, 0x80}, nullptr, 13, 0},
        ContentionCase{"Address3FFF", 100, 1, CodeAt, {0x3A, 0xFF, 0x3F}, nullptr, 13, 0},
        ContentionCase{"OptionOff", 100, 0, CodeAt, {0x3A, 0x00, 0x40}, nullptr, 13, 0},
        // The opcode fetch itself counts.
        ContentionCase{"OpcodeIn4000", 100, 1, 0x6000, {0x00}, nullptr, 4, 3},
        // Several contended accesses still cost 3: PUSH AF writes two bytes.
        ContentionCase{"PushAfTwoWrites", 100, 1, CodeAt, {0xF5}, [] { Cpu.SP = 0x5000; }, 11, 3},
        ContentionCase{"LdirBlockThreeWrites", 100, 1, CodeAt, {0xED, 0xB0},
                       [] {
                           InstallLdirHandlers(false);
                           Cpu.HL = 0x9000;
                           Cpu.DE = 0x5000;
                           Cpu.BC = 3;
                       },
                       58, 3},
        // Operands are read plainly: LD A,n in the ROM's last byte, n at 0x4000.
        ContentionCase{"PlainOperandFetch", 100, 1, 0x3FFF, {0x3E, 0x05}, nullptr, 7, 0},
        // ED LD rr,(nn) reads its address operand with ReadWord.
        ContentionCase{"EdAddressOperandWithReadWord", 100, 1, 0x3FFE, {0xED, 0x4B, 0x00, 0x90}, nullptr, 20, 3},
        // ReadWord contends its first address only.
        ContentionCase{"ReadWordAt7FFF", 100, 1, CodeAt, {0x2A, 0xFF, 0x7F}, nullptr, 16, 3},
        ContentionCase{"ReadWordAt3FFF", 100, 1, CodeAt, {0x2A, 0xFF, 0x3F}, nullptr, 16, 0},
        // WriteWord contends the second address, and only for a first address in RAM.
        ContentionCase{"WriteWordAt7FFF", 100, 1, CodeAt, {0x22, 0xFF, 0x7F}, nullptr, 16, 0},
        ContentionCase{"WriteWordAt7FFE", 100, 1, CodeAt, {0x22, 0xFE, 0x7F}, nullptr, 16, 3},
        ContentionCase{"WriteWordAt3FFF", 100, 1, CodeAt, {0x22, 0xFF, 0x3F}, nullptr, 16, 0},
        // EX (SP),HL reads plainly and writes with WriteWord.
        ContentionCase{"ExSpHlAt7FFF", 100, 1, CodeAt, {0xE3}, [] { Cpu.SP = 0x7FFF; }, 19, 0},
        ContentionCase{"ExSpHlAt5000", 100, 1, CodeAt, {0xE3}, [] { Cpu.SP = 0x5000; }, 19, 3},
        // EX (SP),IX stores IXH without the hook.
        ContentionCase{"ExSpIxAt3FFF", 100, 1, CodeAt, {0xDD, 0xE3}, [] { Cpu.SP = 0x3FFF; }, 23, 0},
        // CPI reads (HL) plainly, CPD with ReadByte.
        ContentionCase{"CpiPlainRead", 100, 1, CodeAt, {0xED, 0xA1}, [] { Cpu.HL = 0x5000; }, 16, 0},
        ContentionCase{"CpdReadByte", 100, 1, CodeAt, {0xED, 0xA9}, [] { Cpu.HL = 0x5000; }, 16, 3},
        // LDI contends the destination only, and not at all in the ROM.
        ContentionCase{"LdiSourceContended", 100, 1, CodeAt, {0xED, 0xA0},
                       [] {
                           Cpu.HL = 0x5000;
                           Cpu.DE = 0x9000;
                       },
                       16, 0},
        ContentionCase{"LdiDestinationContended", 100, 1, CodeAt, {0xED, 0xA0},
                       [] {
                           Cpu.HL = 0x9000;
                           Cpu.DE = 0x5000;
                       },
                       16, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the flag form as PUSH AF shows it ----

using FlagModel = CpuFixture;

// After ADD A,B with A = B = 0x40 the result 0x80 has odd parity but
// overflowed: P/V must come from the overflow bit.
TEST_F(FlagModel, PushAfShowsOverflowAfterArithmetic) {
    Cpu.A = 0x40;
    Cpu.BC = 0x4000;
    Code({0x80, 0xF5});  // ADD A,B; PUSH AF
    Run(2);
    EXPECT_HEX(0x80u, Memory[StackAt - 1]);
    EXPECT_FLAGS(f::S | f::PV, Memory[StackAt - 2]);
}

// AND keeps the overflow bit of the ADD before it, but P/V now reads the
// parity of its own result: 0x80 has odd parity, so P/V is 0.
TEST_F(FlagModel, PushAfShowsParityAfterLogic) {
    Cpu.A = 0x40;
    Cpu.BC = 0x4000;
    Code({0x80, 0xE6, 0x80, 0xF5});  // ADD A,B; AND 0x80; PUSH AF
    Run(3);
    EXPECT_FLAGS(f::S | f::H, Memory[StackAt - 2]);
}

// Every F byte loaded by POP AF comes back unchanged from PUSH AF, whichever
// source P/V was read from before.
TEST_F(FlagModel, PopAfThenPushAfReturnsEveryFByte) {
    for (unsigned selector = 0; selector < 2; ++selector) {
        for (unsigned fByte = 0; fByte < 256; ++fByte) {
            SetUp();
            Cpu.FlagWord = 0x0800;  // overflow set, parity clear: the two sources disagree
            Cpu.PvSelector = static_cast<uint8_t>(selector);
            Load(StackAt, {static_cast<uint8_t>(fByte), 0x5A});
            Code({0xF1, 0x31, 0x00, 0xE0, 0xF5});  // POP AF; LD SP,0xE000; PUSH AF
            Run(3);
            ASSERT_EQ(fByte, Memory[0xDFFE]) << "selector " << selector;
            ASSERT_EQ(0x5Au, Memory[0xDFFF]);
        }
    }
}

struct ExchangeCase {
    const char* name;
    uint8_t a;
    uint16_t bc;
    std::vector<uint8_t> code;  // leaves A and F in a state worth keeping
    uint8_t wantA, wantF;
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class ExchangeAfTwice : public FlagModel, public ::testing::WithParamInterface<ExchangeCase> {};

// EX AF,AF' twice gives back A and every bit of F, and the pair in between
// is the one loaded into AF' beforehand.
TEST_P(ExchangeAfTwice, RestoresAAndEveryFBit) {
    const ExchangeCase& c = GetParam();
    // Load AF' = 0x12D7 through POP AF; EX AF,AF'.
    Load(StackAt, {0xD7, 0x12});
    Code({0xF1, 0x08});
    Run(2);

    Cpu.A = c.a;
    Cpu.BC = c.bc;
    Code(c.code);
    RunTo(static_cast<uint16_t>(CodeAt + c.code.size()));
    ASSERT_HEX(c.wantA, Cpu.A);
    ASSERT_FLAGS(c.wantF, SeenF());

    Code({0x08});
    Step();
    EXPECT_HEX(0x12u, Cpu.A);
    EXPECT_FLAGS(0xD7u, SeenF());

    Code({0x08});
    Step();
    EXPECT_HEX(c.wantA, Cpu.A);
    EXPECT_FLAGS(c.wantF, SeenF());
}

INSTANTIATE_TEST_SUITE_P(
    States, ExchangeAfTwice,
    ::testing::Values(
        // Overflow set, parity clear, P/V read from the overflow.
        ExchangeCase{"AfterAdd", 0x40, 0x4000, {0x80}, 0x80, f::S | f::PV},
        // Overflow still set from the ADD, P/V read from the parity (0).
        ExchangeCase{"AfterAnd", 0x40, 0x4000, {0x80, 0xE6, 0x80}, 0x80, f::S | f::H},
        // N set, X and Y from the operand of CP.
        ExchangeCase{"AfterCp", 0x10, 0, {0xFE, 0x28}, 0x10, f::S | f::Y | f::H | f::X | f::N | f::C},
        // SLL after SUB: N still set, X and Y from the SUB result.
        ExchangeCase{"AfterSll", 0x80, 0x8100, {0xD6, 0x01, 0xCB, 0x30}, 0x7F, f::Y | f::X | f::N | f::C}),
    [](const auto& info) { return std::string(info.param.name); });

// LD R,A then LD A,R: bit 7 comes from what LD R,A wrote, the low seven bits
// have counted the two fetches of LD R,A, and bit 7 of the counter itself
// never shows.
TEST_F(FlagModel, LdAROfLdRA) {
    struct Case {
        uint8_t written, read;
    } cases[] = {{0x80, 0x82}, {0x7F, 0x01}, {0xFE, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.written));
        SetUp();
        Cpu.RCounter = 0x33;
        Cpu.A = c.written;
        Code({0xED, 0x4F, 0xED, 0x5F});  // LD R,A; LD A,R
        Run(2);
        EXPECT_HEX(c.read, Cpu.A);
    }
}

}  // namespace
}  // namespace tevra::test
