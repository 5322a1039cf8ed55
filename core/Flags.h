// Every flag rule of the processor, in one place. Handlers only choose the
// operands and call these.
//
// Legend: r result, v operand, c old carry. FlagWord bits: C 0x001, parity
// 0x004, H 0x010, Z 0x040, S 0x080, overflow 0x800. "Sel" is PvSelector.
//
//   op       C            H              bit 2   bit 11     Sel  N  XyByte
//   Add8     A+v>FF       nibble carry   parity  overflow   0    0  r
//   Adc8     A+v+c>FF     nibble carry   parity  overflow   0    0  r
//   Sub8     A<v          nibble borrow  parity  overflow   0    1  r
//   Sbc8     A<v+c        nibble borrow  parity  overflow   0    1  r
//   Cp8      as Sub8, A unchanged                            0    1  v
//   Inc8     -            low nibble F   parity  v==7F      0    0  r
//   Dec8     -            low nibble 0   parity  v==80      0    1  r
//   And8     0            1              parity  -          1    0  r
//   Xor8/Or8 0            0              parity  -          1    0  r
//   rotates  shifted out  0              parity  0 (Rlc..Rr), - (Sla, Sra, Srl)
//                                                           1    0  r
//   Sll8     shifted out  0              parity  0          -    -  -
//   AddWord  16-bit carry carry out of bit 3 (not bit 11); S, Z, P/V kept; N 0; Xy high byte
//   Adc/SbcWord as the 8-bit forms on 16 bits, H still at bit 3, parity of the low byte
// "-" means unchanged. S is bit 7 of r and Z is r==0 wherever the row sets them.
#pragma once

#include <array>
#include <cstdint>

#include "core/Z80State.h"

namespace tevra {

namespace flagbits {
constexpr uint16_t C = 0x001, Parity = 0x004, H = 0x010, Z = 0x040, S = 0x080, Overflow = 0x800;
}

// S, Z and parity of an 8-bit result, in FlagWord positions.
constexpr std::array<uint8_t, 256> MakeSzpTable() {
    std::array<uint8_t, 256> t{};
    for (unsigned r = 0; r < 256; ++r) {
        unsigned ones = 0;
        for (unsigned b = r; b; b >>= 1) ones += b & 1;
        t[r] = static_cast<uint8_t>((r & 0x80) | (r == 0 ? 0x40 : 0) | ((ones & 1) ? 0 : 0x04));
    }
    return t;
}
inline constexpr std::array<uint8_t, 256> SzpTable = MakeSzpTable();

inline unsigned CarryFlag() { return Cpu.FlagWord & 1u; }

// ---- 8-bit arithmetic on A ----

// Flags of A + v + carry; returns the result. Shared by Add8 and Adc8.
inline uint8_t AddFlags(uint8_t v, unsigned carry) {
    const unsigned a = Cpu.A, s = a + v + carry;
    const uint8_t r = static_cast<uint8_t>(s);
    Cpu.FlagWord = static_cast<uint16_t>(SzpTable[r] | (s >> 8) | ((a ^ v ^ s) & 0x10) |
                                         ((a ^ r) & (v ^ r) & 0x80) << 4);
    Cpu.PvSelector = 0;
    Cpu.NFlag = 0;
    Cpu.XyByte = r;
    return r;
}

inline void Add8(uint8_t v) { Cpu.A = AddFlags(v, 0); }
inline void Adc8(uint8_t v) { Cpu.A = AddFlags(v, CarryFlag()); }

// Flags of A - v - borrow; returns the result. Shared by Sub8, Sbc8 and Cp8.
inline uint8_t SubtractFlags(uint8_t v, unsigned borrow) {
    const unsigned a = Cpu.A, s = a - v - borrow;
    const uint8_t r = static_cast<uint8_t>(s);
    Cpu.FlagWord = static_cast<uint16_t>(SzpTable[r] | ((s >> 8) & 1) | ((a ^ v ^ s) & 0x10) |
                                         ((a ^ v) & (a ^ r) & 0x80) << 4);
    Cpu.PvSelector = 0;
    Cpu.NFlag = 1;
    return r;
}

inline void Sub8(uint8_t v) {
    Cpu.A = SubtractFlags(v, 0);
    Cpu.XyByte = Cpu.A;
}

inline void Sbc8(uint8_t v) {
    Cpu.A = SubtractFlags(v, CarryFlag());
    Cpu.XyByte = Cpu.A;
}

inline void Cp8(uint8_t v) {
    SubtractFlags(v, 0);
    Cpu.XyByte = v;
}

// AND, XOR, OR: H as given, P/V reads the parity, bit 11 is left alone.
inline void LogicResult(uint8_t r, uint16_t halfCarry) {
    Cpu.FlagWord = static_cast<uint16_t>(SzpTable[r] | halfCarry | (Cpu.FlagWord & flagbits::Overflow));
    Cpu.PvSelector = 1;
    Cpu.NFlag = 0;
    Cpu.XyByte = r;
    Cpu.A = r;
}

inline void And8(uint8_t v) { LogicResult(Cpu.A & v, flagbits::H); }
inline void Xor8(uint8_t v) { LogicResult(Cpu.A ^ v, 0); }
inline void Or8(uint8_t v) { LogicResult(Cpu.A | v, 0); }

// ---- in place on a byte ----

inline void Inc8(uint8_t& v) {
    const uint8_t r = static_cast<uint8_t>(v + 1);
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & flagbits::C) | SzpTable[r] |
                                         ((r & 0x0F) == 0 ? flagbits::H : 0) |
                                         (v == 0x7F ? flagbits::Overflow : 0));
    Cpu.PvSelector = 0;
    Cpu.NFlag = 0;
    Cpu.XyByte = r;
    v = r;
}

