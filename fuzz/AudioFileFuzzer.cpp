// A recording opened as the audio-file command opens it, once as a .wav and
// once as a .raw, each sampled through its end and once round again; then a
// few frames run with the recording as the tape input.
#include <algorithm>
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

// Opens the input under this name and checks every sample against the
// file: from the first sample (offset 26 of a .wav, 0 of a .raw) to the
// end, one 0 for the end, then the whole file from offset 0 and one 0 again.
void PlayAs(const char* name, bool raw, const uint8_t* data, size_t size) {
    const auto file = fuzz::ScratchFile(name, data, size);
    AudioFileRate = RateBefore;
    TapImage.loaded = true;
    OpenAudioFileNamed(file.string());
    fuzz::Require(AudioFileOpen() && testhost::Messages.empty(), "a readable recording always opens");
    fuzz::Require(TapeInputSource == TapeSource::AudioFile && !TapImage.loaded,
                  "an opened recording is the tape input and the tape image stops serving");
    fuzz::Require(IsRawAudioPath(file.string()) == raw, "the last letter tells .raw from .wav");

    // Header bytes past the end of the file read as 0xFF.
    const auto headerByte = [&](size_t at) -> int32_t { return at < size ? data[at] : 0xFF; };
    const int32_t headerRate = headerByte(24) | headerByte(25) << 8;
    const int32_t rate = raw || headerRate == 0 ? RateBefore : headerRate;
    fuzz::Require(AudioFileRate == rate, "the rate is the header's, or kept when it gives none");

    const size_t first = raw ? 0 : std::min<size_t>(26, size);
    for (size_t at = first; at < size; ++at)
        fuzz::Require(NextAudioFileSample() == data[at], "a sample is the file's next byte");
    fuzz::Require(NextAudioFileSample() == 0, "the end of the file reads as 0");
    for (size_t at = 0; at < size; ++at)
        fuzz::Require(NextAudioFileSample() == data[at], "after the end the file plays again from offset 0");
    fuzz::Require(NextAudioFileSample() == 0, "the end of the file reads as 0 again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PowerOn();
    PlayAs("fuzz.raw", true, data, size);
    PlayAs("fuzz.wav", false, data, size);
    // The frames play the .wav from its first byte at the header's rate.
    RewindAudioFileStream();
    fuzz::RunFrames();
    CloseAudioFileStream();
    return 0;
}
