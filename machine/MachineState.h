// The machine's starts, in one table: every owner of machine state with its
// power-on step and, where it has one, the part of it that F6 and the
// "Reset" command put back. The program's start-up, F6, "Reset", the tests,
// the benchmark and the fuzzers all start the machine through this table.
#pragma once

#include <span>

namespace tevra {

struct StartStep {
    const char* owner;
    void (*powerOn)();
    // What F6 and "Reset" do to this owner; nullptr leaves it as it is.
    void (*reset)();
    // A setting rather than machine state: the built-in options and the
    // commands, listener and failure receivers the application installs.
    // The program's start-up has them from the new process (and installs
    // its own before it powers on), so only PowerOnWithBuiltInSettings runs
    // these steps.
    bool setting;
};

// Every owner's steps, in the order the starts run them.
std::span<const StartStep> StartSteps();

// The program's start-up: every power-on step but the settings. Memory is
// left as it is (start-up has loaded the ROM before this, and reads the
// options after).
void PowerOnMachine();

// Every power-on step, the settings included: the machine as a new process
// holds it before start-up. For a process that starts many machines in
// turn: the tests, the benchmark and the fuzzers.
void PowerOnWithBuiltInSettings();

// F6 and "Reset": restarts the ROM from address 0: HALT left, border white,
// PC 0, interrupts off, the poke cleared. The other registers, the
// interrupt mode and RAM keep their values. The window title is the
// caller's: F6 and "Reset" follow different rules.
void ResetMachine();

}  // namespace tevra
