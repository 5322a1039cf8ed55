/*
 * Runs the commands for a recorded tape input: opening an audio file, rewinding or closing it, and
 * starting the live input. Each one checks or starts the tape layer's state, then reports the
 * outcome in a message box. Only a successful open changes the tape source and the window title.
 */
#include "ui/RecordingCommands.h"

#include <optional>

#include "host/Dialogs.h"
#include "host/Window.h"
#include "machine/WindowTitle.h"
#include "tape/AudioFile.h"
#include "tape/LiveInput.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "ui/FileMessages.h"

namespace tevra {

namespace {

void ShowNoFile() { host::MessageBox("Non \xC3\xA8 stato aperto nessun file", std::string("Attenzione!")); }

// Turns the live input's start result into the message naming the step that failed; Running gives
// null, meaning success.
const char* StartFailureText(LiveInputStart start) {
    switch (start) {
    case LiveInputStart::Running: break;
    case LiveInputStart::DeviceFailed: return "Errore: DirectSoundCaptureCreate";
    case LiveInputStart::BufferFailed: return "Errore: CreateCaptureBuffer";
    case LiveInputStart::StartFailed: return "Errore: Start";
    }
    return nullptr;
}

}  // namespace

void OpenAudioFile() {
    const std::optional<std::string> path =
        host::ChooseOpenFile({"Apri file audio", "Snapshot (*.WAV, *.RAW)", "*.wav;*.raw", "RAW", true});
    // Cancelling the dialog closes any recording already open.
    if (path)
        OpenAudioFileNamed(*path);
    else
        CloseAudioFileStream();
}

void OpenAudioFileNamed(const std::string& path) {
    // A refused file changes nothing: the recording playing before plays on,
    // the tape image serves as before, the title stays.
    const AudioFileRead read = OpenAudioFileAt(path);
    // A bad format and an unopenable file get different messages, both titled "Errore".
    if (read != AudioFileRead::Opened) {
        host::MessageBox(read == AudioFileRead::BadFormat ? BadFormatMessage : CannotOpenFileMessage,
                         std::string("Errore"));
        return;
    }
    // The recording replaces the tape image as the tape's source.
    TapImage.loaded = false;
    host::SetWindowTitle(FileTitle(AudioFileName));
    SelectTapeSource(TapeSource::AudioFile);
}

void RewindAudioFile() {
    if (!AudioFileOpen()) {
        ShowNoFile();
        return;
    }
    RewindAudioFileStream();
    host::MessageBox("Il puntatore e' stato riportato all'inizio");
}

void CloseAudioFile() {
    if (!AudioFileOpen()) {
        ShowNoFile();
        return;
    }
    StopTapeInput();
    CloseAudioFileStream();
    host::MessageBox("File chiuso correttamente");
}

// A failed start is undone after its message, so the tape input is not left half started.
bool PlayRecorder() {
    const char* failure = StartFailureText(StartLiveInput());
    if (!failure) return true;
    host::MessageBox(failure);
    UndoLiveInputStart();
    return false;
}

}  // namespace tevra