inline void Dec8(uint8_t& v) {
    const uint8_t r = static_cast<uint8_t>(v - 1);
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & flagbits::C) | SzpTable[r] |
                                         ((v & 0x0F) == 0 ? flagbits::H : 0) |
                                         (v == 0x80 ? flagbits::Overflow : 0));
    Cpu.PvSelector = 0;
    Cpu.NFlag = 1;
    Cpu.XyByte = r;
    v = r;
}

// The common tail of the rotates and shifts: H 0, S, Z, parity, the new carry.
// keepOverflow: Sla8, Sra8 and Srl8 leave bit 11 alone; the others clear it.
template <bool keepOverflow>
inline void ShiftResult(uint8_t& v, uint8_t r, unsigned carry) {
    Cpu.FlagWord = static_cast<uint16_t>(SzpTable[r] | carry |
                                         (keepOverflow ? Cpu.FlagWord & flagbits::Overflow : 0));
    Cpu.PvSelector = 1;
    Cpu.NFlag = 0;
    Cpu.XyByte = r;
    v = r;
}

inline void Rlc8(uint8_t& v) { ShiftResult<false>(v, static_cast<uint8_t>(v << 1 | v >> 7), v >> 7); }
inline void Rrc8(uint8_t& v) { ShiftResult<false>(v, static_cast<uint8_t>(v >> 1 | v << 7), v & 1u); }
inline void Rl8(uint8_t& v) { ShiftResult<false>(v, static_cast<uint8_t>(v << 1 | CarryFlag()), v >> 7); }
inline void Rr8(uint8_t& v) { ShiftResult<false>(v, static_cast<uint8_t>(v >> 1 | CarryFlag() << 7), v & 1u); }
inline void Sla8(uint8_t& v) { ShiftResult<true>(v, static_cast<uint8_t>(v << 1), v >> 7); }
inline void Sra8(uint8_t& v) { ShiftResult<true>(v, static_cast<uint8_t>((v >> 1) | (v & 0x80)), v & 1u); }
inline void Srl8(uint8_t& v) { ShiftResult<true>(v, static_cast<uint8_t>(v >> 1), v & 1u); }

