// The flag rules of the arithmetic, logic, rotate, shift and bit operations,
// checked through short programs and the F byte PUSH AF shows. Where this
// machine's rules part from the Zilog documentation (16-bit half-carry at
// bit 3, DAA, SLL, CCF, RLD/RRD), the rows pin this machine's rule.
#include "tests/core/CpuFixture.h"

namespace tevra::test {
namespace {

using namespace f;

using Arithmetic = CpuFixture;

struct FlagCase {
    const char* name;
    uint8_t a, fIn;  // A and F before, as POP AF would load them
    uint16_t bc;
    std::vector<uint8_t> code;
    uint8_t wantA, wantF;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class EightBit : public Arithmetic, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(EightBit, ResultAndFlags) {
    const FlagCase& c = GetParam();
    SetAF(c.a, c.fIn);
    Cpu.BC = c.bc;
    Code(c.code);
    RunTo(static_cast<uint16_t>(CodeAt + c.code.size()));
    EXPECT_HEX(c.wantA, Cpu.A);
    EXPECT_FLAGS(c.wantF, SeenF());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EightBit,
    ::testing::Values(
        // ADD, ADC, SUB, SBC, CP
        FlagCase{"Add7FPlus01", 0x7F, 0, 0, {0xC6, 0x01}, 0x80, S | H | PV},
        FlagCase{"AddFFPlus01", 0xFF, 0, 0, {0xC6, 0x01}, 0x00, Z | H | C},
        FlagCase{"AdcCarryIntoHalf", 0x0E, C, 0, {0xCE, 0x01}, 0x10, H},
        FlagCase{"AdcCarryIntoOverflow", 0x7F, C, 0, {0xCE, 0x00}, 0x80, S | H | PV},
        FlagCase{"Sub00Minus01", 0x00, 0, 0, {0xD6, 0x01}, 0xFF, S | Y | H | X | N | C},
        FlagCase{"Sub80Minus01Overflow", 0x80, 0, 0, {0xD6, 0x01}, 0x7F, Y | H | X | PV | N},
        FlagCase{"SbcBorrowIn", 0x10, C, 0, {0xDE, 0x0F}, 0x00, Z | H | N},
        FlagCase{"CpXyFromOperand", 0x10, 0, 0, {0xFE, 0x28}, 0x10, S | Y | H | X | N | C},
        FlagCase{"CpEqual", 0x42, 0, 0, {0xFE, 0x42}, 0x42, Z | N},
        // AND, XOR, OR: P/V is parity
        FlagCase{"AndSetsHalf", 0xF3, 0, 0, {0xE6, 0x0F}, 0x03, H | PV},
        FlagCase{"XorSelf", 0x5A, C, 0, {0xAF}, 0x00, Z | PV},
        FlagCase{"OrEvenParity", 0x01, 0, 0, {0xF6, 0x80}, 0x81, S | PV},
        // INC, DEC keep C
        FlagCase{"IncFFKeepsCarry", 0xFF, C, 0, {0x3C}, 0x00, Z | H | C},
        FlagCase{"Inc7F", 0x7F, 0, 0, {0x3C}, 0x80, S | H | PV},
        FlagCase{"Dec80KeepsCarry", 0x80, C, 0, {0x3D}, 0x7F, Y | H | X | PV | N | C},
        FlagCase{"Dec01", 0x01, 0, 0, {0x3D}, 0x00, Z | N},
        // RLCA, RRCA, RLA, RRA keep S, Z and P/V
        FlagCase{"RlcaKeepsSzPv", 0x81, 0xFF, 0, {0x07}, 0x03, S | Z | PV | C},
        FlagCase{"RraZeroResultLeavesZ", 0x01, 0, 0, {0x1F}, 0x00, C},
        FlagCase{"RlaXyFromA", 0x94, C, 0, {0x17}, 0x29, Y | X | C},
        // ADD sets overflow and reads P/V from it; RLCA must keep that choice.
        FlagCase{"RlcaAfterAddKeepsOverflowPv", 0x40, 0, 0x4000, {0x80, 0x07}, 0x01, S | PV | C},
        // CB rotates and shifts: P/V is parity
        FlagCase{"RlcA", 0x80, 0, 0, {0xCB, 0x07}, 0x01, C},
        FlagCase{"RrAIntoZero", 0x01, 0, 0, {0xCB, 0x1F}, 0x00, Z | PV | C},
        FlagCase{"SlaA", 0x81, 0, 0, {0xCB, 0x27}, 0x02, C},
        FlagCase{"SraKeepsBit7", 0x81, 0, 0, {0xCB, 0x2F}, 0xC0, S | PV | C},
        FlagCase{"SrlA", 0x81, 0, 0, {0xCB, 0x3F}, 0x40, C},
        FlagCase{"SllOfZero", 0x00, 0, 0, {0xCB, 0x37}, 0x01, 0},
        // SLL B (0x81 -> 0x03) right after SUB: N and X/Y stay from the SUB,
        // P/V still reads the overflow bit, which SLL clears; LD A,B shows B.
        FlagCase{"SllAfterSub", 0x80, 0, 0x8100, {0xD6, 0x01, 0xCB, 0x30, 0x78}, 0x03, Y | X | N | C},
        // BIT: Z and P/V alike, H set, X/Y from the tested byte, C kept
        FlagCase{"Bit7Of80", 0x80, C, 0, {0xCB, 0x7F}, 0x80, S | H | C},
        FlagCase{"Bit0Of81NoSign", 0x81, 0, 0, {0xCB, 0x47}, 0x81, H},
        FlagCase{"Bit3Of00", 0x00, 0, 0, {0xCB, 0x5F}, 0x00, Z | H | PV},
        FlagCase{"Bit5XyFromByte", 0x28, 0, 0, {0xCB, 0x6F}, 0x28, Y | H | X},
        // DAA: H becomes the low-nibble correction in both directions
        FlagCase{"DaaAfter09Plus01", 0x09, 0, 0, {0xC6, 0x01, 0x27}, 0x10, H},
        FlagCase{"DaaAfter99Plus01", 0x99, 0, 0, {0xC6, 0x01, 0x27}, 0x00, Z | H | PV | C},
        FlagCase{"DaaCarryIn", 0x15, C, 0, {0x27}, 0x75, Y | C},
        FlagCase{"DaaSubtractLowBorrowCarries", 0x03, H | N, 0, {0x27}, 0xFD, S | Y | H | X | N | C},
        FlagCase{"DaaSubtractNibbleAbove9", 0x0F, N, 0, {0x27}, 0x09, H | X | PV | N},
        FlagCase{"DaaSubtractHighCorrection", 0xA0, N, 0, {0x27}, 0x40, N | C},
        // CPL, SCF, CCF
        FlagCase{"Cpl", 0x5A, S | Z | PV | C, 0, {0x2F}, 0xA5, S | Z | Y | H | PV | N | C},
        FlagCase{"ScfXyFromA", 0x28, S | Z | H | PV | N, 0, {0x37}, 0x28, S | Z | Y | X | PV | C},
        FlagCase{"CcfWithCarryKeepsXy", 0x00, Y | X | C, 0, {0x3F}, 0x00, Y | H | X},
        FlagCase{"CcfWithoutCarryKeepsXy", 0xFF, H | N, 0, {0x3F}, 0xFF, C},
        // NEG: P/V only for 0x80
        FlagCase{"Neg80", 0x80, 0, 0, {0xED, 0x44}, 0x80, S | PV | N | C},
        FlagCase{"Neg00", 0x00, C, 0, {0xED, 0x44}, 0x00, Z | N},
        FlagCase{"Neg01", 0x01, 0, 0, {0xED, 0x44}, 0xFF, S | Y | H | X | N | C}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordCase {
    const char* name;
    uint8_t fIn;
    uint16_t target;  // HL, or IX for the DD rows
    uint16_t operand; // BC
    std::vector<uint8_t> code;
    uint16_t want;
    uint8_t wantF;
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class SixteenBit : public Arithmetic, public ::testing::WithParamInterface<WordCase> {};

TEST_P(SixteenBit, ResultAndFlags) {
    const WordCase& c = GetParam();
    const bool index = c.code[0] == 0xDD;
    SetAF(0, c.fIn);
    (index ? Cpu.IX : Cpu.HL) = c.target;
    Cpu.BC = c.operand;
    Code(c.code);
    Step();
    EXPECT_HEX(c.want, index ? Cpu.IX : Cpu.HL);
    EXPECT_FLAGS(c.wantF, SeenF());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SixteenBit,
    ::testing::Values(
        // The half-carry of the 16-bit operations comes out of bit 3.
        WordCase{"AddHalfFromBit3", 0, 0x000F, 0x0001, {0x09}, 0x0010, H},
        WordCase{"AddNoHalfFromBit11", S | Z | PV | N, 0x0F00, 0x0100, {0x09}, 0x1000, S | Z | PV},
        WordCase{"AddCarryOut", 0, 0x8000, 0x8000, {0x09}, 0x0000, C},
        WordCase{"AddXyFromHighByte", 0, 0x2000, 0x0800, {0x09}, 0x2800, Y | X},
        WordCase{"AddIxHalfFromBit3", 0, 0x0008, 0x0008, {0xDD, 0x09}, 0x0010, H},
        WordCase{"AddIxNoHalfFromBit11", 0, 0x0800, 0x0800, {0xDD, 0x09}, 0x1000, 0},
        WordCase{"AdcOverflow", C, 0x7FFF, 0x0000, {0xED, 0x4A}, 0x8000, S | H | PV},
        // Low byte 0x00 has even parity, but P/V is the (clear) overflow.
        WordCase{"AdcNoHalfFromBit11", 0, 0x0800, 0x0800, {0xED, 0x4A}, 0x1000, 0},
        WordCase{"SbcBorrow", 0, 0x0000, 0x0001, {0xED, 0x42}, 0xFFFF, S | Y | H | X | N | C},
        WordCase{"SbcZero", 0, 0x1000, 0x1000, {0xED, 0x42}, 0x0000, Z | N},
        WordCase{"SbcCarryIn", C, 0x1010, 0x0000, {0xED, 0x42}, 0x100F, H | N}),
    [](const auto& info) { return std::string(info.param.name); });

// JP cc through each condition; PO and PE read P/V through the selector,
// tested here with the parity and overflow bits disagreeing.
TEST_F(Arithmetic, ConditionsOfJp) {
    struct Case {
        const char* name;
        uint8_t opcode;
        uint16_t flagWord;
        uint8_t selector;
        bool taken;
    } cases[] = {
        {"NZ clear", 0xC2, 0x0000, 1, true}, {"NZ set", 0xC2, 0x0040, 1, false},
        {"Z set", 0xCA, 0x0040, 1, true},    {"Z clear", 0xCA, 0x0000, 1, false},
        {"NC clear", 0xD2, 0x0000, 1, true}, {"NC set", 0xD2, 0x0001, 1, false},
        {"C set", 0xDA, 0x0001, 1, true},    {"C clear", 0xDA, 0x0000, 1, false},
        {"P clear", 0xF2, 0x0000, 1, true},  {"P set", 0xF2, 0x0080, 1, false},
        {"M set", 0xFA, 0x0080, 1, true},    {"M clear", 0xFA, 0x0000, 1, false},
        {"PO parity 0", 0xE2, 0x0800, 1, true},
        {"PO overflow 1", 0xE2, 0x0800, 0, false},
        {"PE parity 1", 0xEA, 0x0004, 1, true},
        {"PE overflow 0", 0xEA, 0x0004, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Cpu.FlagWord = c.flagWord;
        Cpu.PvSelector = c.selector;
        Code({c.opcode, 0x34, 0x12});
        EXPECT_EQ(10u, Step());
        EXPECT_HEX(c.taken ? 0x1234u : CodeAt + 3u, Cpu.PC);
    }
}

// LD A,I and LD A,R: P/V shows whether IFF is exactly 1; C and X/Y stay.
TEST_F(Arithmetic, LdAIAndLdARFlags) {
    struct Case {
        const char* name;
        uint8_t opcode;
        uint8_t i;
        uint16_t iff;
        uint8_t fIn;
        uint8_t wantA, wantF;
    } cases[] = {
        {"I zero, IFF 1", 0x57, 0x00, 1, Y | H | X | N | C, 0x00, Z | Y | X | PV | C},
        // A snapshot may store IFF = 2: enabled for interrupts, but not here.
        {"I zero, IFF 2", 0x57, 0x00, 2, Y | H | X | N | C, 0x00, Z | Y | X | C},
        {"I 0x80, IFF 0", 0x57, 0x80, 0, PV, 0x80, S},
        {"R, IFF 1", 0x5F, 0, 1, 0, 0x85, S | PV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetAF(0x55, c.fIn);
        Cpu.I = c.i;
        Cpu.IFF = c.iff;
        Cpu.RCounter = 0x05;
        Cpu.RBit7 = 0x80;
        Code({0xED, c.opcode});
        Step();
        EXPECT_HEX(c.wantA, Cpu.A);
        EXPECT_FLAGS(c.wantF, SeenF());
    }
}

// RRD and RLD rotate nibbles between A and (HL); neither computes parity.
TEST_F(Arithmetic, RrdAndRld) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        uint8_t a, fIn, memory;
        uint8_t wantA, wantMemory, wantF;
    } cases[] = {
        // RRD keeps C and P/V (1 here, though 0x80 has odd parity), clears H.
        {"Rrd", {0xED, 0x67}, 0x84, H | PV | N | C, 0x20, 0x80, 0x42, S | PV | C},
        // RLD keeps H, C and the parity bit, and reads P/V from that bit.
        {"RldKeepsHalf", {0xED, 0x6F}, 0x7A, H | C, 0x31, 0x73, 0x1A, Y | H | C},
        // H and N set on entry, nothing else: RRD clears both, RLD clears N
        // and keeps H.
        {"RrdClearsHalfAndSubtract", {0xED, 0x67}, 0x84, H | N, 0x20, 0x80, 0x42, S},
        {"RldKeepsHalfClearsSubtract", {0xED, 0x6F}, 0x7A, H | N, 0x31, 0x73, 0x1A, Y | H},
        // After ADD 0x40+0x40 the parity bit is 0 and the overflow bit 1:
        // RLD must show the parity bit.
        {"RldReadsParityBit", {0x80, 0x3E, 0x7A, 0xED, 0x6F}, 0x40, 0, 0x31, 0x73, 0x1A, Y},
        // NEG of 0x80 sets both P/V bits, so the parity bit RLD shows is 1;
        // NEG of 0x01 (result 0xFF, even parity) clears both.
        {"RldAfterNeg80", {0xED, 0x44, 0x3E, 0x7A, 0xED, 0x6F}, 0x80, 0, 0x31, 0x73, 0x1A, Y | PV | C},
        {"RldAfterNeg01", {0xED, 0x44, 0x3E, 0x7A, 0xED, 0x6F}, 0x01, 0, 0x31, 0x73, 0x1A, Y | H | C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetAF(c.a, c.fIn);
        Cpu.BC = 0x4000;
        Cpu.HL = 0x9000;
        Memory[0x9000] = c.memory;
        Code(c.code);
        RunTo(static_cast<uint16_t>(CodeAt + c.code.size()));
        EXPECT_HEX(c.wantA, Cpu.A);
        EXPECT_HEX(c.wantMemory, Memory[0x9000]);
        EXPECT_FLAGS(c.wantF, SeenF());
    }
}

}  // namespace
}  // namespace tevra::test
