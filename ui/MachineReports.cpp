/*
 * Gives the application's side of failures that lower layers report. InstallMachineReports points
 * the FullScreenRefused and SoundOutputFailed hooks at local functions, each showing a message box
 * with an empty caption. ResumeEmulation reports a failed capture only after RunEmulation has
 * returned. SoundOutputMessage maps the failing sound step to its text, for the hook and for
 * anyone else who needs it.
 */
#include "ui/MachineReports.h"

#include <string>

#include "audio/SoundOutput.h"
#include "machine/FrameLoop.h"
#include "machine/WindowModes.h"
#include "host/Dialogs.h"

namespace tevra {

namespace {

// These two messages have an empty caption and OK and Cancel; the answer
// changes nothing.
void ShowWithEmptyCaption(const char* text) { host::MessageBox(text, std::string(""), host::Buttons::OkCancel); }

void ShowFullScreenRefused() { ShowWithEmptyCaption("Errore"); }

void ShowSoundOutputFailed(host::SoundOpen step) { ShowWithEmptyCaption(SoundOutputMessage(step)); }

}  // namespace

void InstallMachineReports() {
    FullScreenRefused = &ShowFullScreenRefused;
    SoundOutputFailed = &ShowSoundOutputFailed;
}

void ResumeEmulation() {
    if (RunEmulation() == LoopExit::CaptureFailed) host::MessageBox("Errore: Lock");
}

const char* SoundOutputMessage(host::SoundOpen step) {
    switch (step) {
    case host::SoundOpen::DeviceFailed: return "ERRORE: DirectSoundCreate";
    case host::SoundOpen::CooperationFailed: return "ERRORE: SetCooperativeLevel";
    case host::SoundOpen::BufferFailed: return "ERRORE: DirectSoundBuffer";
    case host::SoundOpen::Ok: break;
    }
    // Ok is no failure and gets the empty text; this return also covers a step outside the named
    // cases.
    return "";
}

}  // namespace tevra
