// The frame interrupt and HALT.
#pragma once

#include "core/Z80State.h"

namespace tevra {

// HALT, opcode 76. Line-timed: stays on the HALT until the frame loop moves
// PC past it. Frame-timed: also enables interrupts, and stays only while the
// frame still has time left.
void Halt();

// What the frame loop does before it accepts an interrupt: a halted
// processor moves past its HALT so that the pushed address is the next one.
inline void LeaveHalt() {
    if (Cpu.Halted) {
        Cpu.Halted = 0;
        Cpu.PC = static_cast<uint16_t>(Cpu.PC + 1);
    }
}

// Accepts the maskable interrupt (the caller has checked IFF): IFF = 0,
// pushes PC and jumps by IM. Returns the cost in T-states: 13 in IM 0, 12 in
// IM 1, 19 in IM 2, 0 for any other stored mode (which does not jump).
unsigned AcceptInterrupt();

}  // namespace tevra
