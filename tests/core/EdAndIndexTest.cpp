// The ED instructions (interrupt modes and returns, the block transfers,
// compares and port loops in both LDIR forms, undefined opcodes) and the
// DD/FD index instructions.
#include <algorithm>

#include "tests/core/CpuFixture.h"

namespace tevra::test {
namespace {

using namespace f;

using EdInstructions = CpuFixture;

std::vector<uint8_t> CopyOfMemory() { return std::vector<uint8_t>(Memory, Memory + sizeof Memory); }

void ExpectMemoryUnchanged(const std::vector<uint8_t>& before) {
    const auto mismatch = std::mismatch(before.begin(), before.end(), Memory);
    if (mismatch.first != before.end())
        ADD_FAILURE() << "memory changed at " << Hex(static_cast<unsigned>(mismatch.first - before.begin()));
}

TEST_F(EdInstructions, InterruptModes) {
    struct Case {
        uint8_t opcode;
        unsigned mode;
    } cases[] = {{0x46, 0}, {0x4E, 1}, {0x56, 1}, {0x5E, 2}, {0x66, 0}, {0x6E, 1}, {0x76, 1}, {0x7E, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.opcode));
        SetUp();
        Cpu.IM = 3;
        Code({0xED, c.opcode});
        Step();
        EXPECT_EQ(c.mode, Cpu.IM);
    }
}

// RETN and RETI pop PC and restore nothing: IFF stays as it is.
TEST_F(EdInstructions, RetnAndRetiLeaveIff) {
    for (uint8_t opcode : {0x45, 0x4D, 0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D}) {
        for (uint16_t iff : {0, 1}) {
            SCOPED_TRACE(Hex(opcode) + " IFF " + std::to_string(iff));
            SetUp();
            Cpu.IFF = iff;
            Load(StackAt, {0x34, 0x12});
            Code({0xED, opcode});
            EXPECT_EQ(14u, Step());
            EXPECT_HEX(0x1234u, Cpu.PC);
            EXPECT_HEX(StackAt + 2u, Cpu.SP);
            EXPECT_EQ(iff, Cpu.IFF);
        }
    }
}

// ---- LDIR and LDDR ----

// Step form: one byte per execution, PC back on the ED while BC is not 0;
// H, P/V and N are clear after every execution, the other flags stay.
TEST_F(EdInstructions, LdirStepFormMovesOneBytePerExecution) {
    SetAF(0x00, 0xFF);
    Load(0x9000, {0x11, 0x22, 0x33});
    Cpu.HL = 0x9000;
    Cpu.DE = 0xA000;
    Cpu.BC = 3;
    Code({0xED, 0xB0});
    Cpu.RCounter = 0;
    const unsigned costs[] = {21, 21, 16};
    const uint16_t pcs[] = {CodeAt, CodeAt, CodeAt + 2};
    for (unsigned k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(costs[k], Step());
        EXPECT_HEX(pcs[k], Cpu.PC);
        EXPECT_FLAGS(S | Z | Y | X | C, SeenF());
    }
    EXPECT_EQ(6u, Cpu.RCounter);
    EXPECT_HEX(0x11u, Memory[0xA000]);
    EXPECT_HEX(0x22u, Memory[0xA001]);
    EXPECT_HEX(0x33u, Memory[0xA002]);
    EXPECT_HEX(0x00u, Memory[0xA003]);
    EXPECT_HEX(0x9003u, Cpu.HL);
    EXPECT_HEX(0xA003u, Cpu.DE);
    EXPECT_HEX(0u, Cpu.BC);
}

// Whole-block form: one execution, R counts 2, and the cost is one byte:
// (21 n - 5) mod 256.
TEST_F(EdInstructions, LdirBlockFormCostWrapsInOneByte) {
    struct Case {
        uint16_t bc;
        unsigned count;
        unsigned cost;
    } cases[] = {
        {1, 1, 16},
        {3, 3, 58},
        {12, 12, 247},
        {13, 13, 12},       // 268 wraps to 12
        {6912, 6912, 251},  // a whole screen
        {0, 65536, 251},    // BC = 0 moves 65,536 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        InstallLdirHandlers(false);
        SetAF(0x00, 0xFF);
        Cpu.HL = 0x4000;
        Cpu.DE = 0x4000;
        Cpu.BC = c.bc;
        Code({0xED, 0xB0});
        Cpu.RCounter = 0;
        EXPECT_EQ(c.cost, Step());
        EXPECT_EQ(2u, Cpu.RCounter);
        EXPECT_HEX(CodeAt + 2u, Cpu.PC);
        EXPECT_HEX(0u, Cpu.BC);
        EXPECT_HEX(static_cast<uint16_t>(0x4000 + c.count), Cpu.HL);
        EXPECT_FLAGS(S | Z | Y | X | C, SeenF());
    }
}

TEST_F(EdInstructions, LdirBlockFormCopiesTheBlock) {
    InstallLdirHandlers(false);
    Load(0x9000, {0x11, 0x22, 0x33});
    Cpu.HL = 0x9000;
    Cpu.DE = 0xA000;
    Cpu.BC = 3;
    Code({0xED, 0xB0});
    EXPECT_EQ(58u, Step());
    EXPECT_HEX(0x11u, Memory[0xA000]);
    EXPECT_HEX(0x22u, Memory[0xA001]);
    EXPECT_HEX(0x33u, Memory[0xA002]);
    EXPECT_HEX(0x00u, Memory[0xA003]);
    EXPECT_HEX(0xA003u, Cpu.DE);
}

// Both forms, both directions; a destination in the ROM moves the registers
// on but stores nothing there.
TEST_F(EdInstructions, LdirAndLddrInBothForms) {
    struct Case {
        const char* name;
        uint8_t opcode;
        uint16_t hl, de;
        uint16_t wantHl, wantDe;
        uint16_t firstStored;  // where the byte from 0x9000 + 2 lands
    } cases[] = {
        {"LdirIntoRam", 0xB0, 0x9000, 0xA000, 0x9004, 0xA004, 0xA002},
        {"LddrIntoRam", 0xB8, 0x9003, 0xA003, 0x8FFF, 0x9FFF, 0xA002},
        {"LdirFromRomEdge", 0xB0, 0x9000, 0x3FFE, 0x9004, 0x4002, 0x4000},
    };
    for (bool exact : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (exact ? " step form" : " block form"));
            SetUp();
            InstallLdirHandlers(exact);
            Load(0x9000, {0x11, 0x22, 0x33, 0x44});
            Cpu.HL = c.hl;
            Cpu.DE = c.de;
            Cpu.BC = 4;
            Code({0xED, c.opcode});
            RunTo(CodeAt + 2);
            EXPECT_HEX(c.wantHl, Cpu.HL);
            EXPECT_HEX(c.wantDe, Cpu.DE);
            EXPECT_HEX(0u, Cpu.BC);
            EXPECT_HEX(0x33u, Memory[c.firstStored]);
            EXPECT_HEX(RomPattern(0x3FFE), Memory[0x3FFE]);
            EXPECT_HEX(RomPattern(0x3FFF), Memory[0x3FFF]);
        }
    }
}

