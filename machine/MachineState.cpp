#include "machine/MachineState.h"

#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "machine/FrameLoop.h"
#include "machine/WindowModes.h"
#include "tape/TapeInput.h"

namespace tevra {

namespace {

// The processor's part of a reset: out of HALT, from address 0, with
// interrupts off; the other registers and the interrupt mode stay.
void RestartProcessor() {
    Cpu.Halted = 0;
    Cpu.PC = 0;
    Cpu.IFF = 0;
}

// The ports' part of a reset: the border white until the ROM sets it.
void WhiteBorder() { BorderColour = 7; }

void BuiltInOptions() {
    Options = OptionState{};
    InstallLdirHandlers(Options.ldirExact != 0);
}

void NoFunctionKeyCommands() { FunctionKeyCommands = {}; }

void NoOptionsListener() { OptionsChangedListener = nullptr; }

// The receivers of the machine's failures, which the application installs.
void NoFailureReceivers() {
    FullScreenRefused = nullptr;
    SoundOutputFailed = nullptr;
}

constexpr StartStep Steps[] = {
    // owner              power-on                 F6 and "Reset"       setting
    {"processor",         &ResetProcessor,         &RestartProcessor,   false},
    {"ports",             &ResetPorts,             &WhiteBorder,        false},
    {"loop clocks",       &ResetLoopClocks,        nullptr,             false},
    // The loop's frame counters, the flash, the pending and deferred
    // commands and the resume request.
    {"loop state",        &ResetLoopState,         nullptr,             false},
    {"sound",             &ResetSoundState,        nullptr,             false},
    {"poke",              &ClearPendingPoke,       &ClearPendingPoke,   false},
    // The tape input's source and sample clock, the tape image, the tape
    // signal, the recording and the live input.
    {"tape",              &ResetTapeInput,         nullptr,             false},
    {"options",           &BuiltInOptions,         nullptr,             true},
    {"function keys",     &NoFunctionKeyCommands,  nullptr,             true},
    {"options listener",  &NoOptionsListener,      nullptr,             true},
    {"failure receivers", &NoFailureReceivers,     nullptr,             true},
};

}  // namespace

std::span<const StartStep> StartSteps() { return Steps; }

void PowerOnMachine() {
    for (const StartStep& step : Steps)
        if (!step.setting) step.powerOn();
}

void PowerOnWithBuiltInSettings() {
    for (const StartStep& step : Steps) step.powerOn();
}

void ResetMachine() {
    for (const StartStep& step : Steps)
        if (step.reset) step.reset();
}

}  // namespace tevra
