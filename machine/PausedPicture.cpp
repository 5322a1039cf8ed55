/*
 * Draws the stopped machine into the window. PaintMachine renders the whole picture into
 * PaintPicture in window geometry, presents it scaled to the client area and then writes the pause
 * text over it. LoadPictureColours hands the host the 256 palette entries that every 8-bit picture
 * indexes.
 */
#include "machine/PausedPicture.h"

#include "core/Options.h"
#include "core/Ports.h"
#include "host/Window.h"
#include "machine/Palette.h"
#include "machine/Renderer.h"

namespace tevra {

void LoadPictureColours() {
    const auto palette = BuildPalette();
    host::Colour colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    host::SetPictureColours(colours);
}

void PaintMachine() {
    // Memory, BorderColour and FlashPhase are read at this moment, so the picture shows the
    // machine as it is when painted.
    RenderFrame(PaintPicture, Geometry::Window);
    const int w = Options.windowWidth, h = Options.windowHeight;
    if (Options.fullScreen) {
        // The full-screen window keeps the picture's top rows under its menu bar.
        host::PresentPicture(PaintPicture, PictureWidth, {0, 9, PictureWidth, 231}, {0, 0, w, h - 18});
    } else {
        host::PresentPicture(PaintPicture, PictureWidth, {0, 0, PictureWidth, PictureHeight}, {0, 0, w, h});
    }
    DrawPauseOverlay(2);
}

void DrawPauseOverlay(int lightLimit) {
    const int w = Options.windowWidth, h = Options.windowHeight;
    // (276, 223) at 320 x 240, (580, 448) at 640 x 480.
    const int x = w + ((320 - w) * 16) / 320 - 44;
    const int y = h - (h * 15) / 240 - 2;
    // For example, with limit 2 a border colour of 3 gets black text.
    const host::Colour colour = BorderColour <= lightLimit ? host::Colour{230, 230, 230} : host::Colour{0, 0, 0};
    host::DrawText(x, y, "PAUSA", colour, "Courier", 14);
}

}  // namespace tevra
