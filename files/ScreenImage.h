// Screen images (.scr): the Spectrum's display memory as a plain file of
// 6,912 bytes, 0x4000-0x5AFF in address order (6,144 bytes of pixels, then
// 768 of attributes), no header.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tevra {

constexpr std::size_t ScreenImageBytes = 6912;

// "Apri immagine...": asks for a file and copies its first 6,912 bytes into
// display memory. A file that ends early leaves what was read, 0xFF at the
// first address it could not fill, and is reported ("Errore: formato file
// non valido"). Returns true when a whole image was loaded: the caller then
// repaints the window.
bool LoadScreenImage();

// "Salva immagine...": asks for a name and writes display memory there. A
// file that cannot be opened or written to the end is reported ("Errore in
// scrittura").
void SaveScreenImage();

// The two without their file dialogs.
bool ReadScreenImage(const std::filesystem::path& file);
void WriteScreenImage(const std::filesystem::path& file);

}  // namespace tevra
