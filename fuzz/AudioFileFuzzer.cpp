// A recording opened as the audio-file command opens it, once as a .wav and
// once as a .raw, over a recording already playing: a file that is refused
// (a .wav whose header is not 8-bit mono PCM, an empty .raw) leaves that
// recording playing as it was; one that is taken is sampled through its end
// and once round again. Then a few frames run with the recording as the
// tape input.
#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "tape/AudioFile.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "ui/RecordingCommands.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"

namespace {

using namespace tevra;

// The rate in force before each open; a .wav whose header gives 0 keeps it.
constexpr int32_t RateBefore = 22050;

// The recording playing before each open: a .raw of 64 bytes, 10 of them played.
const std::vector<uint8_t> Playing(64, 0xC0);
constexpr uint32_t PlayedBefore = 10;

bool PlayableWav(const uint8_t* data, size_t size) {
    const auto word = [&](size_t at) { return static_cast<uint32_t>(data[at] | data[at + 1] << 8); };
    return size >= 36 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVEfmt ", 8) == 0 &&
           (word(16) | word(18) << 16) >= 16 && word(20) == 1 && word(22) == 1 && word(34) == 8;
}

// Opens the input under this name and checks every sample against the
// file: from the first sample (offset 26 of a .wav, 0 of a .raw) to the
// end, one 0 for the end, then the whole file from offset 0 and one 0 again.
// Returns false when the file was refused.
bool PlayAs(const char* name, bool raw, const uint8_t* data, size_t size) {
    const auto before = fuzz::ScratchFile("before.raw", Playing.data(), Playing.size());
    OpenAudioFileNamed(before.string());
    for (uint32_t i = 0; i < PlayedBefore; ++i) NextAudioFileSample();
    testhost::Messages.clear();
    const auto file = fuzz::ScratchFile(name, data, size);
    AudioFileRate = RateBefore;
    TapImage.loaded = true;
    const std::string title = testhost::Title;
    OpenAudioFileNamed(file.string());
    fuzz::Require(IsRawAudioPath(file.string()) == raw, "the last letter tells .raw from .wav");
    if (raw ? size == 0 : !PlayableWav(data, size)) {
        fuzz::Require(testhost::Messages.size() == 1 && testhost::Messages[0].text == "Errore: formato non corretto",
                      "a file that is not the recording its name claims is refused as such");
        fuzz::Require(AudioFileOpen() && AudioFile.bytes == Playing && AudioFile.next == PlayedBefore &&
                          AudioFileName == "before.raw" && AudioFileRate == RateBefore && TapImage.loaded &&
                          TapeInputSource == TapeSource::AudioFile && testhost::Title == title,
                      "a refused file leaves the recording before playing, the rate, the tape image and the title");
        return false;
    }
    fuzz::Require(AudioFileOpen() && testhost::Messages.empty(), "a readable recording of its kind always opens");
    fuzz::Require(TapeInputSource == TapeSource::AudioFile && !TapImage.loaded,
                  "an opened recording is the tape input and the tape image stops serving");

    const int32_t headerRate = raw ? 0 : data[24] | data[25] << 8;
    const int32_t rate = headerRate == 0 ? RateBefore : headerRate;
    fuzz::Require(AudioFileRate == rate, "the rate is the header's, or kept when it gives none");

    const size_t first = raw ? 0 : 26;
    for (size_t at = first; at < size; ++at)
        fuzz::Require(NextAudioFileSample() == data[at], "a sample is the file's next byte");
    fuzz::Require(NextAudioFileSample() == 0, "the end of the file reads as 0");
    for (size_t at = 0; at < size; ++at)
        fuzz::Require(NextAudioFileSample() == data[at], "after the end the file plays again from offset 0");
    fuzz::Require(NextAudioFileSample() == 0, "the end of the file reads as 0 again");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PowerOn();
    PlayAs("fuzz.raw", true, data, size);
    // The frames play the .wav from its first byte at the header's rate, or
    // the recording before when the .wav was refused.
    PlayAs("fuzz.wav", false, data, size);
    RewindAudioFileStream();
    fuzz::RunFrames();
    CloseAudioFileStream();
    return 0;
}
