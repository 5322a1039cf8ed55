#include "machine/MachineState.h"

#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "machine/FrameLoop.h"
#include "tape/TapeInput.h"

namespace tevra {

void PowerOnMachine() {
    ResetProcessor();
    ResetPorts();
    ResetLoopClocks();
    ResetLoopState();
    ResetSoundState();
    ClearPendingPoke();
    ResetTapeInput();
}

void ResetMachine() {
    Cpu.Halted = 0;
    BorderColour = 7;
    Cpu.PC = 0;
    Cpu.IFF = 0;
    ClearPendingPoke();
}

}  // namespace tevra
