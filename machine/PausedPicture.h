// What the window shows while the emulation is stopped: the whole picture
// drawn afresh from memory, with "PAUSA" in its lower right corner.
#pragma once

namespace tevra {

// Draws the picture from the current memory, border and flash phase into
// PaintPicture, presents it over the client area and writes the pause text.
void PaintMachine();

// Writes "PAUSA": light grey on a border colour up to `lightLimit`, black
// on the lighter ones. The paint handler uses limit 2, the loop's own pause
// limit 3.
void DrawPauseOverlay(int lightLimit);

// Gives the host the palette of the 8-bit pictures.
void LoadPictureColours();

}  // namespace tevra