// SLL leaves the selector, N and XyByte as they were.
inline void Sll8(uint8_t& v) {
    const uint8_t r = static_cast<uint8_t>(v << 1 | 1);
    Cpu.FlagWord = static_cast<uint16_t>(SzpTable[r] | (v >> 7));
    v = r;
}

// Rotate/shift operation number as the CB opcode's bits 5-3 give it.
template <unsigned Operation>
inline void ShiftOp(uint8_t& v) {
    if constexpr (Operation == 0) Rlc8(v);
    else if constexpr (Operation == 1) Rrc8(v);
    else if constexpr (Operation == 2) Rl8(v);
    else if constexpr (Operation == 3) Rr8(v);
    else if constexpr (Operation == 4) Sla8(v);
    else if constexpr (Operation == 5) Sra8(v);
    else if constexpr (Operation == 6) Sll8(v);
    else Srl8(v);
}

// RLCA, RRCA, RLA, RRA: the rotation's carry, H 0, N 0, XyByte A; S, Z,
// P/V and the selector stay as they were before the instruction.
template <unsigned Operation>
inline void RotateA() {
    const uint16_t kept = Cpu.FlagWord & (flagbits::S | flagbits::Z | flagbits::Parity | flagbits::Overflow);
    const uint8_t selector = Cpu.PvSelector;
    ShiftOp<Operation>(Cpu.A);
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & flagbits::C) | kept);
    Cpu.PvSelector = selector;
}

// The eight 8-bit operations on A as opcode bits 5-3 number them.
template <unsigned Operation>
inline void AluOp(uint8_t v) {
    if constexpr (Operation == 0) Add8(v);
    else if constexpr (Operation == 1) Adc8(v);
    else if constexpr (Operation == 2) Sub8(v);
    else if constexpr (Operation == 3) Sbc8(v);
    else if constexpr (Operation == 4) And8(v);
    else if constexpr (Operation == 5) Xor8(v);
    else if constexpr (Operation == 6) Or8(v);
    else Cp8(v);
}

// BIT n: Z, and both P/V bits, set when the bit is 0; S only for bit 7.
inline void TestBit(unsigned n, uint8_t v) {
    const bool zero = ((v >> n) & 1) == 0;
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & flagbits::C) | flagbits::H |
                                         (zero ? flagbits::Z | flagbits::Parity | flagbits::Overflow : 0) |
                                         (n == 7 ? v & 0x80 : 0));
    Cpu.NFlag = 0;
    Cpu.XyByte = v;
}

// ---- 16-bit ----

inline void AddWord(uint16_t& target, uint16_t v) {
    const uint32_t s = static_cast<uint32_t>(target) + v;
    Cpu.FlagWord = static_cast<uint16_t>(
        (Cpu.FlagWord & (flagbits::S | flagbits::Z | flagbits::Parity | flagbits::Overflow)) | (s >> 16) |
        (((target & 0x0F) + (v & 0x0F)) & 0x10));
    Cpu.NFlag = 0;
    Cpu.XyByte = static_cast<uint8_t>(s >> 8);
    target = static_cast<uint16_t>(s);
}

inline void AdcWord(uint16_t v) {
    const unsigned hl = Cpu.HL, c = CarryFlag();
    const uint32_t s = hl + v + c;
    const uint16_t r = static_cast<uint16_t>(s);
    Cpu.FlagWord = static_cast<uint16_t>((s >> 16) | (((hl & 0x0F) + (v & 0x0F) + c) & 0x10) |
                                         ((r >> 8) & 0x80) | (r == 0 ? flagbits::Z : 0) |
                                         (SzpTable[r & 0xFF] & flagbits::Parity) |
                                         (((hl ^ r) & (v ^ r) & 0x8000) >> 4));
    Cpu.PvSelector = 0;
    Cpu.NFlag = 0;
    Cpu.XyByte = static_cast<uint8_t>(r >> 8);
    Cpu.HL = r;
}

