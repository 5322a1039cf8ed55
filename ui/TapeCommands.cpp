#include "ui/TapeCommands.h"

#include "tape/LoaderTrap.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "tape/TapeSignal.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "files/PendingPoke.h"
#include "host/Dialogs.h"
#include "host/Window.h"
#include "machine/FrameLoop.h"
#include "ui/DialogResources.h"
#include "ui/FileMessages.h"
#include "machine/WindowTitle.h"

namespace tevra {

namespace {

using host::DialogData;
using host::DialogEvent;

void ApplyTapeSettings(DialogData& data) {
    ResetPulseRing();
    const auto chosen = data.selected.find(dialog::TapeBlockList);
    TapImage.position = StartPosition(chosen == data.selected.end() ? -1 : chosen->second);
    Options.romLoaderTrap = data.checked[dialog::TapeTrap] ? 1 : 0;
    SelectTapeSignalOrTrap();
}

bool TapeSettingsEvent(DialogData& data, DialogEvent event, int id) {
    switch (event) {
    case DialogEvent::Button:
        if (id == dialog::TapeOk) {
            ApplyTapeSettings(data);
            return true;
        }
        return id == dialog::TapeCancel;
    case DialogEvent::DoubleClick:
        if (id != dialog::TapeBlockList) return false;
        ApplyTapeSettings(data);
        return true;
    default: return true;  // Esc and the close box change nothing
    }
}

// The dialog's start: the catalogue, the entry of the block at the current
// position, the trap's box.
DialogData InitCatalogue() {
    const TapeCatalogue catalogue = ScanCatalogue();
    DialogData data;
    data.items[dialog::TapeBlockList] = catalogue.entries;
    data.selected[dialog::TapeBlockList] = catalogue.selected;
    data.checked[dialog::TapeTrap] = Options.romLoaderTrap != 0;
    return data;
}

}  // namespace

void OpenTape() {
    ClearPendingPoke();
    if (const auto path = host::ChooseOpenFile({"Apri tape", "Tape (*.tap)", "*.tap", "TAP", true}))
        OpenTapeFile(*path);
    else
        RequestResume();
}

void OpenTapeFile(const std::string& path) {
    ClearPendingPoke();
    // The file is read and checked before anything changes: a refused file
    // leaves the image, its position, the signal and the source as they were.
    switch (ReadTapFile(path)) {
    case TapRead::Loaded:
        ResetPulseRing();
        SelectTapeSignalOrTrap();
        host::SetWindowTitle(FileTitle(TapImage.name));
        break;
    case TapRead::CannotOpen: host::MessageBox(CannotOpenFileMessage); break;
    case TapRead::BadFormat: host::MessageBox(BadFormatMessage); break;
    }
    RequestResume();
}

void TapeSettings() {
    DialogData data = InitCatalogue();
    host::RunDialog(TapeSettingsDialogResource(), data, TapeSettingsEvent);
    RequestResume();
}

void InstallTapeHandlers() {
    LoaderTrapHook = &TrappedLoad;
    FunctionKeyCommands.openTape = &OpenTape;
    FunctionKeyCommands.tapeSettings = &TapeSettings;
}

}  // namespace tevra
