// The application: opens the main dialog, runs it until it closes and gives
// the process's exit status. The program's main() only calls this.
//
//   tevra [file]    file: a .tap, .sna, .z80, .wav, .raw or .scr file,
//                   opened once the ROM has booted (ui/OpenFile.h)
//   tevra --help    the usage, on standard output
#pragma once

namespace tevra {

int EmulatorApp(int argc, const char* const* argv);

}  // namespace tevra
