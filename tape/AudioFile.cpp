#include "tape/AudioFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "files/SafeFile.h"

namespace tevra {

int32_t AudioFileRate = 44100;
std::string AudioFileName;
AudioFileState AudioFile;

namespace {

constexpr std::size_t WavRateOffset = 24;
constexpr std::size_t WavSamplesOffset = 26;

// A byte of the header; past the end of the file it reads as 0xFF.
uint8_t HeaderByte(const std::vector<uint8_t>& file, std::size_t offset) {
    return offset < file.size() ? file[offset] : 0xFF;
}

}  // namespace

bool IsRawAudioPath(std::string_view path) { return !path.empty() && (path.back() == 'W' || path.back() == 'w'); }

bool AudioFileOpen() { return AudioFile.open; }

void CloseAudioFileStream() {
    AudioFile.open = false;
    AudioFile.bytes = {};
    AudioFile.next = 0;
}

void RewindAudioFileStream() { AudioFile.next = 0; }

bool OpenAudioFileAt(const std::string& path) {
    CloseAudioFileStream();
    AudioFileName = std::filesystem::path(path).filename().string();
    std::optional<std::vector<uint8_t>> file = ReadFileWhole(path, std::size_t{AudioFileLargestBytes} + 1);
    if (!file || file->size() > AudioFileLargestBytes) return false;
    // A .wav plays from the byte after its rate; a rewind or the end of the
    // file starts it again from its first byte.
    AudioFile.next = 0;
    if (!IsRawAudioPath(path)) {
        SetAudioFileRate(HeaderByte(*file, WavRateOffset) + 256 * HeaderByte(*file, WavRateOffset + 1));
        AudioFile.next = static_cast<uint32_t>(std::min(file->size(), WavSamplesOffset));
    }
    AudioFile.bytes = std::move(*file);
    AudioFile.open = true;
    return true;
}

void SetAudioFileRate(int32_t rate) {
    // A rate of 0 would leave the sampling without a step.
    if (rate != 0) AudioFileRate = rate;
}

void ResetAudioFileInput() {
    CloseAudioFileStream();
    AudioFileRate = 44100;
    AudioFileName.clear();
}

}  // namespace tevra
