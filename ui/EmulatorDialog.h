// The main dialog: the window with its menu, the start-up sequence, the
// events that reach the window while the emulation is stopped, and the
// close.
//
// Start-up, in this order: the window and its menu, the ROM, the first part
// of the About box's credit line, the machine's start state and the options
// that start-up fixes, the sound output, the saved audio modes, the picture
// colours, the option file read, the option file checked for writing, the
// window sized and centred. The ROM and the option file are looked for as
// files/Config.h says. A sound output that cannot be made is reported and
// the start-up goes on without it: the program runs silent, and the options
// are read, applied and saved as usual.
//
// The first paint starts the emulation. Later a click in the window resumes
// it, and commands that resume it run it again when they are done. A file
// dropped onto the window is opened as its menu command opens it; F11 and
// Esc switch full screen (machine/WindowModes.h).
#pragma once

#include <string>

namespace tevra {

// Set by the close handler; the dialog ends once it is set.
extern bool closeRequested;
// Set by start-up, cleared by the first paint.
extern bool firstPaintPending;

enum class StartUp {
    Complete,
    NoWindow,   // no window could be opened; `why` says why
};
StartUp InitialiseDialog(std::string& why);

// The paint handler: the window's drawing, then the first-paint rule.
void OnPaint();

// The close box and "Esci": saves the options and ends the dialog.
void CloseHandler();

// Serves the window's events until the dialog ends.
void Run();

}  // namespace tevra
