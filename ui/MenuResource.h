// Menu 129, the main window's menu bar, as data: every item with its command
// id, its text as stored (a tab separates the key name shown beside it) and
// the check mark it starts with.
#pragma once

#include <vector>

#include "host/Resources.h"

namespace tevra {

std::vector<host::MenuItem> MainMenu();

// Greys out the commands whose features are not in this build yet: the
// tape and audio-file menus and the recorder.
void DisableLaterCommands();

}  // namespace tevra
