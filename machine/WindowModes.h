// Where the machine is shown: the main window at 1:1 (320 x 240 client
// area) or 2:1 (640 x 480), or full screen, the 640 x 480 picture over the
// whole display. This file places the window for each of them and moves
// between them; the pictures themselves are drawn by PausedPicture.h and the
// frame loop.
//
// Full screen has two parts. The host's exclusive full-screen mode is taken
// once (StartFullScreen) and given back only by "1:1", "2:1" and "Esci".
// The rest (the option and its report, the 640 x 480 size, the palette and
// the window laid over the screen with its caption above the top edge) is
// done by EnterFullScreen, every time "Schermo intero" is chosen.
//
// Every change of fullScreen or the size is reported with
// OptionsChanged(OptionGroup::WindowSize), so that the menu shows it.
//
// Outer window size for a client area w x h:
//   width  w + 2 x frame width
//   height h + 2 x frame height + caption height + menu height
#pragma once

#include "host/Window.h"

namespace tevra {

// The host is in its exclusive full-screen mode.
extern bool FullScreenStarted;

// Told when the host refuses to take its full-screen mode or to give it
// back, at that moment: before whatever the move does next (a repaint, the
// pointer shown). The application installs it and shows the message;
// nothing is told while none is installed.
extern void (*FullScreenRefused)();

// The outer rectangle's size for a client area of this size.
host::Size OuterSize(int clientWidth, int clientHeight);

// Takes the host's full-screen mode unless it is taken already. A failure is
// reported to FullScreenRefused and returns false.
bool StartFullScreen();

// "Schermo intero": the option and its report first, then the host's mode;
// on a failure the command ends there. Otherwise 640 x 480 and the window
// over the screen. The emulation stays paused.
void EnterFullScreen();

// "1:1" (doubled false) and "2:1" (doubled true). From full screen the
// window comes back centred on the screen, "2:1" 20 pixels higher; in a
// window it keeps its top-left corner. Then the window is painted and the
// new size reported.
void ChooseWindowSize(bool doubled);

// F11: a window goes full screen as "Schermo intero" takes it; full screen
// goes back to the window size in use before it, as "1:1" or "2:1" would.
void SwitchFullScreen();

// Esc: full screen goes back to the window size in use before it; a window
// stays as it is.
void LeaveFullScreenByKey();

// Gives the host's full-screen mode back, if taken ("Esci").
void ReleaseFullScreen();

// Start-up: the client area windowWidth x windowHeight, centred on the
// screen and 20 pixels above its centre line.
void PlaceStartWindow();

// The window's own drawing while the emulation is stopped: a window that
// has been enlarged to neither size goes full screen first; a minimised
// window draws nothing; otherwise the machine with "PAUSA".
void PaintWindow();

}  // namespace tevra
