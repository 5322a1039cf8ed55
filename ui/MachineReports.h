// What the machine's layers report and leave to the application to show:
// the frame loop's failed live input, the host refusing full screen, a sound
// output that cannot be made.
#pragma once

#include "host/Sound.h"

namespace tevra {

// Installs the reports of the window modes and of the sound output, whose
// messages come at the moment of the failure, in the middle of what the
// lower layer does.
void InstallMachineReports();

// RunEmulation, then "Errore: Lock" when the run ended because a block of
// the live input could not be locked (the pointer is shown again by then).
void ResumeEmulation();

// The message of a sound output that could not be made, by the step that
// failed.
const char* SoundOutputMessage(host::SoundOpen step);

}  // namespace tevra
