/*
 * Loads and saves .scr screen images through file dialogs, with a message for each read, format or
 * write failure.
 */
#include "ui/ScreenImageCommands.h"

#include "files/SafeFile.h"
#include "files/ScreenImage.h"
#include "host/Dialogs.h"
#include "ui/FileMessages.h"

namespace tevra {

namespace {

host::FileDialog ScreenImageDialog(const char* title, bool mustExist) {
    return {title, "Immagine (*.SCR)", "*.scr", "SCR", mustExist};
}

}  // namespace

bool LoadScreenImageFile(const std::filesystem::path& file) {
    // Reads at most ScreenImageBytes; a failed read leaves display memory untouched.
    const auto bytes = ReadFileWhole(file, ScreenImageBytes);
    if (!bytes) {
        host::MessageBox(CannotOpenFileMessage);
        return false;
    }
    // Only a full ScrLoad::Loaded counts as success; any other result gets the format message.
    if (LoadScr(*bytes) == ScrLoad::Loaded) return true;
    host::MessageBox("Errore: formato file non valido");
    return false;
}

bool LoadScreenImage() {
    const auto file = host::ChooseOpenFile(ScreenImageDialog("Apri immagine", true));
    return file && LoadScreenImageFile(*file);
}

void SaveScreenImage() {
    const auto file = host::ChooseSaveFile(ScreenImageDialog("Salva immagine", false));
    if (file && !WriteFileWhole(*file, EncodeScr())) host::MessageBox(WriteErrorMessage);
}

}  // namespace tevra
