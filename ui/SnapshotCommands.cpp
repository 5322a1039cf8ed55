#include "ui/SnapshotCommands.h"

#include <cctype>
#include <filesystem>

#include "files/PendingPoke.h"
#include "files/SafeFile.h"
#include "files/SnaSnapshot.h"
#include "host/Dialogs.h"
#include "host/Window.h"
#include "machine/WindowTitle.h"
#include "ui/FileMessages.h"

namespace tevra {

namespace {

// Reads the file and loads it with the loader its name chooses; false after
// the message of a file that could not be read or was refused.
bool LoadByName(const std::filesystem::path& file, bool sna) {
    const auto bytes = ReadFileWhole(file, sna ? SnaBytes : Z80ReadLimit);
    if (!bytes) {
        host::MessageBox(CannotOpenFileMessage);
        return false;
    }
    if (sna) {
        LoadSna(*bytes);
        return true;
    }
    const Z80Load result = LoadZ80(*bytes);
    if (result == Z80Load::Loaded) return true;
    host::MessageBox(Z80LoadMessage(result));
    return false;
}

}  // namespace

const char* Z80LoadMessage(Z80Load result) {
    switch (result) {
    case Z80Load::UnsupportedHardware: return "Errore: hardware non supportato";
    case Z80Load::BadFormat: return "Errore: formato non corretto";
    case Z80Load::Loaded: break;
    }
    return "";
}

bool LoadSnapshotFile(const std::string& name) {
    if (name.empty()) return false;
    const std::filesystem::path file(name);
    const bool sna = std::toupper(static_cast<unsigned char>(name.back())) == 'A';
    if (!LoadByName(file, sna)) return false;
    host::SetWindowTitle(FileTitle(file.filename().string()));
    return true;
}

bool OpenSnapshot() {
    ClearPendingPoke();
    const auto name =
        host::ChooseOpenFile({"Apri snapshot", "Snapshot (*.SNA, *.Z80)", "*.sna;*.z80", "SNA", true});
    return name && LoadSnapshotFile(*name);
}

void SaveSnapshot() {
    const auto name = host::ChooseSaveFile({"Salva snapshot", "Snapshot (*.SNA)", "*.sna", "SNA", false});
    if (name && !WriteFileWhole(*name, EncodeSna())) host::MessageBox(WriteErrorMessage);
}

}  // namespace tevra
