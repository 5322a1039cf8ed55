// The snapshot commands with their file dialogs: "Apri snapshot..." (F3)
// loads a .sna or .z80 file, "Salva snapshot..." (F2) saves a .sna file.
#pragma once

#include <string>

#include "files/Z80Snapshot.h"

namespace tevra {

// Clears the poke (also when the dialog is then cancelled), asks for a file
// and loads it. Returns true when a snapshot was loaded: the caller then
// resumes the emulation.
bool OpenSnapshot();

// The load without the dialog. A name whose last letter is A (.sna, .SNA)
// is read as .sna, any other as .z80; the rest of the name is not looked
// at. A file that cannot be read gets "Non riesco ad aprire il file", a
// refused .z80 its Z80LoadMessage; a successful load shows the file's name
// in the window title.
bool LoadSnapshotFile(const std::string& name);

// The message a refused .z80 file shows.
const char* Z80LoadMessage(Z80Load result);

// Asks for a name and saves the machine there as .sna; a file that cannot be
// written whole gets "Errore in scrittura". The emulation is not resumed.
void SaveSnapshot();

}  // namespace tevra
