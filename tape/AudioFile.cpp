#include "tape/AudioFile.h"

#include "tape/TapImage.h"
#include "core/Ports.h"
#include "host/Dialogs.h"
#include "host/Window.h"
#include "machine/WindowTitle.h"

namespace tevra {

int32_t AudioFileRate = 44100;
std::string AudioFileName;
AudioFileState AudioFile;

namespace {

constexpr long WavRateOffset = 24;

// A byte of the header; past the end of the file it reads as 0xFF.
uint8_t HeaderByte(std::FILE* file) {
    const int c = std::fgetc(file);
    return c == EOF ? 0xFF : static_cast<uint8_t>(c);
}

void ForgetBlock() {
    AudioFile.fill = 0;
    AudioFile.next = 0;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ShowNoFile() { host::MessageBox("Non \xC3\xA8 stato aperto nessun file", std::string("Attenzione!")); }

}  // namespace

bool IsRawAudioPath(std::string_view path) { return !path.empty() && (path.back() == 'W' || path.back() == 'w'); }

bool AudioFileOpen() { return AudioFile.file != nullptr; }

void CloseAudioFileStream() {
    if (AudioFile.file) std::fclose(AudioFile.file);
    AudioFile.file = nullptr;
    ForgetBlock();
}

void RewindAudioFileStream() {
    if (!AudioFile.file) return;
    std::fseek(AudioFile.file, 0, SEEK_SET);
    std::clearerr(AudioFile.file);
    ForgetBlock();
}

bool OpenAudioFileAt(const std::string& path) {
    CloseAudioFileStream();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    AudioFile.file = file;
    if (!IsRawAudioPath(path)) {
        for (long i = 0; i < WavRateOffset; ++i) HeaderByte(file);
        const uint8_t low = HeaderByte(file);
        const uint8_t high = HeaderByte(file);
        SetAudioFileRate(low + 256 * high);
    }
    return true;
}

void SetAudioFileRate(int32_t rate) {
    // A rate of 0 would leave the sampling without a step.
    if (rate != 0) AudioFileRate = rate;
}

uint8_t RefillAudioFileBlock() {
    // No file (a cancelled or failed "Apri..." left the source on): silence.
    if (!AudioFile.file) return 0;
    const size_t got = std::fread(AudioFile.block, 1, AudioFileBlockBytes, AudioFile.file);
    if (got == 0) {
        // The read met the end: no byte, a low level, and the whole file,
        // header included, plays again.
        RewindAudioFileStream();
        return 0;
    }
    AudioFile.fill = static_cast<uint32_t>(got);
    AudioFile.next = 1;
    return AudioFile.block[0];
}

void OpenAudioFile() {
    host::FileDialog dialog;
    dialog.title = "Apri file audio";
    dialog.filterName = "Snapshot (*.WAV, *.RAW)";
    dialog.pattern = "*.wav;*.raw";
    dialog.defaultExtension = "RAW";
    dialog.mustExist = true;
    const std::optional<std::string> path = host::ChooseOpenFile(dialog);
    if (path)
        OpenAudioFileNamed(*path);
    else
        CloseAudioFileStream();
}

void OpenAudioFileNamed(const std::string& path) {
    CloseAudioFileStream();
    TapImage.loaded = false;
    AudioFileName = BaseName(path);
    host::SetWindowTitle(FileTitle(AudioFileName));
    if (!OpenAudioFileAt(path)) {
        host::MessageBox("Non riesco ad aprire il file", std::string("Errore"));
        return;
    }
    TapeInputSource = 1;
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
    TapeInputSource = 0;
    CloseAudioFileStream();
    host::MessageBox("File chiuso correttamente");
}

}  // namespace tevra
