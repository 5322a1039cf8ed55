// The processor's registers in one value, so that a test compares the whole
// set in one assertion and a failure shows every register.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>

#include "core/Z80State.h"

namespace tevra::testsupport {

struct RegisterSet {
    uint8_t A = 0, F = 0;  // F composed by PackF
    uint16_t BC = 0, DE = 0, HL = 0, IX = 0, IY = 0, SP = 0, PC = 0;
    uint8_t AltA = 0;
    uint16_t AltFlagWord = 0;  // as held: F' in the low byte, bit 11 a copy of P/V
    uint16_t AltBC = 0, AltDE = 0, AltHL = 0;
    uint8_t I = 0;
    uint8_t R = 0;      // as LD A,R reads it
    uint8_t RBit7 = 0;  // as held: 0 or 0x80
    uint16_t IFF = 0, IM = 0;
    uint32_t Halted = 0;
    bool operator==(const RegisterSet&) const = default;
};

// The live processor's registers.
inline RegisterSet Registers() {
    return {Cpu.A,    PackF(),   Cpu.BC,    Cpu.DE,    Cpu.HL,    Cpu.IX,    Cpu.IY,
            Cpu.SP,   Cpu.PC,    Cpu.AltA,  Cpu.AltFlagWord,      Cpu.AltBC, Cpu.AltDE,
            Cpu.AltHL, Cpu.I,    ReadR(),   Cpu.RBit7, Cpu.IFF,   Cpu.IM,    Cpu.Halted};
}

inline void PrintTo(const RegisterSet& r, std::ostream* os) {
    char text[220];
    std::snprintf(text, sizeof text,
                  "A %02X F %02X BC %04X DE %04X HL %04X IX %04X IY %04X SP %04X PC %04X A' %02X F' word %04X "
                  "BC' %04X DE' %04X HL' %04X I %02X R %02X R bit 7 %02X IFF %u IM %u HALT %u",
                  r.A, r.F, r.BC, r.DE, r.HL, r.IX, r.IY, r.SP, r.PC, r.AltA, r.AltFlagWord, r.AltBC, r.AltDE,
                  r.AltHL, r.I, r.R, r.RBit7, unsigned{r.IFF}, unsigned{r.IM}, unsigned{r.Halted});
    *os << text;
}

}  // namespace tevra::testsupport
