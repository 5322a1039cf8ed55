// HALT in both timing modes, leaving HALT, and the acceptance of the frame
// interrupt in every mode.
#include "tests/core/CpuFixture.h"

namespace tevra::test {
namespace {

using Interrupts = CpuFixture;

// Line-timed: HALT runs again and again in place, 4 T-states and one R
// count each, and leaves IFF alone.
TEST_F(Interrupts, HaltLineTimedRepeatsInPlace) {
    for (uint16_t iff : {0, 1}) {
        SCOPED_TRACE(iff);
        SetUp();
        Options.highVideoSync = 1;
        Cpu.IFF = iff;
        FrameClock = 70000;  // not read in this mode
        Code({0x76});
        Cpu.RCounter = 0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(4u, Step());
            EXPECT_HEX(CodeAt, Cpu.PC);
        }
        EXPECT_EQ(1u, Cpu.Halted);
        EXPECT_EQ(iff, Cpu.IFF);
        EXPECT_EQ(3u, Cpu.RCounter);
    }
}

// Frame-timed: HALT enables interrupts, and stays in place only while
// FrameClock is at most FRAME_TSTATES.
TEST_F(Interrupts, HaltFrameTimedDependsOnTheFrameClock) {
    struct Case {
        uint32_t frameClock, frameLength;
        uint16_t wantPc;
    } cases[] = {
        {0, FrameTStatesDefault, CodeAt},
        {69887, FrameTStatesDefault, CodeAt},
        {69888, FrameTStatesDefault, CodeAt + 1},
        {1000, 999, CodeAt + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameClock);
        SetUp();
        Options.highVideoSync = 0;
        FrameClock = c.frameClock;
        FRAME_TSTATES = c.frameLength;
        Cpu.IFF = 0;  // as after DI
        Code({0x76});
        EXPECT_EQ(4u, Step());
        EXPECT_HEX(c.wantPc, Cpu.PC);
        EXPECT_EQ(1u, Cpu.Halted);
        EXPECT_EQ(1u, Cpu.IFF);
    }
}

struct AcceptCase {
    const char* name;
    uint16_t mode;
    uint16_t wantPc;
    unsigned cost;
};

void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class AcceptFromHalt : public Interrupts, public ::testing::WithParamInterface<AcceptCase> {};

// EI; HALT, then the frame end: leaving HALT moves PC past it, so the
// address pushed is that of the instruction after the HALT.
TEST_P(AcceptFromHalt, PushesTheAddressAfterHaltAndJumpsByMode) {
    const AcceptCase& c = GetParam();
    Options.highVideoSync = 1;
    Cpu.IM = c.mode;
    Cpu.I = 0x90;
    Load(0x90FF, {0x34, 0x12});  // the IM 2 vector
    Code({0xFB, 0x76});          // EI; HALT
    Run(2);
    ASSERT_HEX(CodeAt + 1u, Cpu.PC);
    ASSERT_EQ(1u, Cpu.Halted);
    const uint8_t r = Cpu.RCounter;

    LeaveHalt();
    EXPECT_EQ(0u, Cpu.Halted);
    EXPECT_EQ(c.cost, AcceptInterrupt());
    EXPECT_EQ(0u, Cpu.IFF);
    EXPECT_HEX(StackAt - 2u, Cpu.SP);
    EXPECT_HEX(CodeAt + 2u, Word(Cpu.SP));
    EXPECT_HEX(c.wantPc, Cpu.PC);
    EXPECT_EQ(r, Cpu.RCounter);
}

INSTANTIATE_TEST_SUITE_P(Modes, AcceptFromHalt,
                         ::testing::Values(AcceptCase{"Im0", 0, 0x0038, 13}, AcceptCase{"Im1", 1, 0x0038, 12},
                                           AcceptCase{"Im2", 2, 0x1234, 19},
                                           // a mode only a snapshot can store: no jump
                                           AcceptCase{"Im3", 3, CodeAt + 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// EI has no delay: an interrupt accepted right after it returns to the
// next instruction. Without a HALT, leaving HALT changes nothing.
TEST_F(Interrupts, EiTakesEffectAtOnce) {
    Cpu.IM = 1;
    Code({0xFB});
    Step();
    EXPECT_EQ(1u, Cpu.IFF);
    LeaveHalt();
    EXPECT_HEX(CodeAt + 1u, Cpu.PC);
    EXPECT_EQ(12u, AcceptInterrupt());
    EXPECT_HEX(CodeAt + 1u, Word(Cpu.SP));
}

TEST_F(Interrupts, DiClearsIffAtOnce) {
    Cpu.IFF = 1;
    Code({0xF3});
    Step();
    EXPECT_EQ(0u, Cpu.IFF);
}

// I = 0xFF: the vector's low byte comes from 0xFFFF, its high byte from 0x0000.
TEST_F(Interrupts, Im2VectorWrapsAtTheTopOfMemory) {
    Cpu.IM = 2;
    Cpu.I = 0xFF;
    Memory[0xFFFF] = 0x34;
    EXPECT_EQ(19u, AcceptInterrupt());
    EXPECT_HEX(RomPattern(0) << 8 | 0x34u, Cpu.PC);
}

// The vector is read after the push: a push that overwrites it decides the jump.
TEST_F(Interrupts, Im2VectorIsReadAfterThePush) {
    Cpu.IM = 2;
    Cpu.I = 0x90;
    Load(0x90FF, {0x78, 0x56});
    Cpu.SP = 0x9101;
    Cpu.PC = 0xABCD;
    AcceptInterrupt();
    EXPECT_HEX(0x90FFu, Cpu.SP);
    EXPECT_HEX(0xABCDu, Cpu.PC);
}

// SP = 0x4000: nothing is stored, SP still drops by 2, and the RET of the
// handler returns to whatever the ROM holds there.
TEST_F(Interrupts, AcceptWithStackAtTheRomEdge) {
    Cpu.IM = 1;
    Cpu.SP = 0x4000;
    Memory[0x0038] = 0xC9;  // RET, placed directly into the ROM
    AcceptInterrupt();
    EXPECT_HEX(0x3FFEu, Cpu.SP);
    EXPECT_HEX(RomPattern(0x3FFE), Memory[0x3FFE]);
    EXPECT_HEX(RomPattern(0x3FFF), Memory[0x3FFF]);
    EXPECT_HEX(0x0038u, Cpu.PC);
    Step();
    EXPECT_HEX(RomPattern(0x3FFF) << 8 | RomPattern(0x3FFE), Cpu.PC);
    EXPECT_HEX(0x4000u, Cpu.SP);
}

// RETI at the end of a handler returns with interrupts still disabled.
TEST_F(Interrupts, RetiAfterAnInterruptKeepsInterruptsDisabled) {
    Cpu.IM = 2;
    Cpu.I = 0x90;
    Cpu.IFF = 1;
    Load(0x90FF, {0x00, 0xA0});
    Load(0xA000, {0xED, 0x4D});  // RETI
    AcceptInterrupt();
    ASSERT_HEX(0xA000u, Cpu.PC);
    EXPECT_EQ(14u, Step());
    EXPECT_HEX(CodeAt, Cpu.PC);
    EXPECT_EQ(0u, Cpu.IFF);
}

}  // namespace
}  // namespace tevra::test
