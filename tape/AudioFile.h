// The recording played as tape input: a .wav or .raw file of 8-bit unsigned
// mono samples, read one byte per sample while the frame loop runs; a byte
// above 128 is a high level on the tape input. At the end of the file the
// reading starts again at its first byte (header included), so the
// recording plays in a loop until another source is chosen.
//
// Which kind a file is depends only on the last character of its path: W or
// w makes it .raw (samples from offset 0, the rate kept); anything else makes
// it .wav, whose bytes 24 and 25 give the rate (low byte first) and whose
// samples are taken from offset 26 on. A .wav is taken only when its header
// says 8-bit unsigned mono PCM (IsPlayableWav); a .raw only when it holds a
// sample.
//
// The whole file is read into memory when it is opened, so that taking a
// sample is a load from memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tevra {

// Samples per second of the recording; 44,100 until a .wav file or the
// settings dialog says otherwise. Never 0.
extern int32_t AudioFileRate;
// The chosen file's name without its folder, shown in the window title.
extern std::string AudioFileName;

// The largest recording opened: 256 MiB, over an hour and a half at 44,100
// samples per second.
constexpr uint32_t AudioFileLargestBytes = 256u << 20;

struct AudioFileState {
    bool open = false;           // a recording is chosen
    std::vector<uint8_t> bytes;  // the whole file, header included
    uint32_t next = 0;           // next byte to hand out
};
extern AudioFileState AudioFile;

// T-states between two samples at `rate`: 3,500,000 / rate, truncated, as an
// unsigned count. A rate above 3,500,000 gives 0 (a sample after every
// instruction); a negative rate a count that is never reached. A rate of 0
// has no step: it gives the largest count, so no sample is ever due.
inline uint32_t AudioFileStep(int32_t rate) {
    return rate == 0 ? UINT32_MAX : static_cast<uint32_t>(3500000 / rate);
}

// The path's last character: W or w is a .raw file, any other a .wav.
bool IsRawAudioPath(std::string_view path);

// The header of a .wav whose bytes this input plays as samples: "RIFF" at
// 0, "WAVE" at 8 and its "fmt " chunk at 12 (the rate is read from bytes 24
// and 25, inside it), at least 16 bytes long, giving format 1 (PCM), one
// channel and 8 bits per sample.
bool IsPlayableWav(std::span<const uint8_t> file);

enum class AudioFileRead {
    Opened,
    CannotOpen,  // cannot be read, or larger than AudioFileLargestBytes
    BadFormat,   // a .wav not 8-bit mono PCM, an empty .raw
};
// Opens the recording at `path` in place of the one open before and, for a
// .wav, reads its rate (a rate of 0 keeps the one in force); AudioFileName
// becomes the path's file name. A file that is refused changes nothing: the
// recording open before stays open where it was, with its name and rate.
AudioFileRead OpenAudioFileAt(const std::string& path);
bool AudioFileOpen();
void CloseAudioFileStream();
// The next reading starts at the file's first byte.
void RewindAudioFileStream();

// The sample source of the audio-file input: the next byte of the file, 0 at
// its end (after which the file starts again), 0 when no file is open.
inline uint8_t NextAudioFileSample() {
    if (AudioFile.next < AudioFile.bytes.size()) return AudioFile.bytes[AudioFile.next++];
    AudioFile.next = 0;
    return 0;
}

// A rate entered by the user: 0 has no meaning and keeps the rate in force.
void SetAudioFileRate(int32_t rate);

// No recording open, the rate 44,100 and no name, as at start-up.
void ResetAudioFileInput();

}  // namespace tevra
