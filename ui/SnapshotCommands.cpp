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

enum class Outcome { Loaded, Unreadable, Refused };

// Reads the file and loads it with the loader its name chooses; a file that
// cannot be read or is refused gets its message and changes nothing.
Outcome LoadByName(const std::filesystem::path& file, bool sna) {
    const auto bytes = ReadFileWhole(file, sna ? SnaBytes : Z80ReadLimit);
    if (!bytes) {
        host::MessageBox(CannotOpenFileMessage);
        return Outcome::Unreadable;
    }
    const Z80Load result = sna ? (LoadSna(*bytes) ? Z80Load::Loaded : Z80Load::BadFormat) : LoadZ80(*bytes);
    if (result == Z80Load::Loaded) return Outcome::Loaded;
    host::MessageBox(Z80LoadMessage(result));
    return Outcome::Refused;
}

}  // namespace

const char* Z80LoadMessage(Z80Load result) {
    switch (result) {
    case Z80Load::UnsupportedHardware: return "Errore: hardware non supportato";
    case Z80Load::BadFormat: return BadFormatMessage;
    case Z80Load::Loaded: break;
    }
    return "";
}

bool LoadSnapshotFile(const std::string& name) {
    if (name.empty()) {
        ClearPendingPoke();
        return false;
    }
    const std::filesystem::path file(name);
    const bool sna = std::toupper(static_cast<unsigned char>(name.back())) == 'A';
    const Outcome outcome = LoadByName(file, sna);
    // A refused file leaves the machine as it was, its poke included.
    if (outcome != Outcome::Refused) ClearPendingPoke();
    if (outcome != Outcome::Loaded) return false;
    host::SetWindowTitle(FileTitle(file.filename().string()));
    return true;
}

bool OpenSnapshot() {
    const auto name =
        host::ChooseOpenFile({"Apri snapshot", "Snapshot (*.SNA, *.Z80)", "*.sna;*.z80", "SNA", true});
    if (!name) {
        ClearPendingPoke();
        return false;
    }
    return LoadSnapshotFile(*name);
}

void SaveSnapshot() {
    const auto name = host::ChooseSaveFile({"Salva snapshot", "Snapshot (*.SNA)", "*.sna", "SNA", false});
    if (name && !WriteFileWhole(*name, EncodeSna())) host::MessageBox(WriteErrorMessage);
}

}  // namespace tevra
