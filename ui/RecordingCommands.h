// The recorded tape inputs' commands: "Apri..." of "File .wav/.raw" and the
// buttons of its settings dialog, and "Play" of "Registratore". Each does
// chooser, then the tape's work, then message and title.
#pragma once

#include <string>

namespace tevra {

// "Apri...": the file dialog, then the file opened as the tape input. The
// caller resumes the emulation.
void OpenAudioFile();
// The same once the dialog has named the file.
void OpenAudioFileNamed(const std::string& path);

// "Riavvolgi" and "Chiudi file" of the settings dialog; each shows its
// message.
void RewindAudioFile();
void CloseAudioFile();

// "Play": the live input started, or its failure shown and undone. Returns
// true when the emulation should resume.
bool PlayRecorder();

}  // namespace tevra
