/*
 * Builds the main menu as a tree of host::MenuItem values, with ids from MenuIds.h. Command makes
 * a leaf with an id, a text and a start check; Separator makes a divider; Popup makes a submenu
 * that owns its children. MainMenu returns the whole tree by value, in menu-bar order. The checks
 * set here are only starting values: start-up rewrites every mark from the options through
 * MenuMarks.h.
 */
#include "ui/MenuResource.h"

#include <string>
#include <utility>

#include "host/Resources.h"
#include "ui/MenuIds.h"

namespace tevra {

namespace {

using host::MenuItem;

// Only id, text and checked are set; a command never gets children.
MenuItem Command(int id, std::string text, bool checked = false) {
    MenuItem item;
    item.id = id;
    item.text = std::move(text);
    item.checked = checked;
    return item;
}

// Only the separator flag is set: no id, no text.
MenuItem Separator() {
    MenuItem item;
    item.separator = true;
    return item;
}

// No id is set: the popup is reached through its children, which it takes by move.
MenuItem Popup(std::string text, std::vector<MenuItem> items) {
    MenuItem item;
    item.text = std::move(text);
    item.items = std::move(items);
    return item;
}

}  // namespace

// The start checks mark 1:1, 50 Hz, Kempston, Standard and Stop. Among the on/off items they mark
// LowRamContention, Ldir, Issue2 and TvEmulation.
std::vector<MenuItem> MainMenu() {
    using namespace menu;
    // In "&File" and the other titles, '&' marks the access letter. Text after a tab, such as F3,
    // names the shortcut key. The padding spaces before 1:1 and 2:1 are part of those texts. The
    // refresh items are listed by rate, not by id value. The CPU item's accented letter is written
    // as a UTF-8 escape.
    return {
        Popup("&File",
              {
                  Command(OpenSnapshot, "Apri snapshot...\tF3"),
                  Command(SaveSnapshot, "Salva snapshot...\tF2"),
                  Separator(),
                  Command(RestoreMemory, "Carica da memoria...\tF5"),
                  Command(KeepMemory, "Salva in memoria...\tF4"),
                  Separator(),
                  Command(OpenScreenImage, "Apri immagine..."),
                  Command(menu::SaveScreenImage, "Salva immagine..."),
                  Separator(),
                  Popup("File .tap", {Command(TapeOpen, "Apri...\tF7"), Command(TapeSettings, "Impostazioni...\tF8")}),
                  Popup("File .wav/.raw", {Command(AudioFileOpen, "Apri..."), Command(AudioFileSettings, "Impostazioni...")}),
                  Separator(),
                  Command(Poke, "Poke..."),
                  Separator(),
                  Command(Reset, "Reset\tF6"),
                  Separator(),
                  Command(Exit, "Esci"),
              }),
        Popup("&Opzioni",
              {
                  Popup("Avanzate",
                        {
                            Command(HighVideoSync, "Alta sincronizz.video"),
                            Command(LowRamContention, "Emulaz. RAM bassa", true),
                            Command(Ldir, "LDIR", true),
                            Command(Issue2, "ISSUE 2", true),
                        }),
                  Popup("Dimensioni schermo",
                        {
                            Command(Size1x1, "           1:1", true),
                            Command(Size2x1, "           2:1"),
                            Separator(),
                            Command(menu::FullScreen, "Schermo intero"),
                        }),
                  Popup("Frequenza refresh video",
                        {
                            Command(Refresh50, "50 Hz", true),
                            Command(Refresh25, "25 Hz"),
                            Command(Refresh16, "16.6 Hz"),
                            Command(Refresh12, "12.5 Hz"),
                            Command(Refresh10, "10 Hz"),
                        }),
                  Popup("Joystick",
                        {
                            Command(JoystickKempston, "Kempston", true),
                            Command(JoystickCursor, "Cursor"),
                            Command(JoystickSinclair, "Sinclair"),
                            Separator(),
                            Command(JoystickNone, "Niente"),
                        }),
                  Popup("Uscita audio",
                        {
                            Command(SoundStandard, "Standard", true),
                            Command(SoundSpeaker, "Speaker"),
                            Separator(),
                            Command(SoundNone, "Niente"),
                        }),
                  Command(TvEmulation, "Emulazione TV", true),
                  Command(CpuSpeed, "Velocit\xC3\xA0 CPU..."),
              }),
        Popup("&Registratore",
              {
                  Command(RecorderPlay, "Play"),
                  Command(RecorderStop, "Stop", true),
                  Command(TapeSound, "Uscita audio"),
              }),
        Popup("?",
              {
                  Command(ShowKeyboard, "Mostra tastiera..."),
                  Command(About, "Informazioni..."),
              }),
    };
}

}  // namespace tevra