inline void SbcWord(uint16_t v) {
    const unsigned hl = Cpu.HL, c = CarryFlag();
    const uint32_t s = hl - v - c;
    const uint16_t r = static_cast<uint16_t>(s);
    Cpu.FlagWord = static_cast<uint16_t>(((s >> 16) & 1) | (((hl & 0x0F) - (v & 0x0F) - c) & 0x10) |
                                         ((r >> 8) & 0x80) | (r == 0 ? flagbits::Z : 0) |
                                         (SzpTable[r & 0xFF] & flagbits::Parity) |
                                         (((hl ^ v) & (hl ^ r) & 0x8000) >> 4));
    Cpu.PvSelector = 0;
    Cpu.NFlag = 1;
    Cpu.XyByte = static_cast<uint8_t>(r >> 8);
    Cpu.HL = r;
}

// ---- instructions that write flags themselves ----

// DAA with the correction steps as this machine defines them: H becomes the
// "low nibble needs correcting" condition in both directions, and after a
// subtraction the carry can come from the low correction alone.
inline void Daa() {
    const uint8_t a0 = Cpu.A;
    const unsigned c0 = CarryFlag();
    const bool low = (a0 & 0x0F) > 9 || (Cpu.FlagWord & flagbits::H);
    unsigned carry;
    if (Cpu.NFlag == 0) {
        if (low) Cpu.A = static_cast<uint8_t>(Cpu.A + 6);
        if (a0 > 0x99 || c0) {
            Cpu.A = static_cast<uint8_t>(Cpu.A + 0x60);
            carry = 1;
        } else {
            carry = 0;
        }
    } else {
        unsigned c1 = 0;
        if (low) {
            c1 = (c0 || a0 < 6) ? 1 : 0;
            Cpu.A = static_cast<uint8_t>(Cpu.A - 6);
        }
        if (a0 > 0x99 || c0) {
            Cpu.A = static_cast<uint8_t>(Cpu.A - 0x60);
            carry = 1;
        } else {
            carry = c1;
        }
    }
    Cpu.FlagWord = static_cast<uint16_t>(SzpTable[Cpu.A] | carry | (low ? flagbits::H : 0));
    Cpu.PvSelector = 1;
    Cpu.XyByte = Cpu.A;
}

inline void Cpl() {
    Cpu.A = static_cast<uint8_t>(~Cpu.A);
    Cpu.FlagWord |= flagbits::H;
    Cpu.NFlag = 1;
    Cpu.XyByte = Cpu.A;
}

inline void Scf() {
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~flagbits::H) | flagbits::C);
    Cpu.NFlag = 0;
    Cpu.XyByte = Cpu.A;
}

inline void Ccf() {
    const unsigned c = CarryFlag();
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~(flagbits::H | flagbits::C)) | (c << 4) | (c ^ 1));
    Cpu.NFlag = 0;
}

inline void Neg() {
    const uint8_t old = Cpu.A;
    Cpu.A = 0;
    Cpu.A = SubtractFlags(old, 0);
    Cpu.XyByte = Cpu.A;
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~(flagbits::Parity | flagbits::Overflow)) |
                                         (old == 0x80 ? flagbits::Parity | flagbits::Overflow : 0));
}

// LD A,I and LD A,R: P/V shows whether IFF is exactly 1.
inline void LoadAFlags() {
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & flagbits::C) | (Cpu.A & 0x80) |
                                         (Cpu.A == 0 ? flagbits::Z : 0) |
                                         (Cpu.IFF == 1 ? flagbits::Parity | flagbits::Overflow : 0));
    Cpu.NFlag = 0;
}

// Sets both P/V bits to one value, as BIT, NEG and the block instructions do.
inline void SetBothPv(bool on) {
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~(flagbits::Parity | flagbits::Overflow)) |
                                         (on ? flagbits::Parity | flagbits::Overflow : 0));
}

// IN r,(C) and IN (C): the flags of the byte read.
inline void InputFlags(uint8_t v) {
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & flagbits::C) | SzpTable[v]);
    Cpu.PvSelector = 1;
    Cpu.NFlag = 0;
    Cpu.XyByte = v;
}