// LDI and LDD clear H and N and set P/V to BC != 0; S, Z, C, X, Y stay.
TEST_F(EdInstructions, LdiAndLddFlags) {
    struct Case {
        uint8_t opcode;
        uint16_t bc;
        uint8_t fIn, wantF;
    } cases[] = {
        {0xA0, 2, 0xFF, S | Z | Y | X | PV | C},
        {0xA0, 1, 0xFF, S | Z | Y | X | C},
        {0xA8, 2, 0x00, PV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.opcode) + " BC " + std::to_string(c.bc));
        SetUp();
        SetAF(0x00, c.fIn);
        Cpu.HL = 0x9000;
        Cpu.DE = 0xA000;
        Cpu.BC = c.bc;
        Code({0xED, c.opcode});
        EXPECT_EQ(16u, Step());
        EXPECT_FLAGS(c.wantF, SeenF());
    }
}

// ---- compares ----

// CPI and CPD: the flags of CP with (HL), P/V = BC != 0, C as before.
TEST_F(EdInstructions, CpiAndCpdFlags) {
    struct Case {
        uint8_t opcode;
        uint8_t a, fIn;
        uint16_t bc;
        uint16_t wantHl;
        uint8_t wantF;
    } cases[] = {
        {0xA1, 0x10, 0, 2, 0x9001, S | Y | H | X | PV | N},  // CP alone would set C
        {0xA9, 0x30, C, 1, 0x8FFF, Y | H | X | N | C},       // CP alone would clear C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.opcode));
        SetUp();
        SetAF(c.a, c.fIn);
        Cpu.HL = 0x9000;
        Memory[0x9000] = 0x28;
        Cpu.BC = c.bc;
        Code({0xED, c.opcode});
        EXPECT_EQ(16u, Step());
        EXPECT_HEX(c.wantHl, Cpu.HL);
        EXPECT_HEX(c.bc - 1u, Cpu.BC);
        EXPECT_FLAGS(c.wantF, SeenF());
    }
}

