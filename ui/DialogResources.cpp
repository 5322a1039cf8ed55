/*
 * Builds each secondary dialog as a host::DialogResource value: an id and caption from the dialog
 * namespace, a client size in pixels and a list of controls with their rectangles. Make and Edit
 * fill one Control each, and BannerLine adds the About banner's font. Every call builds a fresh
 * resource, which Dialogs.cpp passes to host::RunDialog together with the DialogData and the event
 * handler that react to the same control ids.
 */
#include "ui/DialogResources.h"

#include <utility>

namespace tevra {

using host::Control;
using host::ControlKind;

const char* const AboutTitle = "Tevra v0.4\xC3\x9F";
const char* const AboutSubtitle = "Emulatore Zx-Spectrum 48K";
const char* const AboutTerms =
    "Tevra \xC3\xA8 gratuito: pu\xC3\xB2 essere usato, copiato e dato ad altri liberamente, purch\xC3\xA9 "
    "senza scopo di lucro, senza modifiche e insieme alla sua documentazione. "
    "Il programma \xC3\xA8 fornito cos\xC3\xAC com'\xC3\xA8, senza alcuna garanzia.";
const char* const AboutDocumentation = "La documentazione del programma \xC3\xA8 nel file tevra.html.";
const char* const AboutContact = "Segnalazioni e suggerimenti: il team di Tevra.";

namespace {

// Sets only the kind, id, text and rectangle; every other field stays as a default-constructed
// Control has it, so callers set limit, font, buddy or fillsClient afterwards. Static texts get id
// 0, which none of the handlers reads.
Control Make(ControlKind kind, int id, std::string text, int x, int y, int width, int height) {
    Control c;
    c.kind = kind;
    c.id = id;
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

// An edit field always starts with empty text here; the limit is the one field it adds to Make.
Control Edit(int id, int x, int y, int width, int height, int limit) {
    Control c = Make(ControlKind::Edit, id, "", x, y, width, height);
    c.limit = limit;
    return c;
}

// A line of the About banner: Arial, 20 pixels high.
Control BannerLine(std::string text, int x, int y) {
    // The width 300 - x makes every banner line end at x = 300: the title at 100 is 200 wide, the
    // subtitle at 35 is 265 and the credit line at 60 is 240, all inside the frame that runs from
    // 5 to 325.
    Control c = Make(ControlKind::Text, 0, std::move(text), x, y, 300 - x, 20);
    c.font = "Arial";
    c.fontHeight = 20;
    return c;
}

}  // namespace

host::DialogResource PokeDialogResource() {
    host::DialogResource d;
    d.id = dialog::PokeId;
    d.caption = "Poke";
    d.width = 250;
    d.height = 72;
    // The Edit limits 5 and 3 match the digit counts of 65535 and 255, the highest address and
    // value PokeEvent accepts. OK and Annulla carry ids 1 and 2, which PokeEvent tests as PokeOk
    // and PokeCancel.
    d.controls = {
        Make(ControlKind::Label, 0, "Indirizzo", 10, 8, 70, 14),
        Edit(dialog::PokeAddress, 10, 24, 70, 20, 5),
        Make(ControlKind::Label, 0, "Valore", 92, 8, 60, 14),
        Edit(dialog::PokeValue, 92, 24, 50, 20, 3),
        Make(ControlKind::DefaultButton, dialog::PokeOk, "OK", 160, 8, 80, 24),
        Make(ControlKind::Button, dialog::PokeCancel, "Annulla", 160, 38, 80, 24),
    };
    return d;
}

host::DialogResource SpeedDialogResource() {
    host::DialogResource d;
    d.id = dialog::SpeedId;
    d.caption = "Impostaz. velocit\xC3\xA0";
    d.width = 270;
    d.height = 96;
    Control spin = Make(ControlKind::Spin, dialog::SpeedSpin, "", 120, 26, 18, 22);
    // The spin's buddy is the percent field; its ends 10 and 800 are the range ShownPercent clamps
    // the shown value to, while ApplySpeed still accepts any whole number from 1 to 7,500 typed
    // into the field.
    spin.buddy = dialog::SpeedPercent;
    spin.low = 800;  // the lower arrow end; the up arrow moves towards 10
    spin.high = 10;
    d.controls = {
        Make(ControlKind::GroupBox, 0, "Velocit\xC3\xA0 (%)", 10, 6, 150, 52),
        Edit(dialog::SpeedPercent, 20, 26, 100, 22, 10),
        spin,
        Make(ControlKind::CheckBox, dialog::SpeedMaximum, "Imposta velocit\xC3\xA0 massima", 10, 68, 180, 20),
        Make(ControlKind::DefaultButton, dialog::SpeedOk, "OK", 180, 10, 80, 24),
        Make(ControlKind::Button, dialog::SpeedCancel, "Annulla", 180, 40, 80, 24),
    };
    return d;
}

// No button is the default: Enter closes the dialog without a change.
host::DialogResource TapeSettingsDialogResource() {
    host::DialogResource d;
    d.id = dialog::TapeSettingsId;
    d.caption = "Impostazioni file .tap";
    d.width = 360;
    d.height = 220;
    // The list spans the width between 10-pixel margins (10 + 340 = 350 of 360), and the two
    // buttons sit below the check box, each 80 wide, the second ending at 350.
    d.controls = {
        Make(ControlKind::Label, 0, "Seleziona il blocco iniziale:", 10, 8, 250, 14),
        Make(ControlKind::ListBox, dialog::TapeBlockList, "", 10, 26, 340, 130),
        Make(ControlKind::CheckBox, dialog::TapeTrap, "Intercetta routine della ROM", 10, 164, 250, 20),
        Make(ControlKind::Button, dialog::TapeOk, "OK", 180, 190, 80, 24),
        Make(ControlKind::Button, dialog::TapeCancel, "Annulla", 270, 190, 80, 24),
    };
    return d;
}

host::DialogResource AboutDialogResource(const std::string& creditLine, const std::string& romLine) {
    host::DialogResource d;
    d.id = dialog::AboutId;
    d.caption = "Informazioni";
    d.width = 330;
    d.height = 262;
    // The untitled group box, 78 high, frames the three banner lines at y = 10, 30 and 50, the
    // last ending at 70; the texts below begin at 86. With the default romLine its label is empty.
    d.controls = {
        Make(ControlKind::GroupBox, 0, "", 5, 0, 320, 78),
        BannerLine(AboutTitle, 100, 10),
        BannerLine(AboutSubtitle, 35, 30),
        BannerLine(creditLine, 60, 50),
        Make(ControlKind::Label, 0, AboutTerms, 10, 86, 310, 64),
        Make(ControlKind::Label, 0, AboutDocumentation, 10, 156, 310, 16),
        Make(ControlKind::Label, 0, AboutContact, 10, 178, 310, 16),
        Make(ControlKind::Label, 0, romLine, 10, 200, 310, 16),
        Make(ControlKind::DefaultButton, dialog::AboutOk, "OK", 125, 228, 80, 24),
    };
    return d;
}

host::DialogResource AudioFileDialogResource() {
    host::DialogResource d;
    d.id = dialog::AudioFileId;
    d.caption = "Impostazioni file audio";
    d.width = 280;
    d.height = 100;
    // Riavvolgi and Chiudi file make AudioFileEvent return false after rewinding or closing the
    // file, so the dialog stays open; only OK, Annulla, Esc and the close box end it.
    d.controls = {
        Make(ControlKind::Label, 0, "Frequenza campionamento (Hz)", 10, 10, 170, 16),
        Edit(dialog::AudioFileRateField, 10, 30, 100, 22, 10),
        Make(ControlKind::DefaultButton, dialog::AudioFileOk, "OK", 190, 8, 80, 24),
        Make(ControlKind::Button, dialog::AudioFileCancel, "Annulla", 190, 38, 80, 24),
        Make(ControlKind::Button, dialog::AudioFileRewind, "Riavvolgi", 10, 66, 80, 24),
        Make(ControlKind::Button, dialog::AudioFileClose, "Chiudi file", 100, 66, 80, 24),
    };
    return d;
}

host::DialogResource KeyboardDialogResource() {
    host::DialogResource d;
    d.id = dialog::KeyboardId;
    d.caption = "Tastiera";
    // One pixel wider and taller than the picture, which is stretched over
    // the whole client area.
    d.width = 421;
    d.height = 249;
    d.resizable = true;
    Control picture = Make(ControlKind::Picture, dialog::KeyboardPicture, "", 0, 0, 420, 248);
    picture.fillsClient = true;
    d.controls = {picture};
    return d;
}

}  // namespace tevra
