// Menu 129, the main window's menu bar, as data: every item with its command
// id, its text as stored (a tab separates the key name shown beside it) and
// the check mark it starts with. MenuMarks.h writes the marks from then on.
#pragma once

#include <vector>

#include "host/Resources.h"

namespace tevra {

std::vector<host::MenuItem> MainMenu();

}  // namespace tevra
