// The processor's register file, the 64 KiB address space and the memory
// access operations every instruction goes through.
//
// F is not kept as a Z80 flag byte. It lives decomposed in four fields that
// the arithmetic fills cheaply (see Flags.h):
//   FlagWord   bit 0 C, bit 2 parity, bit 4 H, bit 6 Z, bit 7 S, bit 11 overflow
//   PvSelector 1: P/V is FlagWord bit 2, 0: P/V is FlagWord bit 11
//   NFlag      N as 0 or 1
//   XyByte     bits 3 and 5 are F bits 3 and 5
// F is composed (PackF) only where a program or a file can see it.
#pragma once

#include <bit>
#include <cstdint>

#include "core/LoopClocks.h"
#include "core/Options.h"

namespace tevra {

static_assert(std::endian::native == std::endian::little,
              "the 8-bit register halves are addressed as bytes of the pairs");

struct Z80State {
    uint8_t A = 0;
    uint16_t FlagWord = 0;
    uint8_t PvSelector = 0;
    uint8_t NFlag = 0;
    uint8_t XyByte = 0;
    uint16_t BC = 0, DE = 0, HL = 0;
    uint16_t IX = 0, IY = 0;
    uint16_t SP = 0, PC = 0;
    uint8_t AltA = 0;
    uint16_t AltFlagWord = 0;  // always canonical: low byte is F', bit 11 = bit 2
    uint16_t AltBC = 0, AltDE = 0, AltHL = 0;
    uint8_t I = 0;
    uint8_t RCounter = 0;  // low 7 bits are R; bit 7 is never part of R
    uint8_t RBit7 = 0;     // 0x00 or 0x80, as LD R,A wrote it
    uint16_t IFF = 0;      // single flip-flop; any non-zero value accepts interrupts
    uint16_t IM = 0;
    uint32_t Halted = 0;
    uint8_t InstrTStates = 0;     // cost of the instruction just executed
    uint16_t ContentionExtra = 0;  // 0 or 3
    bool operator==(const Z80State&) const = default;
};

extern Z80State Cpu;

// The whole address space; 0x0000-0x3FFF holds the ROM, which the processor
// never writes. Loaders, the poke and the loader trap write it directly.
alignas(64) extern uint8_t Memory[65536];

constexpr uint16_t RomEnd = 0x4000;

// The 8-bit halves of a register pair, as lvalues.
inline uint8_t& HiByte(uint16_t& pair) { return reinterpret_cast<uint8_t*>(&pair)[1]; }
inline uint8_t& LoByte(uint16_t& pair) { return reinterpret_cast<uint8_t*>(&pair)[0]; }

// Lower-RAM contention: an access to 0x4000-0x7FFF while the beam is on
// lines 48-238 makes the instruction 3 T-states longer. Set, not added.
inline void Contend(uint16_t address) {
    if ((address & 0xC000) == 0x4000 && static_cast<uint32_t>(ScanLine - 48) <= 238 - 48 &&
        Options.lowRamContention == 1)
        Cpu.ContentionExtra = 3;
}

inline uint8_t ReadByte(uint16_t address) {
    Contend(address);
    return Memory[address];
}

inline void WriteByte(uint16_t address, uint8_t value) {
    if (address >= RomEnd) Memory[address] = value;
    Contend(address);
}

inline uint16_t ReadWord(uint16_t address) {
    Contend(address);
    return static_cast<uint16_t>(Memory[address] | Memory[static_cast<uint16_t>(address + 1)] << 8);
}

// Each byte is stored only if its own address is RAM: a word at 0x3FFF puts
// its high byte at 0x4000, a word at 0xFFFF stores only its low byte.
inline void WriteWord(uint16_t address, uint16_t value) {
    const uint16_t next = static_cast<uint16_t>(address + 1);
    if (address >= RomEnd) Memory[address] = static_cast<uint8_t>(value);
    if (next >= RomEnd) Memory[next] = static_cast<uint8_t>(value >> 8);
    if (address >= RomEnd) Contend(next);
}

inline void Push(uint16_t value) {
    Cpu.SP = static_cast<uint16_t>(Cpu.SP - 2);
    WriteWord(Cpu.SP, value);
}

inline uint16_t Pop() {
    const uint16_t value = ReadWord(Cpu.SP);
    Cpu.SP = static_cast<uint16_t>(Cpu.SP + 2);
    return value;
}

// Operand bytes after an opcode are read plainly, without the contention hook.
inline uint8_t FetchByte() { return Memory[Cpu.PC++]; }
inline uint16_t FetchWord() {
    const uint8_t lo = Memory[Cpu.PC++];
    return static_cast<uint16_t>(lo | Memory[Cpu.PC++] << 8);
}

// P/V as the conditions PO/PE and PackF read it.
inline unsigned PvFlag() {
    return Cpu.PvSelector ? (Cpu.FlagWord >> 2) & 1u : (Cpu.FlagWord >> 11) & 1u;
}

inline uint8_t PackF() {
    return static_cast<uint8_t>((Cpu.FlagWord & 0xD1) | PvFlag() << 2 | (Cpu.NFlag ? 0x02 : 0) |
                                (Cpu.XyByte & 0x28));
}

// The canonical flag word of an F byte: bits 2 and 11 agree, so either
// P/V selector reads the same flag.
inline uint16_t CanonicalFlagWord(uint8_t f) { return static_cast<uint16_t>(f | (f & 0x04) << 9); }

// Loads the flag storage of a register set from an F byte; the word becomes
// canonical, so the selector may stay as it is.
inline void UnpackF(Z80State& state, uint8_t f) {
    state.FlagWord = CanonicalFlagWord(f);
    state.NFlag = (f >> 1) & 1;
    state.XyByte = f;
}
inline void UnpackF(uint8_t f) { UnpackF(Cpu, f); }

// EX AF,AF' in its three steps: make FlagWord canonical, exchange, and
// derive N and X/Y from the incoming canonical word.
inline void ExchangeAf() {
    const unsigned pv = PvFlag();
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~0x082Eu) | Cpu.NFlag << 1 | pv << 2 |
                                         pv << 11 | (Cpu.XyByte & 0x28));
    const uint8_t a = Cpu.A;
    Cpu.A = Cpu.AltA;
    Cpu.AltA = a;
    const uint16_t f = Cpu.FlagWord;
    Cpu.FlagWord = Cpu.AltFlagWord;
    Cpu.AltFlagWord = f;
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~0x0800u) | (Cpu.FlagWord & 0x04) << 9);
    Cpu.NFlag = (Cpu.FlagWord >> 1) & 1;
    Cpu.XyByte = static_cast<uint8_t>((Cpu.XyByte & ~0x28) | (Cpu.FlagWord & 0x28));
}

// R as LD A,R reads it.
inline uint8_t ReadR() { return static_cast<uint8_t>((Cpu.RCounter & 0x7F) | Cpu.RBit7); }

// Puts the processor into its start state: every field zero, PC 0.
void ResetProcessor();

}  // namespace tevra
