#include "ui/SnapshotCommands.h"

#include <cctype>
#include <filesystem>

#include "files/PendingPoke.h"
#include "files/SnaSnapshot.h"
#include "files/Z80Snapshot.h"
#include "host/Dialogs.h"
#include "host/Window.h"
#include "machine/WindowTitle.h"

namespace tevra {

bool LoadSnapshotFile(const std::string& name) {
    if (name.empty()) return false;
    const std::filesystem::path file(name);
    const bool sna = std::toupper(static_cast<unsigned char>(name.back())) == 'A';
    if (!(sna ? ReadSnaFile(file) : ReadZ80File(file))) return false;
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
    if (name) WriteSnaFile(*name);
}

}  // namespace tevra
