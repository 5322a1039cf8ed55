// The main menu's commands, by command id (ui/MenuIds.h).
//
// Commands run only while the emulation is stopped. A command that should
// resume the emulation when it is done calls RequestResume(); the caller
// then runs ResumeEmulation() and, once that has returned, AfterResumedCommand()
// for what the command left to do after the emulation it resumed.
// RunCommand does all three.
#pragma once

namespace tevra {

// The "Uscita audio" choices of "&Opzioni": the audio mode and the beeper,
// and the marks; refused, marks included, unless the speed is 100 % and
// maximum speed is off.
void SelectStandard();  // sound card
void SelectSpeaker();   // speaker gate
void SelectNiente();    // no beeper

// Hands F2 and F3 in the running emulation to the snapshot commands.
void InstallSnapshotKeys();

// Runs the command; ids whose features are not in this build do nothing.
void DispatchCommand(int id);

// After the emulation that a command resumed has stopped: the speed dialog's
// "Uscita audio" marks, which follow the audio mode the run ended with.
void AfterResumedCommand();

// DispatchCommand, then the emulation if the command asked for it, then
// AfterResumedCommand.
void RunCommand(int id);

}  // namespace tevra