// CPIR and CPDR change no flag while they repeat; at the end Z tells
// whether the byte was found and P/V whether BC is still non-zero, while S,
// H, C and X/Y keep their values from before.
TEST_F(EdInstructions, CpirAndCpdrEndings) {
    struct Case {
        const char* name;
        uint8_t opcode;
        std::vector<uint8_t> bytes;  // at 0x9000
        uint16_t hl;
        uint8_t fIn;
        unsigned executions, tstates;
        uint16_t wantHl, wantBc;
        uint8_t wantF;
    } cases[] = {
        {"FoundAtLastPosition", 0xB1, {0x01, 0x02, 0x42}, 0x9000, S | Y | H | X | C, 3, 58, 0x9003, 0,
         S | Z | Y | H | X | N | C},
        {"FoundEarlier", 0xB1, {0x01, 0x42, 0x03}, 0x9000, S | Y | H | X | C, 2, 37, 0x9002, 1,
         S | Z | Y | H | X | PV | N | C},
        {"NotFound", 0xB1, {0x01, 0x02, 0x03}, 0x9000, S | Z | Y | H | X | C, 3, 58, 0x9003, 0,
         S | Y | H | X | N | C},
        {"CpdrFoundEarlier", 0xB9, {0x01, 0x42, 0x02}, 0x9002, 0, 2, 37, 0x9000, 1, Z | PV | N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetAF(0x42, c.fIn);
        Load(0x9000, c.bytes);
        Cpu.HL = c.hl;
        Cpu.BC = 3;
        Code({0xED, c.opcode});
        Cpu.RCounter = 0;
        unsigned total = 0, executions = 0;
        while (Cpu.PC != CodeAt + 2 && executions < 10) {
            total += Step();
            ++executions;
            if (Cpu.PC == CodeAt) {
                EXPECT_FLAGS(c.fIn, SeenF()) << "while repeating";
            }
        }
        EXPECT_EQ(c.executions, executions);
        EXPECT_EQ(c.tstates, total);
        EXPECT_EQ(2 * c.executions, Cpu.RCounter);
        EXPECT_HEX(c.wantHl, Cpu.HL);
        EXPECT_HEX(c.wantBc, Cpu.BC);
        EXPECT_FLAGS(c.wantF, SeenF());
    }
}

// ---- port blocks ----

// INI reads the port with B as it was before the decrement, then takes the
// flags of DEC B: with B = 0x7F only half-row 7 is read, not row 0 too.
TEST_F(EdInstructions, IniReadsWithBBeforeTheDecrement) {
    KeyboardMatrix[0] = 0xFD;  // Z held: would show if B were already 0x7E
    Cpu.BC = 0x7FFE;
    Cpu.HL = 0x9000;
    Code({0xED, 0xA2});
    EXPECT_EQ(16u, Step());
    EXPECT_HEX(0xBFu, Memory[0x9000]);
    EXPECT_HEX(0x7EFEu, Cpu.BC);
    EXPECT_HEX(0x9001u, Cpu.HL);
    EXPECT_FLAGS(Y | X | N, SeenF());
}

TEST_F(EdInstructions, OutiAndOutdWriteHlThenDecrementB) {
    struct Case {
        uint8_t opcode;
        uint16_t wantHl;
    } cases[] = {{0xA3, 0x9001}, {0xAB, 0x8FFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.opcode));
        SetUp();
        SetAF(0x00, C);
        Cpu.BC = 0x01FE;
        Cpu.HL = 0x9000;
        Memory[0x9000] = 0x05;
        Code({0xED, c.opcode});
        EXPECT_EQ(16u, Step());
        EXPECT_EQ(5u, BorderColour);
        EXPECT_HEX(0x05u, LastOutByte);
        EXPECT_HEX(0x00FEu, Cpu.BC);
        EXPECT_HEX(c.wantHl, Cpu.HL);
        EXPECT_FLAGS(Z | N | C, SeenF());
    }
}

