// The four instruction tables and the step that executes one instruction.
//
// Every entry is a plain handler without arguments. On entry PC points past
// the opcode (past the prefixed opcode for the prefixed tables); the handler
// reads its operands at PC, leaves PC at the next instruction and stores the
// instruction's whole cost, prefixes included, in Cpu.InstrTStates.
#pragma once

#include <array>
#include <cstdint>

#include "core/Z80State.h"

namespace tevra {

using OpHandler = void (*)();
using OpTable = std::array<OpHandler, 256>;

extern OpTable MainOpTable;   // first opcode byte
extern OpTable CbOpTable;     // byte after CB
extern OpTable EdOpTable;     // byte after ED; entries B0 and B8 follow ldirExact
extern OpTable IndexOpTable;  // byte after DD or FD; works on the IX slot

// Executes one instruction. The caller counts R for the opcode fetch and
// adds Cpu.InstrTStates to its clocks.
inline void StepInstruction() {
    const uint8_t opcode = Memory[Cpu.PC++];
    MainOpTable[opcode]();
}

// Puts the step forms (exact) or the whole-block forms of LDIR and LDDR
// into EdOpTable entries B0 and B8.
void InstallLdirHandlers(bool exact);

// Entry 0x14 of MainOpTable: INC D, unless it is the INC D that starts the
// ROM's byte loader (PC 0x0557 once the opcode is fetched) and the installed
// tape handler takes the call over. The handler returns true when it has
// served the load, false to let INC D run.
void LoaderTrap();
extern bool (*LoaderTrapHook)();

}  // namespace tevra
