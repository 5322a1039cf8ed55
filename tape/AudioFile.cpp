/*
 * Holds the recording used as tape input. OpenAudioFileAt reads the whole file and checks it as
 * raw or WAV by the path's last character. Only when the file passes does it replace the stored
 * bytes, name, rate and read position. Close and Rewind reset that position, through which the
 * frame loop reads samples.
 */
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
constexpr std::size_t WavBitsOffset = 34;

}  // namespace

bool IsRawAudioPath(std::string_view path) { return !path.empty() && (path.back() == 'W' || path.back() == 'w'); }

bool AudioFileOpen() { return AudioFile.open; }

void CloseAudioFileStream() {
    AudioFile.open = false;
    AudioFile.bytes = {};
    AudioFile.next = 0;
}

void RewindAudioFileStream() { AudioFile.next = 0; }

bool IsPlayableWav(std::span<const uint8_t> file) {
    // Every field checked below lies before byte 36, so a shorter file is refused before any index
    // can run past its end.
    if (file.size() < WavBitsOffset + 2) return false;
    const auto word = [&](std::size_t at) { return static_cast<uint32_t>(file[at] | file[at + 1] << 8); };
    const auto tag = [&](std::size_t at, std::string_view name) {
        return std::equal(name.begin(), name.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // The fmt chunk's size is 32-bit little-endian, built from the 16-bit words at 16 and 18.
    // Words 20, 22 and 34 give the format, channels and bits per sample.
    const uint32_t fmtSize = word(16) | word(18) << 16;
    return tag(0, "RIFF") && tag(8, "WAVE") && tag(12, "fmt ") && fmtSize >= 16 && word(20) == 1 &&
           word(22) == 1 && word(WavBitsOffset) == 8;
}

AudioFileRead OpenAudioFileAt(const std::string& path) {
    // Reading at most one byte over the limit lets a larger file be refused by its size instead of
    // being cut short and accepted.
    std::optional<std::vector<uint8_t>> file = ReadFileWhole(path, std::size_t{AudioFileLargestBytes} + 1);
    if (!file || file->size() > AudioFileLargestBytes) return AudioFileRead::CannotOpen;
    const bool raw = IsRawAudioPath(path);
    if (raw ? file->empty() : !IsPlayableWav(*file)) return AudioFileRead::BadFormat;
    AudioFileName = std::filesystem::path(path).filename().string();
    // A .wav plays from the byte after its rate; a rewind or the end of the
    // file starts it again from its first byte.
    AudioFile.next = 0;
    if (!raw) {
        // The rate is 16-bit little-endian: bytes 0x22 and 0x56 give 34 + 256 × 86 = 22,050.
        SetAudioFileRate((*file)[WavRateOffset] + 256 * (*file)[WavRateOffset + 1]);
        AudioFile.next = WavSamplesOffset;
    }
    AudioFile.bytes = std::move(*file);
    AudioFile.open = true;
    return AudioFileRead::Opened;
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