// IN A,(n): every flag stays; only F bits 3 and 5 come from the byte read.
inline void InputAFlags(uint8_t v) { Cpu.XyByte = v; }

// RRD: S and Z from A, H 0, N 0, X/Y from A; C and P/V (both bits and the
// selector) stay, since no parity is computed.
inline void RrdFlags() {
    Cpu.FlagWord = static_cast<uint16_t>(
        (Cpu.FlagWord & (flagbits::C | flagbits::Parity | flagbits::Overflow)) | (Cpu.A & 0x80) |
        (Cpu.A == 0 ? flagbits::Z : 0));
    Cpu.NFlag = 0;
    Cpu.XyByte = Cpu.A;
}

// RLD: S and Z from A, N 0, X/Y from A; H, C and bit 2 stay, and P/V then
// reads bit 2, whatever it last held.
inline void RldFlags() {
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~(flagbits::S | flagbits::Z)) | (Cpu.A & 0x80) |
                                         (Cpu.A == 0 ? flagbits::Z : 0));
    Cpu.PvSelector = 1;
    Cpu.NFlag = 0;
    Cpu.XyByte = Cpu.A;
}

// LDI, LDD: H 0, P/V = more bytes to go (BC != 0), N 0; S, Z, C and X/Y stay.
inline void LoadStepFlags(bool more) {
    Cpu.FlagWord &= static_cast<uint16_t>(~flagbits::H);
    SetBothPv(more);
    Cpu.NFlag = 0;
}

// LDIR, LDDR, both forms: H 0, P/V 0 and N 0 whether they repeat or end.
inline void LoadRepeatFlags() {
    Cpu.FlagWord &= static_cast<uint16_t>(~(flagbits::H | flagbits::Parity | flagbits::Overflow));
    Cpu.NFlag = 0;
}

// CPI, CPD: the comparison with the byte, then P/V = more bytes to go, N 1,
// and the carry as it was before.
inline void CompareStepFlags(uint8_t v, bool more) {
    const uint16_t carry = Cpu.FlagWord & flagbits::C;
    Cp8(v);
    SetBothPv(more);
    Cpu.NFlag = 1;
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~flagbits::C) | carry);
}

// CPIR, CPDR when they end (no flag changes while they repeat): Z = found,
// P/V = more bytes to go, N 1; S, H, C, X/Y and the selector stay.
inline void CompareRepeatEndFlags(bool found, bool more) {
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & ~flagbits::Z) | (found ? flagbits::Z : 0));
    SetBothPv(more);
    Cpu.NFlag = 1;
}

// INIR, INDR, OTIR, OTDR end every execution with Z 1, S 0, H 0, P/V 0 and
// N 1; C stays.
inline void BlockIoFlags() {
    Cpu.FlagWord = static_cast<uint16_t>((Cpu.FlagWord & flagbits::C) | flagbits::Z);
    Cpu.NFlag = 1;
}

// INIR, INDR: as BlockIoFlags, and X/Y from the byte read, P/V read from bit 2.
inline void BlockInputFlags(uint8_t v) {
    BlockIoFlags();
    Cpu.XyByte = v;
    Cpu.PvSelector = 1;
}

// Conditions by the 3-bit code of JP/JR/CALL/RET cc: NZ Z NC C PO PE P M.
template <unsigned Code>
inline bool Condition() {
    if constexpr (Code == 0) return !(Cpu.FlagWord & flagbits::Z);
    else if constexpr (Code == 1) return Cpu.FlagWord & flagbits::Z;
    else if constexpr (Code == 2) return !(Cpu.FlagWord & flagbits::C);
    else if constexpr (Code == 3) return Cpu.FlagWord & flagbits::C;
    else if constexpr (Code == 4) return PvFlag() == 0;
    else if constexpr (Code == 5) return PvFlag() == 1;
    else if constexpr (Code == 6) return !(Cpu.FlagWord & flagbits::S);
    else return Cpu.FlagWord & flagbits::S;
}

}  // namespace tevra