// OTIR outputs B bytes; B = 0 means 256. Every execution ends with Z set,
// S, H, P/V clear, N set, C and X/Y as before. The speaker gate, driven by
// each port 0xFE write in speaker mode, counts the writes.
TEST_F(EdInstructions, OtirWithBOneAndBZero) {
    struct Case {
        uint8_t b;
        unsigned writes;
    } cases[] = {{1, 1}, {0, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        SetUp();
        Options.audioMode = 1;
        SetAF(0x00, S | Y | H | X | PV | C);
        for (unsigned k = 0; k < 256; ++k) Memory[0x9000 + k] = static_cast<uint8_t>(k);
        Cpu.BC = static_cast<uint16_t>(c.b << 8 | 0xFE);
        Cpu.HL = 0x9000;
        Code({0xED, 0xB3});
        Cpu.RCounter = 0;
        unsigned total = 0, executions = 0;
        while (Cpu.PC != CodeAt + 2 && executions < 300) {
            total += Step();
            ++executions;
            EXPECT_FLAGS(Z | Y | X | N | C, SeenF());
        }
        EXPECT_EQ(c.writes, executions);
        EXPECT_EQ((c.writes - 1) * 21 + 16, total);
        EXPECT_EQ(c.writes, testhost::Speaker.calls);
        EXPECT_EQ(static_cast<uint8_t>(2 * c.writes), Cpu.RCounter);
        EXPECT_HEX(0x9000u + c.writes, Cpu.HL);
        EXPECT_HEX(c.writes - 1, LastOutByte);
        EXPECT_HEX(0x00FEu, Cpu.BC);
    }
}

// INIR ends every execution, repeating or not, with Z set and X/Y from the
// byte read.
TEST_F(EdInstructions, InirFlagsWhileRepeating) {
    KempstonState = 0x28;
    Cpu.BC = 0x021F;
    Cpu.HL = 0x9000;
    Code({0xED, 0xB2});
    EXPECT_EQ(21u, Step());
    EXPECT_FLAGS(Z | Y | X | N, SeenF());
    EXPECT_EQ(16u, Step());
    EXPECT_FLAGS(Z | Y | X | N, SeenF());
    EXPECT_HEX(0x28u, Memory[0x9000]);
    EXPECT_HEX(0x28u, Memory[0x9001]);
    EXPECT_HEX(0x001Fu, Cpu.BC);
}

// ---- undefined ED opcodes ----

class UndefinedEd : public EdInstructions, public ::testing::WithParamInterface<uint8_t> {};

// Nothing changes but PC (past both bytes) and R (2); 8 T-states.
TEST_P(UndefinedEd, DoesNothing) {
    SetAF(0x12, 0xD7);
    Cpu.BC = 0x0102;
    Cpu.DE = 0x0304;
    Cpu.HL = 0x9000;
    Cpu.IX = 0x0506;
    Cpu.IY = 0x0708;
    Cpu.I = 0x3F;
    Cpu.IFF = 1;
    Cpu.IM = 1;
    Memory[0x9000] = 0x42;
    Code({0xED, GetParam()});
    Z80State want = Cpu;
    want.PC = CodeAt + 2;
    want.RCounter = static_cast<uint8_t>(want.RCounter + 2);
    const auto before = CopyOfMemory();
    EXPECT_EQ(8u, Step());
    ExpectSameRegisters(want, Cpu);
    ExpectMemoryUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Opcodes, UndefinedEd,
                         ::testing::Values(0x00, 0x3F, 0x77, 0x7F, 0x80, 0x9F, 0xA4, 0xAF, 0xB4, 0xBF, 0xC0, 0xED,
                                           0xFF),
                         [](const auto& info) { return Hex(info.param).substr(2); });

TEST_F(EdInstructions, ByteAfterAnUndefinedPairRunsAsAnInstruction) {
    Code({0xED, 0x00, 0x3E, 0x05});
    Run(2);
    EXPECT_HEX(0x05u, Cpu.A);
    EXPECT_HEX(CodeAt + 4u, Cpu.PC);
}

// ---- DD and FD ----

using IndexInstructions = CpuFixture;

struct IndexCase {
    const char* name;
    std::vector<uint8_t> code;
    void (*verify)();
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class IndexForms : public IndexInstructions, public ::testing::WithParamInterface<IndexCase> {};

// Registers before: A 0x11, BC 0x5566, DE 0x7788, HL 0x99AA, IX 0x9000,
// IY 0xA000; 0x9005 holds 0x3C, 0xA005 holds 0xC3.
TEST_P(IndexForms, Effect) {
    Cpu.A = 0x11;
    Cpu.BC = 0x5566;
    Cpu.DE = 0x7788;
    Cpu.HL = 0x99AA;
    Cpu.IX = 0x9000;
    Cpu.IY = 0xA000;
    Memory[0x9005] = 0x3C;
    Memory[0xA005] = 0xC3;
    Code(GetParam().code);
    Step();
    GetParam().verify();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, IndexForms,
    ::testing::Values(
        IndexCase{"LdBIxh", {0xDD, 0x44}, [] { EXPECT_HEX(0x9066u, Cpu.BC); }},
        IndexCase{"LdIxhIxl", {0xDD, 0x65}, [] { EXPECT_HEX(0x0000u, Cpu.IX); }},
        IndexCase{"LdIxlIxh", {0xDD, 0x6C}, [] { EXPECT_HEX(0x9090u, Cpu.IX); }},
        IndexCase{"LdIxhN", {0xDD, 0x26, 0x12}, [] { EXPECT_HEX(0x1200u, Cpu.IX); }},
        // With (IX+d), H and L are the real ones.
        IndexCase{"LdHIxd", {0xDD, 0x66, 0x05},
                  [] {
                      EXPECT_HEX(0x3CAAu, Cpu.HL);
                      EXPECT_HEX(0x9000u, Cpu.IX);
                  }},
        IndexCase{"LdIxdH", {0xDD, 0x74, 0x05}, [] { EXPECT_HEX(0x99u, Memory[0x9005]); }},
        IndexCase{"LdIxdN", {0xDD, 0x36, 0x05, 0xAA}, [] { EXPECT_HEX(0xAAu, Memory[0x9005]); }},
        // FD works on IY and leaves IX alone.
        IndexCase{"LdIyNn", {0xFD, 0x21, 0x00, 0x80},
                  [] {
                      EXPECT_HEX(0x8000u, Cpu.IY);
                      EXPECT_HEX(0x9000u, Cpu.IX);
                  }},
        IndexCase{"PushIy", {0xFD, 0xE5}, [] { EXPECT_HEX(0xA000u, Word(Cpu.SP)); }},
        IndexCase{"AddIyIy", {0xFD, 0x29},
                  [] {
                      EXPECT_HEX(0x4000u, Cpu.IY);
                      EXPECT_HEX(0x9000u, Cpu.IX);
                  }},
        IndexCase{"LdAIyd", {0xFD, 0x7E, 0x05}, [] { EXPECT_HEX(0xC3u, Cpu.A); }},
        IndexCase{"IncIyh", {0xFD, 0x24},
                  [] {
                      EXPECT_HEX(0xA100u, Cpu.IY);
                      EXPECT_HEX(0x9000u, Cpu.IX);
                      EXPECT_HEX(0x99AAu, Cpu.HL);
                  }},
        IndexCase{"JpIy", {0xFD, 0xE9}, [] { EXPECT_HEX(0xA000u, Cpu.PC); }},
        IndexCase{"FdCbSetIyd", {0xFD, 0xCB, 0x05, 0xD6},
                  [] {
                      EXPECT_HEX(0xC7u, Memory[0xA005]);
                      EXPECT_HEX(0x3Cu, Memory[0x9005]);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndexInstructions, LdAFromIxMinusOneAndWrapOfTheDisplacement) {
    Cpu.IX = 0x8000;
    Memory[0x7FFF] = 0x77;
    Load(0x9000, {0xDD, 0x7E, 0xFF});  // LD A,(IX-1)
    Cpu.PC = 0x9000;
    Step();
    EXPECT_HEX(0x77u, Cpu.A);

    Cpu.IX = 0xFFFE;
    Memory[0x0003] = 0x99;  // ROM byte, loaded directly
    Load(0x9000, {0xDD, 0x7E, 0x05});  // IX+5 wraps to 0x0003
    Cpu.PC = 0x9000;
    Step();
    EXPECT_HEX(0x99u, Cpu.A);
}

struct IndexCbCase {
    const char* name;
    uint8_t prefix, op;
    uint8_t memoryIn;
    uint8_t wantMemory;
    uint16_t wantBc, wantHl;
    uint8_t wantA;
};

void PrintTo(const IndexCbCase& c, std::ostream* os) { *os << c.name; }

class IndexCbCopy : public IndexInstructions, public ::testing::WithParamInterface<IndexCbCase> {};

// DD CB d op and FD CB d op: the result goes to memory and, for a register
// code other than 6, also into that (real) register. BIT changes no register.
TEST_P(IndexCbCopy, MemoryAndRegister) {
    const IndexCbCase& c = GetParam();
    Cpu.A = 0x11;
    Cpu.BC = 0x5566;
    Cpu.HL = 0x99AA;
    Cpu.IX = 0x9000;
    Cpu.IY = 0x9000;
    Memory[0x9002] = c.memoryIn;
    Code({c.prefix, 0xCB, 0x02, c.op});
    Step();
    EXPECT_HEX(c.wantMemory, Memory[0x9002]);
    EXPECT_HEX(c.wantBc, Cpu.BC);
    EXPECT_HEX(c.wantHl, Cpu.HL);
    EXPECT_HEX(c.wantA, Cpu.A);
    EXPECT_HEX(0x9000u, Cpu.IX);
    EXPECT_HEX(0x9000u, Cpu.IY);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, IndexCbCopy,
    ::testing::Values(IndexCbCase{"RlcMemoryOnly", 0xDD, 0x06, 0x81, 0x03, 0x5566, 0x99AA, 0x11},
                      IndexCbCase{"RlcIntoB", 0xDD, 0x00, 0x81, 0x03, 0x0366, 0x99AA, 0x11},
                      IndexCbCase{"SetIntoH", 0xDD, 0xC4, 0x80, 0x81, 0x5566, 0x81AA, 0x11},
                      IndexCbCase{"ResIntoL", 0xDD, 0x9D, 0xFF, 0xF7, 0x5566, 0x99F7, 0x11},
                      IndexCbCase{"SrlIntoAWithIy", 0xFD, 0x3F, 0x81, 0x40, 0x5566, 0x99AA, 0x40},
                      IndexCbCase{"BitChangesNoRegister", 0xDD, 0x40, 0x81, 0x81, 0x5566, 0x99AA, 0x11}),
    [](const auto& info) { return std::string(info.param.name); });

// With IX+d in the ROM the memory keeps its byte but the register still
// receives the result.
TEST_F(IndexInstructions, IndexCbIntoTheRomStillCopiesToTheRegister) {
    Memory[0x1002] = 0x81;  // loaded straight into the ROM
    Cpu.IX = 0x1000;
    Cpu.BC = 0x5566;
    Code({0xDD, 0xCB, 0x02, 0x00});  // RLC (IX+2),B
    EXPECT_EQ(23u, Step());
    EXPECT_HEX(0x81u, Memory[0x1002]);
    EXPECT_HEX(0x0366u, Cpu.BC);
}

// DD DD 21 00 80: the pair DD DD does nothing, then 21 00 80 is LD HL,0x8000.
TEST_F(IndexInstructions, DoubleDdThenUnprefixedLoad) {
    Cpu.IX = 0x1234;
    Code({0xDD, 0xDD, 0x21, 0x00, 0x80});
    Step();
    EXPECT_HEX(CodeAt + 2u, Cpu.PC);
    Step();
    EXPECT_HEX(0x8000u, Cpu.HL);
    EXPECT_HEX(0x1234u, Cpu.IX);
    EXPECT_HEX(CodeAt + 5u, Cpu.PC);
}

// DD 01 34 12: DD 01 does nothing (BC is not loaded); 34 and 12 then run as
// INC (HL) and LD (DE),A.
TEST_F(IndexInstructions, DdPairWithoutIndexMeaningLeavesItsOperands) {
    Cpu.A = 0x66;
    Cpu.BC = 0x0000;
    Cpu.DE = 0xA000;
    Cpu.HL = 0x9000;
    Memory[0x9000] = 0x41;
    Code({0xDD, 0x01, 0x34, 0x12});
    Step();
    EXPECT_HEX(0x0000u, Cpu.BC);
    EXPECT_HEX(CodeAt + 2u, Cpu.PC);
    EXPECT_EQ(11u, Step());
    EXPECT_HEX(0x42u, Memory[0x9000]);
    EXPECT_EQ(7u, Step());
    EXPECT_HEX(0x66u, Memory[0xA000]);
}

// SP = 0x3FFF: IX gets 0x3FFF and 0x4000; IXL is dropped (ROM), IXH is
// stored at 0x4000.
TEST_F(IndexInstructions, ExSpIxAtTheRomEdge) {
    Cpu.SP = 0x3FFF;
    Cpu.IX = 0xABCD;
    Memory[0x4000] = 0x77;
    Code({0xDD, 0xE3});
    EXPECT_EQ(23u, Step());
    EXPECT_HEX(0x7700u | RomPattern(0x3FFF), Cpu.IX);
    EXPECT_HEX(RomPattern(0x3FFF), Memory[0x3FFF]);
    EXPECT_HEX(0xABu, Memory[0x4000]);
    EXPECT_HEX(0x3FFFu, Cpu.SP);
}

struct UndefinedIndexCase {
    uint8_t prefix, op;
};

void PrintTo(const UndefinedIndexCase& c, std::ostream* os) { *os << Hex(c.prefix) << " " << Hex(c.op); }

class UndefinedIndex : public IndexInstructions, public ::testing::WithParamInterface<UndefinedIndexCase> {};

// A DD or FD pair without an index meaning changes nothing but PC (past
// both bytes) and R (2); DD 76 does not halt.
TEST_P(UndefinedIndex, IsATwoByteNoOperation) {
    const UndefinedIndexCase& c = GetParam();
    SetAF(0x12, 0xD7);
    Cpu.BC = 0x0102;
    Cpu.DE = 0x0304;
    Cpu.HL = 0x9000;
    Cpu.IX = 0x0506;
    Cpu.IY = 0x0708;
    Memory[0x9000] = 0x42;
    Code({c.prefix, c.op, 0x34, 0x12});
    Z80State want = Cpu;
    want.PC = CodeAt + 2;
    want.RCounter = static_cast<uint8_t>(want.RCounter + 2);
    const auto before = CopyOfMemory();
    Step();
    ExpectSameRegisters(want, Cpu);
    ExpectMemoryUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Pairs, UndefinedIndex,
                         ::testing::Values(UndefinedIndexCase{0xDD, 0x00}, UndefinedIndexCase{0xDD, 0x01},
                                           UndefinedIndexCase{0xDD, 0x40}, UndefinedIndexCase{0xDD, 0x64},
                                           UndefinedIndexCase{0xDD, 0x6D}, UndefinedIndexCase{0xDD, 0x76},
                                           UndefinedIndexCase{0xDD, 0xC3}, UndefinedIndexCase{0xDD, 0xCD},
                                           UndefinedIndexCase{0xDD, 0xDD}, UndefinedIndexCase{0xDD, 0xED},
                                           UndefinedIndexCase{0xDD, 0xFD}, UndefinedIndexCase{0xFD, 0x00},
                                           UndefinedIndexCase{0xFD, 0x64}, UndefinedIndexCase{0xFD, 0xDD},
                                           UndefinedIndexCase{0xFD, 0xFF}),
                         [](const auto& info) {
                             return Hex(info.param.prefix).substr(2) + Hex(info.param.op).substr(2);
                         });

}  // namespace
}  // namespace tevra::test
