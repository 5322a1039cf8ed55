// Instruction costs and R counting over the four tables, and the edge cases
// of the unprefixed and CB instructions: wrapping, the ROM, self-modifying
// CALL.
#include "tests/core/CpuFixture.h"

namespace tevra::test {
namespace {

using namespace f;

// ---- T-states, R and instruction length ----

struct CostCase {
    // Used both by PrintTo and by the name generator of each INSTANTIATE_TEST_SUITE_P, so every
    // case is reported by this name.
    const char* name;
    std::vector<uint8_t> code;
    // Optional hook run after the fixture's SetUp and before the code is loaded, so it can
    // override the default registers or flags; nullptr means the defaults stand.
    void (*setup)();
    // The value Step() must return for exactly one instruction.
    unsigned tstates;
    // How far RCounter must advance: 1 for every unprefixed row and 2 for every CB, ED, DD and FD
    // row, including the four-byte DD CB and FD CB forms.
    unsigned rCount;
    // PC after the single Step. With the code at the fixture's code address, a one-byte
    // instruction that does not jump gives 0x8001 in these tables.
    uint16_t pcAfter;
};

// Lets gtest print a failing parameter by its name rather than as raw struct bytes.
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

class Costs : public CpuFixture, public ::testing::WithParamInterface<CostCase> {
protected:
    // SetUp gives every case the same registers before its own setup runs, so each table row only
    // lists what differs. HL, IX and IY at 0x9000 and DE at 0xA000 put every memory operand in
    // writable memory, and JP (HL) and JP (IX) land at 0x9000.
    void SetUp() override {
        CpuFixture::SetUp();
        // B = 1 makes DJNZ, INIR and OTIR reach zero and fall through unless a case's setup raises
        // B. BC = 0x0101 likewise ends LDIR and LDDR after one pass unless setup changes it.
        Cpu.BC = 0x0101;  // B 1, port 0x01 (unattached)
        Cpu.DE = 0xA000;
        Cpu.HL = 0x9000;
        Cpu.IX = 0x9000;
        Cpu.IY = 0x9000;
        // RET, RET NZ, RETN and RETI all pop this word, which is why their pcAfter is 0x1234.
        Load(StackAt, {0x34, 0x12});  // the word a RET pops
    }
};

// Order matters: setup first, then Code, then a fixed RCounter. Whatever setup or loading does to
// R, the difference checked below counts only the fetches of this one instruction.
TEST_P(Costs, TStatesRAndNextPc) {
    const CostCase& c = GetParam();
    if (c.setup) c.setup();
    Code(c.code);
    Cpu.RCounter = 0x10;
    EXPECT_EQ(c.tstates, Step());
    EXPECT_EQ(c.rCount, Cpu.RCounter - 0x10u);
    EXPECT_HEX(c.pcAfter, Cpu.PC);
}

// Replaces the whole flag word, leaving only Z set, so every NZ condition fails. With the
// fixture's flags the NZ rows are the taken ones.
void SetZ() { Cpu.FlagWord = flagbits::Z; }

// Conditional pairs show taken against not-taken cost: RET NZ 11 vs 5, CALL NZ 17 vs 10, JR NZ 12
// vs 7, JP NZ 10 either way. Relative jumps count from the next instruction: JR 0x02 from 0x8002
// gives 0x8004, and offset 0xFE (-2) gives back 0x8000.
INSTANTIATE_TEST_SUITE_P(
    Unprefixed, Costs,
    ::testing::Values(
        CostCase{"Nop", {0x00}, nullptr, 4, 1, 0x8001},
        CostCase{"LdBcNn", {0x01, 0x34, 0x12}, nullptr, 10, 1, 0x8003},
        CostCase{"LdBcIndirectA", {0x02}, nullptr, 7, 1, 0x8001},
        CostCase{"IncBc", {0x03}, nullptr, 6, 1, 0x8001},
        CostCase{"LdBN", {0x06, 0x05}, nullptr, 7, 1, 0x8002},
        CostCase{"AddHlBc", {0x09}, nullptr, 11, 1, 0x8001},
        CostCase{"DjnzTaken", {0x10, 0xFE}, [] { Cpu.BC = 0x0200; }, 13, 1, 0x8000},
        CostCase{"DjnzFallsThrough", {0x10, 0xFE}, nullptr, 8, 1, 0x8002},
        CostCase{"Jr", {0x18, 0x02}, nullptr, 12, 1, 0x8004},
        CostCase{"JrBackToItself", {0x18, 0xFE}, nullptr, 12, 1, 0x8000},
        CostCase{"JrNzTaken", {0x20, 0x02}, nullptr, 12, 1, 0x8004},
        CostCase{"JrNzNotTaken", {0x20, 0x02}, SetZ, 7, 1, 0x8002},
        CostCase{"LdNnHl", {0x22, 0x00, 0x90}, nullptr, 16, 1, 0x8003},
        CostCase{"LdHlNn", {0x2A, 0x00, 0x90}, nullptr, 16, 1, 0x8003},
        CostCase{"LdNnA", {0x32, 0x00, 0x90}, nullptr, 13, 1, 0x8003},
        CostCase{"IncHlIndirect", {0x34}, nullptr, 11, 1, 0x8001},
        CostCase{"LdHlIndirectN", {0x36, 0x05}, nullptr, 10, 1, 0x8002},
        CostCase{"LdBHlIndirect", {0x46}, nullptr, 7, 1, 0x8001},
        CostCase{"LdHlIndirectB", {0x70}, nullptr, 7, 1, 0x8001},
        CostCase{"LdBC", {0x41}, nullptr, 4, 1, 0x8001},
        CostCase{"AddAB", {0x80}, nullptr, 4, 1, 0x8001},
        CostCase{"CpHlIndirect", {0xBE}, nullptr, 7, 1, 0x8001},
        CostCase{"RetNzTaken", {0xC0}, nullptr, 11, 1, 0x1234},
        CostCase{"RetNzNotTaken", {0xC0}, SetZ, 5, 1, 0x8001},
        CostCase{"PopBc", {0xC1}, nullptr, 10, 1, 0x8001},
        CostCase{"JpNzTaken", {0xC2, 0x34, 0x12}, nullptr, 10, 1, 0x1234},
        CostCase{"JpNzNotTaken", {0xC2, 0x34, 0x12}, SetZ, 10, 1, 0x8003},
        CostCase{"CallNzTaken", {0xC4, 0x34, 0x12}, nullptr, 17, 1, 0x1234},
        CostCase{"CallNzNotTaken", {0xC4, 0x34, 0x12}, SetZ, 10, 1, 0x8003},
        CostCase{"PushBc", {0xC5}, nullptr, 11, 1, 0x8001},
        CostCase{"AddAN", {0xC6, 0x01}, nullptr, 7, 1, 0x8002},
        CostCase{"Ret", {0xC9}, nullptr, 10, 1, 0x1234},
        CostCase{"Call", {0xCD, 0x34, 0x12}, nullptr, 17, 1, 0x1234},
        CostCase{"OutNA", {0xD3, 0xFD}, nullptr, 11, 1, 0x8002},
        CostCase{"Exx", {0xD9}, nullptr, 4, 1, 0x8001},
        CostCase{"InAN", {0xDB, 0xFD}, nullptr, 11, 1, 0x8002},
        CostCase{"ExSpHl", {0xE3}, nullptr, 19, 1, 0x8001},
        CostCase{"JpHl", {0xE9}, nullptr, 4, 1, 0x9000},
        CostCase{"PushAf", {0xF5}, nullptr, 11, 1, 0x8001},
        CostCase{"PopAf", {0xF1}, nullptr, 10, 1, 0x8001},
        CostCase{"LdSpHl", {0xF9}, nullptr, 6, 1, 0x8001},
        CostCase{"Rst38", {0xFF}, nullptr, 11, 1, 0x0038},
        CostCase{"IncD", {0x14}, nullptr, 4, 1, 0x8001}),
    [](const auto& info) { return std::string(info.param.name); });

// Register forms cost 8 and (HL) read-modify-write forms 15. BIT (HL) costs 12, because it only
// reads the byte.
INSTANTIATE_TEST_SUITE_P(
    Cb, Costs,
    ::testing::Values(CostCase{"RlcB", {0xCB, 0x00}, nullptr, 8, 2, 0x8002},
                      CostCase{"RlcHlIndirect", {0xCB, 0x06}, nullptr, 15, 2, 0x8002},
                      CostCase{"BitB", {0xCB, 0x40}, nullptr, 8, 2, 0x8002},
                      CostCase{"BitHlIndirect", {0xCB, 0x46}, nullptr, 12, 2, 0x8002},
                      CostCase{"ResHlIndirect", {0xCB, 0x86}, nullptr, 15, 2, 0x8002},
                      CostCase{"SetA", {0xCB, 0xFF}, nullptr, 8, 2, 0x8002}),
    [](const auto& info) { return std::string(info.param.name); });

// A repeating block instruction costs 21 and sets PC back to its own first byte (0x8000); the
// final pass costs 16 and moves on. LDIR with BC = 2 repeats, since BC only drops to 1, while BC =
// 1 reaches 0 and stops. Undefined ED opcodes cost 8 and consume both bytes.
INSTANTIATE_TEST_SUITE_P(
    Ed, Costs,
    ::testing::Values(CostCase{"InBC", {0xED, 0x40}, nullptr, 12, 2, 0x8002},
                      CostCase{"OutCZero", {0xED, 0x71}, nullptr, 12, 2, 0x8002},
                      CostCase{"SbcHlBc", {0xED, 0x42}, nullptr, 15, 2, 0x8002},
                      CostCase{"LdNnBc", {0xED, 0x43, 0x00, 0x90}, nullptr, 20, 2, 0x8004},
                      CostCase{"LdBcNn", {0xED, 0x4B, 0x00, 0x90}, nullptr, 20, 2, 0x8004},
                      CostCase{"Neg", {0xED, 0x44}, nullptr, 8, 2, 0x8002},
                      CostCase{"Retn", {0xED, 0x45}, nullptr, 14, 2, 0x1234},
                      CostCase{"Reti", {0xED, 0x4D}, nullptr, 14, 2, 0x1234},
                      CostCase{"Im2", {0xED, 0x5E}, nullptr, 8, 2, 0x8002},
                      CostCase{"LdIA", {0xED, 0x47}, nullptr, 9, 2, 0x8002},
                      CostCase{"LdAR", {0xED, 0x5F}, nullptr, 9, 2, 0x8002},
                      CostCase{"Rrd", {0xED, 0x67}, nullptr, 18, 2, 0x8002},
                      CostCase{"Ldi", {0xED, 0xA0}, nullptr, 16, 2, 0x8002},
                      CostCase{"Cpd", {0xED, 0xA9}, nullptr, 16, 2, 0x8002},
                      CostCase{"Ini", {0xED, 0xA2}, nullptr, 16, 2, 0x8002},
                      CostCase{"Outd", {0xED, 0xAB}, nullptr, 16, 2, 0x8002},
                      CostCase{"LdirRepeating", {0xED, 0xB0}, [] { Cpu.BC = 2; }, 21, 2, 0x8000},
                      CostCase{"LdirLast", {0xED, 0xB0}, [] { Cpu.BC = 1; }, 16, 2, 0x8002},
                      CostCase{"LddrRepeating", {0xED, 0xB8}, [] { Cpu.BC = 2; }, 21, 2, 0x8000},
                      CostCase{"CpirRepeating", {0xED, 0xB1}, [] { Cpu.A = 0x55; }, 21, 2, 0x8000},
                      CostCase{"CpirFound", {0xED, 0xB1}, nullptr, 16, 2, 0x8002},
                      CostCase{"InirRepeating", {0xED, 0xB2}, [] { Cpu.BC = 0x0201; }, 21, 2, 0x8000},
                      CostCase{"IndrLast", {0xED, 0xBA}, nullptr, 16, 2, 0x8002},
                      CostCase{"OtirRepeating", {0xED, 0xB3}, [] { Cpu.BC = 0x0201; }, 21, 2, 0x8000},
                      CostCase{"OtdrLast", {0xED, 0xBB}, nullptr, 16, 2, 0x8002},
                      CostCase{"Undefined00", {0xED, 0x00}, nullptr, 8, 2, 0x8002},
                      CostCase{"UndefinedFF", {0xED, 0xFF}, nullptr, 8, 2, 0x8002}),
    [](const auto& info) { return std::string(info.param.name); });

// Displacement forms read d, so (IX+5) addresses 0x9005. DD CB d op is four bytes yet counts R
// only twice. Its BIT costs 20 against 23 for the forms that write back.
INSTANTIATE_TEST_SUITE_P(
    Index, Costs,
    ::testing::Values(CostCase{"AddIxBc", {0xDD, 0x09}, nullptr, 15, 2, 0x8002},
                      CostCase{"LdIxNn", {0xDD, 0x21, 0x34, 0x12}, nullptr, 14, 2, 0x8004},
                      CostCase{"LdNnIx", {0xDD, 0x22, 0x00, 0x90}, nullptr, 20, 2, 0x8004},
                      CostCase{"LdIxNnIndirect", {0xDD, 0x2A, 0x00, 0x90}, nullptr, 20, 2, 0x8004},
                      CostCase{"IncIx", {0xDD, 0x23}, nullptr, 10, 2, 0x8002},
                      CostCase{"IncIxh", {0xDD, 0x24}, nullptr, 8, 2, 0x8002},
                      CostCase{"LdIxlN", {0xDD, 0x2E, 0x05}, nullptr, 11, 2, 0x8003},
                      CostCase{"IncIxd", {0xDD, 0x34, 0x05}, nullptr, 23, 2, 0x8003},
                      CostCase{"LdIxdN", {0xDD, 0x36, 0x05, 0xAA}, nullptr, 19, 2, 0x8004},
                      CostCase{"LdBIxh", {0xDD, 0x44}, nullptr, 8, 2, 0x8002},
                      CostCase{"LdBIxd", {0xDD, 0x46, 0x05}, nullptr, 19, 2, 0x8003},
                      CostCase{"LdIxdB", {0xDD, 0x70, 0x05}, nullptr, 19, 2, 0x8003},
                      CostCase{"AddAIxl", {0xDD, 0x85}, nullptr, 8, 2, 0x8002},
                      CostCase{"CpIxd", {0xDD, 0xBE, 0x05}, nullptr, 19, 2, 0x8003},
                      CostCase{"PopIx", {0xDD, 0xE1}, nullptr, 14, 2, 0x8002},
                      CostCase{"ExSpIx", {0xDD, 0xE3}, nullptr, 23, 2, 0x8002},
                      CostCase{"PushIx", {0xDD, 0xE5}, nullptr, 15, 2, 0x8002},
                      CostCase{"JpIx", {0xDD, 0xE9}, nullptr, 8, 2, 0x9000},
                      CostCase{"LdSpIx", {0xDD, 0xF9}, nullptr, 10, 2, 0x8002},
                      CostCase{"DdCd", {0xDD, 0xCD}, nullptr, 4, 2, 0x8002},
                      CostCase{"DdCbRlc", {0xDD, 0xCB, 0x05, 0x06}, nullptr, 23, 2, 0x8004},
                      CostCase{"DdCbSlaE", {0xDD, 0xCB, 0x05, 0x23}, nullptr, 23, 2, 0x8004},
                      CostCase{"DdCbBit", {0xDD, 0xCB, 0x05, 0x66}, nullptr, 20, 2, 0x8004},
                      CostCase{"DdCbBitRegisterCode", {0xDD, 0xCB, 0x05, 0x40}, nullptr, 20, 2, 0x8004},
                      CostCase{"DdCbRes", {0xDD, 0xCB, 0x05, 0x86}, nullptr, 23, 2, 0x8004},
                      CostCase{"FdCbSetA", {0xFD, 0xCB, 0x05, 0xFF}, nullptr, 23, 2, 0x8004},
                      CostCase{"FdCbBit", {0xFD, 0xCB, 0x05, 0x46}, nullptr, 20, 2, 0x8004},
                      CostCase{"LdIyNn", {0xFD, 0x21, 0x34, 0x12}, nullptr, 14, 2, 0x8004},
                      CostCase{"LdAIyd", {0xFD, 0x7E, 0x05}, nullptr, 19, 2, 0x8003}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- unprefixed edge cases ----

using Instructions = CpuFixture;

// B = 0 decrements to 0xFF, not zero, so the branch is taken. The cost is 13, and PC becomes
// 0x8002 + 0x10 = 0x8012.
TEST_F(Instructions, DjnzWithBZeroWrapsAndJumps) {
    Cpu.BC = 0x0000;
    Code({0x10, 0x10});
    EXPECT_EQ(13u, Step());
    EXPECT_HEX(0xFFu, Cpu.BC >> 8);
    EXPECT_HEX(0x8012u, Cpu.PC);
}

// CALL pushes its return address before it reads the target: with SP just
// past the operand, the pushed word replaces the operand and becomes the target.
TEST_F(Instructions, CallOverwritingItsOperandJumpsToTheWordPushed) {
    // The push stores the return address 0x8003 at 0x8001..0x8002, low byte first. That overwrites
    // the operand bytes 0x34 and 0x12 before they are read, so the target read back is 0x8003.
    Cpu.SP = 0x8003;
    Code({0xCD, 0x34, 0x12});
    EXPECT_EQ(17u, Step());
    EXPECT_HEX(0x8001u, Cpu.SP);
    EXPECT_HEX(0x8003u, Word(0x8001));
    EXPECT_HEX(0x8003u, Cpu.PC);
}

// 0x1234 lies in the ROM: the store is dropped, so the byte must still match RomPattern. The
// instruction still costs its full 10 T-states and advances PC by two.
TEST_F(Instructions, LdHlIndirectNIntoTheRomChangesNothing) {
    Cpu.HL = 0x1234;
    Code({0x36, 0x55});
    EXPECT_EQ(10u, Step());
    EXPECT_HEX(RomPattern(0x1234), Memory[0x1234]);
    EXPECT_HEX(0x8002u, Cpu.PC);
}

// SP = 0xFFFF: H comes from 0x0000, and only L is stored (at 0xFFFF).
TEST_F(Instructions, ExSpHlAtTheTopOfMemory) {
    // The word at SP spans 0xFFFF and, after wrapping, 0x0000. Only the store to 0x0000 falls in
    // the ROM, so it is dropped, and SP itself never moves during EX (SP),HL.
    Cpu.SP = 0xFFFF;
    Cpu.HL = 0xABCD;
    Memory[0xFFFF] = 0x11;
    Code({0xE3});
    EXPECT_EQ(19u, Step());
    EXPECT_HEX(RomPattern(0) << 8 | 0x11u, Cpu.HL);
    EXPECT_HEX(0xCDu, Memory[0xFFFF]);
    EXPECT_HEX(RomPattern(0), Memory[0x0000]);
    EXPECT_HEX(0xFFFFu, Cpu.SP);
}

// An instruction at the top of memory takes its operand from 0x0000 onwards.
TEST_F(Instructions, PcWrapsIntoTheRom) {
    Memory[0xFFFF] = 0x01;  // LD BC,nn with nn at 0x0000
    Cpu.PC = 0xFFFF;
    // Opcode at 0xFFFF, operand bytes at 0x0000 and 0x0001, so PC ends at 0x0002.
    Step();
    EXPECT_HEX(RomPattern(1) << 8 | RomPattern(0), Cpu.BC);
    EXPECT_HEX(0x0002u, Cpu.PC);

    // After the two-byte JR, the next PC wraps to 0x0000, and the offset +1 gives 0x0001.
    Load(0xFFFE, {0x18, 0x01});  // JR +1 from 0xFFFE lands at 0x0001
    Cpu.PC = 0xFFFE;
    Step();
    EXPECT_HEX(0x0001u, Cpu.PC);
}

// Opcode 0x14 is INC D wherever the loader trap does not apply; with no
// tape image loaded it does not apply at the ROM loader's address either.
TEST_F(Instructions, IncDIsOrdinaryWithoutATape) {
    // SetUp is called again on each pass so the second address starts from fresh registers and
    // memory.
    for (uint16_t at : {CodeAt, uint16_t{0x0556}}) {
        SCOPED_TRACE(Hex(at));
        SetUp();
        // D goes from 0x7F to 0x80. The result is negative (S), it carries out of the low nibble
        // (H), and it is a signed overflow (PV).
        Cpu.DE = 0x7F00;
        Memory[at] = 0x14;
        Cpu.PC = at;
        EXPECT_EQ(4u, Step());
        EXPECT_HEX(0x8000u, Cpu.DE);
        EXPECT_HEX(at + 1u, Cpu.PC);
        EXPECT_FLAGS(S | H | PV, SeenF());
    }
}

// ---- CB edge cases ----

TEST_F(Instructions, CbRotateOfARomByteSetsFlagsButKeepsTheRom) {
    Memory[0x0100] = 0x81;  // loaded straight into the ROM, as rom.bin is
    Cpu.HL = 0x0100;
    Code({0xCB, 0x06});  // RLC (HL): 0x81 -> 0x03
    EXPECT_EQ(15u, Step());
    // The ROM byte is unchanged, but flags follow the result 0x03: C from the old bit 7, PV for
    // even parity, and neither S nor Z.
    EXPECT_HEX(0x81u, Memory[0x0100]);
    EXPECT_FLAGS(PV | C, SeenF());
}

// BIT 7,(HL) copies X and Y from bits 3 and 5 of the tested byte and always sets H. 0xA8 has both
// bits; 0x80 has neither. 0x28 has bit 7 clear, so Z and PV are set as well.
TEST_F(Instructions, CbBitOfHlIndirectTakesXyFromTheByte) {
    struct Case {
        uint8_t byte, wantF;
    } cases[] = {{0x80, S | H}, {0xA8, S | Y | H | X}, {0x28, Z | Y | H | X | PV}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.byte));
        SetUp();
        Cpu.HL = 0x9000;
        Memory[0x9000] = c.byte;
        Code({0xCB, 0x7E});  // BIT 7,(HL)
        EXPECT_EQ(12u, Step());
        EXPECT_FLAGS(c.wantF, SeenF());
    }
}

// RES and SET change no flag at all, X and Y included.
TEST_F(Instructions, ResAndSetLeaveEveryFlag) {
    // Covers a CB (HL) form, a CB register form, and the DD CB and FD CB forms that also copy the
    // result into a register.
    const std::vector<std::vector<uint8_t>> programs = {
        {0xCB, 0xC6},              // SET 0,(HL)
        {0xCB, 0x87},              // RES 0,A
        {0xDD, 0xCB, 0x00, 0xC4},  // SET 0,(IX+0),H
        {0xFD, 0xCB, 0x00, 0x80},  // RES 0,(IY+0),B
    };
    for (const auto& program : programs) {
        // No flags, all flags, and only bits 5 and 3 (0x28), so X and Y are checked on their own.
        for (uint8_t fByte : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x28}}) {
            SCOPED_TRACE(Hex(program.back()) + " " + Hex(fByte));
            SetUp();
            SetAF(0x5A, fByte);
            // All three pointers share 0x9000 and every displacement is 0, so each program touches
            // the same RAM byte.
            Cpu.HL = Cpu.IX = Cpu.IY = 0x9000;
            Memory[0x9000] = 0x5A;
            Code(program);
            Step();
            EXPECT_FLAGS(fByte, SeenF());
        }
    }
}

}  // namespace
}  // namespace tevra::test
