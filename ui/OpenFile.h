// Files opened by name, without a file dialog: the one named on the command
// line and those dropped onto the window. The file's extension chooses the
// command, which then does what it does once its dialog has given a name:
//   .tap          "Apri..." of "File .tap"
//   .sna .z80     "Apri snapshot..."
//   .wav .raw     "Apri..." of "File .wav/.raw"
//   .scr          "Apri immagine..."
// (upper or lower case). Any other name gets the message those commands
// give for a file they cannot open, "Non riesco ad aprire il file".
#pragma once

#include <string>

namespace tevra {

// Opens the file by its extension; a command that resumes the emulation asks
// for it with RequestResume, as from the menu.
void OpenFileByName(const std::string& path);

// Takes the file dropped onto the window and opens it.
void OpenDroppedFile();

// Lets the running emulation leave for a dropped file, as for a function key.
void InstallDroppedFileCommand();

// The frames the genuine ROM takes from power-on to its copyright line,
// with room to spare: a screen image opened sooner would be cleared.
constexpr int RomBootFrames = 150;

// The file named on the command line: opened once the emulation has run
// for RomBootFrames frames from power-on. The emulation then runs on, also
// when the file could not be opened, except after a screen image, which is
// left shown paused.
void OpenAfterBoot(const std::string& path);

}  // namespace tevra
