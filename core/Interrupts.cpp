#include "core/Interrupts.h"

#include "core/LoopClocks.h"
#include "core/Options.h"

namespace tevra {

void Halt() {
    Cpu.Halted = 1;
    if (Options.highVideoSync) {
        --Cpu.PC;
    } else {
        Cpu.IFF = 1;
        if (FrameClock <= FRAME_TSTATES) --Cpu.PC;
    }
    Cpu.InstrTStates = 4;
}

unsigned AcceptInterrupt() {
    Cpu.IFF = 0;
    Push(Cpu.PC);
    switch (Cpu.IM) {
    case 0:  // the data bus holds 0xFF: RST 38
        Cpu.PC = 0x0038;
        return 13;
    case 1:
        Cpu.PC = 0x0038;
        return 12;
    case 2: {
        // The vector is read after the push, plainly, wrapping at 0xFFFF.
        const uint16_t vector = static_cast<uint16_t>(Cpu.I << 8 | 0xFF);
        Cpu.PC = static_cast<uint16_t>(Memory[vector] | Memory[static_cast<uint16_t>(vector + 1)] << 8);
        return 19;
    }
    default:  // only a loaded snapshot stores another mode: no jump
        return 0;
    }
}

}  // namespace tevra
