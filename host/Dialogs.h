// What the application asks of the user in a window of its own over the
// main one: message boxes, the open and save file choosers, and modal
// dialogs built from a dialog resource.
#pragma once

#include <optional>
#include <string>

#include "host/Resources.h"

namespace tevra::host {

// ---- message boxes ----
enum class Buttons { Ok, OkCancel };
enum class Answer { Ok, Cancel };
// A message box. No caption means the application's name.
Answer MessageBox(const std::string& text, const std::optional<std::string>& caption = std::nullopt,
                  Buttons buttons = Buttons::Ok);

// ---- file dialogs ----
// The rules every chooser applies are in host/FileChooserRules.h.
struct FileDialog {
    std::string title;
    std::string filterName;        // e.g. "Immagine (*.SCR)"
    std::string pattern;           // e.g. "*.scr"
    std::string defaultExtension;  // added when the typed name has none, e.g. "SCR"
    bool mustExist = false;

    bool operator==(const FileDialog&) const = default;
};
// The chosen path (at most 500 characters), or nothing when cancelled.
std::optional<std::string> ChooseOpenFile(const FileDialog& dialog);
std::optional<std::string> ChooseSaveFile(const FileDialog& dialog);

// ---- modal dialogs ----
// Runs the dialog until the handler asks to close it. `data` holds what the
// controls show on entry and what the user entered on return.
void RunDialog(const DialogResource& dialog, DialogData& data, const DialogHandler& handler);

}  // namespace tevra::host
