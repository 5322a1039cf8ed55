// The messages the file commands share.
#pragma once

namespace tevra {

// A file that cannot be read, or a name of a kind no command opens.
inline constexpr const char* CannotOpenFileMessage = "Non riesco ad aprire il file";
// A file that is not the format its name claims.
inline constexpr const char* BadFormatMessage = "Errore: formato non corretto";
// A save that could not write the whole file.
inline constexpr const char* WriteErrorMessage = "Errore in scrittura";

}  // namespace tevra
