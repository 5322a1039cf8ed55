// The machine's two starts: the power-on state that start-up and the tests
// begin from, and the reset that F6 and the "Reset" command share.
#pragma once

namespace tevra {

// Every group of machine state in its power-on state, each by its owner:
// the processor, the ports, the loop clocks, the loop state, the sound
// output's state and the poke. Memory and the options are left as they are
// (start-up has loaded the ROM before this, and reads the options after).
void PowerOnMachine();

// Restarts the ROM from address 0: HALT left, border white, PC 0, interrupts
// off, the poke cleared. The other registers, the interrupt mode and RAM
// keep their values. The window title is the caller's: F6 and "Reset"
// follow different rules.
void ResetMachine();

}  // namespace tevra
