// The "File .tap" commands: "Apri..." (F7) reads a .tap file into the tape
// image, "Impostazioni..." (F8) shows its block catalogue, chooses the block
// loading starts from and whether the ROM loader trap or the tape signal
// serves. Both resume the emulation when they finish.
#pragma once

#include <string>

namespace tevra {

void OpenTape();
// "Apri..." once the dialog has named the file.
void OpenTapeFile(const std::string& path);
void TapeSettings();

// Installs the tape's handlers where the lower layers call them: the loader
// trap's body and the F7/F8 commands.
void InstallTapeHandlers();

}  // namespace tevra
