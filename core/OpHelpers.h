// Operand selection shared by the instruction handlers: registers by their
// 3-bit and 2-bit codes, and the cost store.
#pragma once

#include <cstdint>

#include "core/Z80State.h"

namespace tevra::ops {

inline void Cost(uint8_t tstates) { Cpu.InstrTStates = tstates; }

// B C D E H L - A by the 3-bit code (6, the memory operand, is handled by
// the handlers themselves).
template <unsigned Code>
inline uint8_t& Reg8() {
    static_assert(Code != 6 && Code < 8);
    if constexpr (Code == 0) return HiByte(Cpu.BC);
    else if constexpr (Code == 1) return LoByte(Cpu.BC);
    else if constexpr (Code == 2) return HiByte(Cpu.DE);
    else if constexpr (Code == 3) return LoByte(Cpu.DE);
    else if constexpr (Code == 4) return HiByte(Cpu.HL);
    else if constexpr (Code == 5) return LoByte(Cpu.HL);
    else return Cpu.A;
}

// As Reg8, but H and L are the halves of the IX slot.
template <unsigned Code>
inline uint8_t& IndexReg8() {
    if constexpr (Code == 4) return HiByte(Cpu.IX);
    else if constexpr (Code == 5) return LoByte(Cpu.IX);
    else return Reg8<Code>();
}

// BC DE HL SP by the 2-bit code.
template <unsigned Code>
inline uint16_t& Pair() {
    if constexpr (Code == 0) return Cpu.BC;
    else if constexpr (Code == 1) return Cpu.DE;
    else if constexpr (Code == 2) return Cpu.HL;
    else return Cpu.SP;
}

// The signed displacement at PC added to the IX slot.
inline uint16_t IndexAddress() {
    const auto d = static_cast<int8_t>(FetchByte());
    return static_cast<uint16_t>(Cpu.IX + d);
}

}  // namespace tevra::ops
