// Shared set-up for the processor tests: a clean machine, code placed in
// memory, and instructions run the way the frame loop runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Flags.h"
#include "core/Interrupts.h"
#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "host/test/TestHost.h"
#include "machine/MachineState.h"

namespace tevra::test {

// F bits in the Z80 layout, as PUSH AF shows them.
namespace f {
constexpr uint8_t S = 0x80, Z = 0x40, Y = 0x20, H = 0x10, X = 0x08, PV = 0x04, N = 0x02, C = 0x01;
}

// Test code runs from here: uncontended RAM, away from the stack.
constexpr uint16_t CodeAt = 0x8000;
constexpr uint16_t StackAt = 0xF000;

// Whatever the ROM holds; a pattern rather than zeros so that a byte read
// from the ROM, or one wrongly written over it, is told apart from RAM.
inline uint8_t RomPattern(unsigned address) {
    return static_cast<uint8_t>(address * 7 + (address >> 8) + 0x5A);
}

inline std::string Hex(unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", v);
    return text;
}

// F written out by flag letters, "-" for a clear bit: SZYHXPNC.
inline std::string FlagText(unsigned fByte) {
    static const char letters[] = "SZYHXPNC";
    std::string s = Hex(fByte) + " ";
    for (unsigned bit = 0; bit < 8; ++bit) s += (fByte & (0x80u >> bit)) ? letters[bit] : '-';
    return s;
}

inline ::testing::AssertionResult SameHex(const char*, const char* gotExpr, unsigned want, unsigned got) {
    if (want == got) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << gotExpr << " is " << Hex(got) << ", expected " << Hex(want);
}

inline ::testing::AssertionResult SameFlags(const char*, const char* gotExpr, unsigned want, unsigned got) {
    if (want == got) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << gotExpr << " is " << FlagText(got) << ", expected " << FlagText(want);
}

#define EXPECT_HEX(want, got) EXPECT_PRED_FORMAT2(::tevra::test::SameHex, want, got)
#define EXPECT_FLAGS(want, got) EXPECT_PRED_FORMAT2(::tevra::test::SameFlags, want, got)
#define ASSERT_HEX(want, got) ASSERT_PRED_FORMAT2(::tevra::test::SameHex, want, got)
#define ASSERT_FLAGS(want, got) ASSERT_PRED_FORMAT2(::tevra::test::SameFlags, want, got)

// The little-endian word at an address, wrapping at 0xFFFF.
inline uint16_t Word(uint16_t at) {
    return static_cast<uint16_t>(Memory[at] | Memory[static_cast<uint16_t>(at + 1)] << 8);
}

// Every register and internal field except the cost of the last instruction.
inline void ExpectSameRegisters(const Z80State& want, const Z80State& got) {
    EXPECT_HEX(want.A, got.A);
    EXPECT_HEX(want.FlagWord, got.FlagWord);
    EXPECT_HEX(want.PvSelector, got.PvSelector);
    EXPECT_HEX(want.NFlag, got.NFlag);
    EXPECT_HEX(want.XyByte, got.XyByte);
    EXPECT_HEX(want.BC, got.BC);
    EXPECT_HEX(want.DE, got.DE);
    EXPECT_HEX(want.HL, got.HL);
    EXPECT_HEX(want.IX, got.IX);
    EXPECT_HEX(want.IY, got.IY);
    EXPECT_HEX(want.SP, got.SP);
    EXPECT_HEX(want.PC, got.PC);
    EXPECT_HEX(want.AltA, got.AltA);
    EXPECT_HEX(want.AltFlagWord, got.AltFlagWord);
    EXPECT_HEX(want.AltBC, got.AltBC);
    EXPECT_HEX(want.AltDE, got.AltDE);
    EXPECT_HEX(want.AltHL, got.AltHL);
    EXPECT_HEX(want.I, got.I);
    EXPECT_HEX(want.RCounter, got.RCounter);
    EXPECT_HEX(want.RBit7, got.RBit7);
    EXPECT_HEX(want.IFF, got.IFF);
    EXPECT_HEX(want.IM, got.IM);
    EXPECT_HEX(want.Halted, got.Halted);
}

class CpuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PowerOnWithBuiltInSettings();
        for (unsigned a = 0; a < RomEnd; ++a) Memory[a] = RomPattern(a);
        std::memset(Memory + RomEnd, 0, sizeof Memory - RomEnd);
        testhost::Reset();
        Cpu.PC = CodeAt;
        Cpu.SP = StackAt;
    }

    // The built-in options and LDIR entries again for whatever runs next.
    void TearDown() override { PowerOnWithBuiltInSettings(); }

    // Writes bytes straight into memory, ROM included, as a loader does.
    static void Load(uint16_t at, const std::vector<uint8_t>& bytes) {
        for (size_t k = 0; k < bytes.size(); ++k) Memory[static_cast<uint16_t>(at + k)] = bytes[k];
    }

    // Places code at CodeAt and points PC at it.
    static void Code(const std::vector<uint8_t>& bytes) {
        Load(CodeAt, bytes);
        Cpu.PC = CodeAt;
    }

    // One instruction as the frame loop runs it: ContentionExtra cleared, the
    // opcode address checked for contention, the instruction executed, R
    // counted once for the opcode fetch. Returns the instruction's T-states.
    static unsigned Step() {
        Cpu.ContentionExtra = 0;
        Contend(Cpu.PC);
        StepInstruction();
        ++Cpu.RCounter;
        return Cpu.InstrTStates;
    }

    static unsigned Run(unsigned instructions) {
        unsigned total = 0;
        for (unsigned k = 0; k < instructions; ++k) total += Step();
        return total;
    }

    // Runs until PC reaches `end`; fails the test if that takes too long.
    static unsigned RunTo(uint16_t end, unsigned limit = 10000) {
        unsigned total = 0, steps = 0;
        while (Cpu.PC != end) {
            if (++steps > limit) {
                ADD_FAILURE() << "PC did not reach " << Hex(end) << " within " << limit << " instructions";
                break;
            }
            total += Step();
        }
        return total;
    }

    // A and F as a program would load them with POP AF.
    static void SetAF(uint8_t a, uint8_t fByte) {
        Cpu.A = a;
        UnpackF(fByte);
    }

    // F as a program sees it: the byte that PUSH AF stores. Runs PUSH AF on
    // a scratch stack and puts everything back afterwards.
    static uint8_t SeenF() {
        const Z80State saved = Cpu;
        constexpr uint16_t scratch = 0xE000;
        const uint8_t low = Memory[scratch - 2], high = Memory[scratch - 1];
        Cpu.SP = scratch;
        MainOpTable[0xF5]();
        const uint8_t seen = Memory[scratch - 2];
        Memory[scratch - 2] = low;
        Memory[scratch - 1] = high;
        Cpu = saved;
        return seen;
    }
};

}  // namespace tevra::test
