// The screen-image commands with their file dialogs: "Apri immagine..."
// loads a .scr file into display memory, "Salva immagine..." saves display
// memory as one.
#pragma once

#include <filesystem>

namespace tevra {

// Asks for a file and loads it (LoadScreenImageFile). Returns true when a
// whole image was loaded: the caller then repaints the window.
bool LoadScreenImage();

// The load without the dialog. A file that cannot be read gets "Non riesco
// ad aprire il file", one shorter than an image "Errore: formato file non
// valido"; neither changes anything.
bool LoadScreenImageFile(const std::filesystem::path& file);

// Asks for a name and writes display memory there; a file that cannot be
// written whole gets "Errore in scrittura".
void SaveScreenImage();

}  // namespace tevra
