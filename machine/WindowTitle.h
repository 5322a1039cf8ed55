// Every title the main window shows is made here: the program's own, or
// "Tevra - [name]" for the file the machine is working with.
#pragma once

#include <string>
#include <string_view>

namespace tevra {

extern const char* const DefaultTitle;

// "Tevra - [name]": `name` is the file's name without its folder.
std::string FileTitle(std::string_view name);

// The title F6 gives the window: the audio file playing as tape input, else
// the loaded tape image, else the program's own.
std::string ResetTitle();

// The title the "Reset" command leaves: the program's own once no tape
// image is loaded and no tape input runs; otherwise nothing changes.
bool ResetCommandClearsTitle();

}  // namespace tevra
