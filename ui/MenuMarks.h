// Every check mark of the main menu is written here, and only here, from
// the options and the state of the live input.
//
// The on/off options are the exception that proves the rule: their marks are
// the authority. Start-up makes them agree with the options once
// (MarkToggles); afterwards a toggle command reads its own mark and flips
// option and mark together (FlipToggle).
//
// One function per group of items, and MarkAllFromOptions for all of them.
// A new group of items gets its own Mark... function here, called from
// MarkAllFromOptions when the options decide it.
#pragma once

#include "core/Options.h"

namespace tevra {

// "Alta sincronizz.video", "Emulaz. RAM bassa", "LDIR", "ISSUE 2",
// "Emulazione TV" and the recorder's "Uscita audio", from their options.
void MarkToggles();

// A toggle command: reads the item's mark, sets the option to 0 when it was
// checked and to 1 when it was not, and flips the mark. Returns the new state.
bool FlipToggle(int id, int& option);

// "Dimensioni schermo": "Schermo intero" when fullScreen is 1, otherwise
// "1:1" for a 320-pixel-wide window and "2:1" for any other.
void MarkWindowSize();

// "Frequenza refresh video": the item of refreshRate 1-5; none at maximum
// speed, whose rate is no item's.
void MarkRefreshRate();

// "Joystick": the item of the joystick option.
void MarkJoystick();

// "Uscita audio" of "&Opzioni": "Standard" with the sound card, otherwise
// "Speaker" while the beeper is on, otherwise "Niente".
void MarkSoundOutput();

// "&Registratore": "Play" while the live input runs, "Stop" otherwise.
void MarkRecorder();

// Every group above, from the options: start-up,
// once the option file has been read.
void MarkAllFromOptions();

// Shows a change that code below the application reported (see
// OptionsChanged in core/Options.h).
void ShowChangedOptions(OptionGroup group);

// Makes ShowChangedOptions the listener for those reports.
void ListenForOptionChanges();

}  // namespace tevra
