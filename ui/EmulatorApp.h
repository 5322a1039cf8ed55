// The application: opens the main dialog, runs it until it closes and gives
// the process's exit status. The program's main() only calls this.
#pragma once

namespace tevra {

int EmulatorApp();

}  // namespace tevra
