// The snapshot commands with their file dialogs: "Apri snapshot..." (F3)
// loads a .sna or .z80 file, "Salva snapshot..." (F2) saves a .sna file.
#pragma once

#include <string>

#include "files/Z80Snapshot.h"

namespace tevra {

// Asks for a file and loads it (LoadSnapshotFile). Cancelling the dialog
// clears the poke. Returns true when a snapshot was loaded: the caller then
// resumes the emulation.
bool OpenSnapshot();

// The load without the dialog. A name whose last letter is A (.sna, .SNA)
// is read as .sna, any other as .z80; the rest of the name is not looked
// at. A file that cannot be read gets "Non riesco ad aprire il file" and
// clears the poke. A refused file (a .sna shorter than 49,179 bytes, a .z80
// that is not well formed or of another machine) gets its Z80LoadMessage
// and leaves the machine, the poke and the title as they were. A loaded
// file clears the poke and shows its name in the window title.
bool LoadSnapshotFile(const std::string& name);

// The message a refused snapshot shows (a .sna too short for one has the
// BadFormat message).
const char* Z80LoadMessage(Z80Load result);

// Asks for a name and saves the machine there as .sna; a file that cannot be
// written whole gets "Errore in scrittura". The emulation is not resumed.
void SaveSnapshot();

}  // namespace tevra
