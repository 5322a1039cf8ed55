// The secondary dialogs as data: their controls, ids, texts and pixel
// layout. The handlers in Dialogs.h react to them by control id.
#pragma once

#include <string>

#include "host/Resources.h"

namespace tevra {

// Control ids the handlers use.
namespace dialog {
// 140 "Poke"
constexpr int PokeId = 140;
constexpr int PokeOk = 1, PokeCancel = 2, PokeAddress = 1010, PokeValue = 1009;
// 139 "Impostaz. velocità"
constexpr int SpeedId = 139;
constexpr int SpeedPercent = 1001, SpeedSpin = 1005, SpeedMaximum = 1004, SpeedOk = 1002, SpeedCancel = 1008;
// 138 "Impostazioni file .tap"
constexpr int TapeSettingsId = 138;
constexpr int TapeBlockList = 1003, TapeTrap = 1004, TapeOk = 1014, TapeCancel = 1015;
// 143 "Informazioni"
constexpr int AboutId = 143;
constexpr int AboutOk = 1;
// 135 "Tastiera": one picture over the whole client area, the keyboard
// bitmap (resource 134).
constexpr int KeyboardId = 135;
constexpr int KeyboardPicture = 134;
// 141 "Impostazioni file audio"
constexpr int AudioFileId = 141;
constexpr int AudioFileOk = 1, AudioFileCancel = 2, AudioFileRateField = 1001, AudioFileRewind = 1011,
              AudioFileClose = 1012;
}  // namespace dialog

host::DialogResource PokeDialogResource();
host::DialogResource SpeedDialogResource();
host::DialogResource TapeSettingsDialogResource();
// The banner's third line is the credit line as far as it has been put
// together.
// `romLine` names the ROM this run loaded (AboutRomLine).
host::DialogResource AboutDialogResource(const std::string& creditLine, const std::string& romLine = "");
host::DialogResource KeyboardDialogResource();
host::DialogResource AudioFileDialogResource();

// The About box's texts, as the dialog shows them.
extern const char* const AboutTitle;     // "Tevra v0.4ß"
extern const char* const AboutSubtitle;  // "Emulatore Zx-Spectrum 48K"
extern const char* const AboutTerms;
extern const char* const AboutDocumentation;
extern const char* const AboutContact;

}  // namespace tevra
