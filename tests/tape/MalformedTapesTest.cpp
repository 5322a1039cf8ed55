// Files that are not the tape or recording their name claims, opened through
// "Apri..." of "File .tap" and of "File .wav/.raw": each is refused with its
// message, and memory, registers, border, the tape image and its position,
// the pulse ring, the tape source, the recording and its rate, and the title
// are all as they were before, whether a tape or a recording was playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "tape/AudioFile.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "tape/TapeSignal.h"
#include "tests/support/TestFiles.h"
#include "tests/tape/TapeTestSupport.h"
#include "tests/ui/UiSupport.h"

namespace tevra {
namespace {

using namespace uitest;

const std::string Corpus = std::string(TEVRA_CORPUS_DIR) + "/";
const std::string BadFormat = "Errore: formato non corretto";

// Everything a refused file must leave alone.
struct TapeState {
    std::vector<uint8_t> memory;
    RegisterSet registers;
    uint8_t border;
    std::vector<uint8_t> image;
    uint32_t size, position;
    bool loaded;
    std::string imageName;
    uint32_t ringRead, ringWrite;
    int32_t ringBlockLeft;
    TapeSource source;
    bool recordingOpen;
    std::vector<uint8_t> recording;
    uint32_t recordingNext;
    int32_t rate;
    std::string recordingName;
    std::string title;
};

TapeState Now() {
    return {std::vector<uint8_t>(std::begin(Memory), std::end(Memory)),
            Registers(),
            BorderColour,
            TapImage.bytes,
            TapImage.size,
            TapImage.position,
            TapImage.loaded,
            TapImage.name,
            PulseRing.readIndex,
            PulseRing.writeIndex,
            PulseRing.blockBytesLeft,
            TapeInputSource,
            AudioFile.open,
            AudioFile.bytes,
            AudioFile.next,
            AudioFileRate,
            AudioFileName,
            testhost::Title};
}

// Where each field differs, so that a failure names what changed.
void ExpectSame(const TapeState& a, const TapeState& b) {
    EXPECT_TRUE(a.memory == b.memory) << "memory";
    EXPECT_EQ(a.registers, b.registers);
    EXPECT_EQ(a.border, b.border);
    EXPECT_TRUE(a.image == b.image) << "image bytes";
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.loaded, b.loaded);
    EXPECT_EQ(a.imageName, b.imageName);
    EXPECT_EQ(a.ringRead, b.ringRead);
    EXPECT_EQ(a.ringWrite, b.ringWrite);
    EXPECT_EQ(a.ringBlockLeft, b.ringBlockLeft);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.recordingOpen, b.recordingOpen);
    EXPECT_TRUE(a.recording == b.recording) << "recording bytes";
    EXPECT_EQ(a.recordingNext, b.recordingNext);
    EXPECT_EQ(a.rate, b.rate);
    EXPECT_EQ(a.recordingName, b.recordingName);
    EXPECT_EQ(a.title, b.title);
}

Bytes Text() {
    const std::string text = "10 PRINT \"HELLO\"\n20 GO TO 10\nThis is a text file, not a tape.\n";
    return Bytes(text.begin(), text.end());
}

Bytes Random(size_t size) { return testsupport::RandomBytes(size, 12345); }

const Bytes GoodTape = tapetest::Join({tapetest::Header(0, "good", 4), tapetest::Block(0xFF, {1, 2, 3, 4})});

struct MalformedCase {
    const char* name;      // the file's name: its extension chooses the command
    Bytes bytes;
    const char* corpus;    // or the file of the fuzzers' corpus with this name
    std::string message;
};

class MalformedFiles : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Memory[0x0556] = 0x14;  // the ROM's loader, as the trap knows it
    }

    void Open(const fs::path& path, int command) {
        testhost::FileAnswers = {path.string()};
        DispatchCommand(command);
        EXPECT_TRUE(TakeResumeRequest()) << "the command resumes the emulation, as after any open";
    }

    // A running program: memory and registers of its own, a good tape open
    // and part played through the signal; then, when `recording`, a good
    // recording open and part played.
    void StartPlaying(bool recording) {
        for (int at = 0x4000; at < 0x10000; ++at) Memory[at] = static_cast<uint8_t>(at * 13 + 7);
        Cpu.PC = 0x8123, Cpu.SP = 0xA000, Cpu.IX = 0x6000, Cpu.A = 0x5A;
        BorderColour = 3;
        Options.romLoaderTrap = 0;
        WriteFile(folder_ / "good.tap", GoodTape);
        Open(folder_ / "good.tap", menu::TapeOpen);
        TapImage.position = 21;
        PulseRing.readIndex = 700;
        if (!recording) return;
        WriteFile(folder_ / "good.wav", tapetest::Wav(22050, Random(300)));
        Open(folder_ / "good.wav", menu::AudioFileOpen);
        for (int i = 0; i < 40; ++i) NextAudioFileSample();
        ASSERT_EQ(TapeInputSource, TapeSource::AudioFile);
    }
};

TEST_F(MalformedFiles, AreRefusedWithTheirMessageAndChangeNothing) {
    const Bytes tape = GoodTape;
    const std::vector<MalformedCase> cases = {
        {"empty.tap", {}, nullptr, BadFormat},
        {"random.tap", Random(3000), nullptr, BadFormat},
        {"text.tap", Text(), nullptr, BadFormat},
        {"cut-in-a-length.tap", Bytes(tape.begin(), tape.begin() + 22), nullptr, BadFormat},
        {"cut-in-a-block.tap", Bytes(tape.begin(), tape.end() - 1), nullptr, BadFormat},
        {"bytes-beyond.tap", tapetest::Join({tape, {0x07}}), nullptr, BadFormat},
        {"", {}, "tap/cut-short.tap", BadFormat},
        {"", {}, "tap/four-bytes.tap", BadFormat},
        {"", {}, "tap/length-past-end.tap", BadFormat},
        {"random.wav", Random(3000), nullptr, BadFormat},
        {"16-bit.wav", tapetest::Wav(44100, Random(200), 1, 16), nullptr, BadFormat},
        {"stereo.wav", tapetest::Wav(44100, Random(200), 2, 8), nullptr, BadFormat},
        {"float.wav", tapetest::Wav(44100, Random(200), 1, 8, 3), nullptr, BadFormat},
        {"text.wav", Text(), nullptr, BadFormat},
        {"empty.wav", {}, nullptr, BadFormat},
        {"empty.raw", {}, nullptr, BadFormat},
        {"", {}, "wav/short-header.wav", BadFormat},
        {"", {}, "wav/empty.raw", BadFormat},
        {"missing.tap", {}, nullptr, "Non riesco ad aprire il file"},
        {"missing.wav", {}, nullptr, "Non riesco ad aprire il file"},
    };
    for (const bool recording : {false, true}) {
        for (const MalformedCase& c : cases) {
            const fs::path path = c.corpus ? fs::path(Corpus + c.corpus) : folder_ / c.name;
            SCOPED_TRACE(path.filename().string() + (recording ? " with a recording playing" : " with a tape playing"));
            if (!c.corpus && std::string(c.name).rfind("missing", 0) != 0) WriteFile(path, c.bytes);
            ASSERT_TRUE(c.corpus == nullptr || fs::exists(path));
            StartPlaying(recording);
            testhost::Messages.clear();
            const TapeState before = Now();
            const bool tap = path.extension() == ".tap";
            Open(path, tap ? menu::TapeOpen : menu::AudioFileOpen);
            ASSERT_EQ(testhost::Messages.size(), 1u);
            EXPECT_EQ(testhost::Messages[0].text, c.message);
            // Each command's messages keep its caption: none for the tape,
            // "Errore" for the recording.
            EXPECT_EQ(testhost::Messages[0].caption, tap ? std::nullopt : std::optional<std::string>("Errore"));
            ExpectSame(Now(), before);
        }
    }
}

// The rules' good files are still taken: a tape of blocks that add up, with
// an empty block among them; a .wav of 8-bit mono PCM whatever its rate
// (0 keeps the rate); a .raw of one byte.
TEST_F(MalformedFiles, GoodFilesAtTheRulesEdgesAreTaken) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty-block.tap", tapetest::Join({GoodTape, {0x00, 0x00}})},
        {"one-block.tap", tapetest::Block(0xFF, {})},
        {"rate-zero.wav", tapetest::Wav(0, {})},
        {"header-only.wav", tapetest::Wav(8000, {})},
        {"one.raw", {0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::Messages.clear();
        WriteFile(folder_ / c.name, c.bytes);
        const bool tap = fs::path(c.name).extension() == ".tap";
        Open(folder_ / c.name, tap ? menu::TapeOpen : menu::AudioFileOpen);
        EXPECT_TRUE(testhost::Messages.empty());
        EXPECT_EQ(testhost::Title, std::string("Tevra - [") + c.name + "]");
        if (tap) {
            EXPECT_TRUE(TapImage.loaded);
            EXPECT_EQ(TapImage.size, c.bytes.size());
        } else {
            EXPECT_TRUE(AudioFileOpen());
            EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
        }
    }
}

// A tape longer than the image holds is checked to its end; the image keeps
// its first bytes, as before.
TEST_F(MalformedFiles, ATapeLongerThanTheImageIsCheckedToItsEnd) {
    Bytes big;
    while (big.size() <= TapBufferBytes) {
        const Bytes block = tapetest::Block(0xFF, Random(60000));
        big.insert(big.end(), block.begin(), block.end());
    }
    WriteFile(folder_ / "big.tap", big);
    Open(folder_ / "big.tap", menu::TapeOpen);
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_EQ(TapImage.size, TapLargestSize);
    EXPECT_TRUE(std::equal(big.begin(), big.begin() + TapBufferBytes, TapImage.bytes.begin()));

    // The same cut in its last block, beyond what the image holds: refused.
    const TapeState before = Now();
    WriteFile(folder_ / "cut.tap", Bytes(big.begin(), big.end() - 1));
    Open(folder_ / "cut.tap", menu::TapeOpen);
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, BadFormat);
    ExpectSame(Now(), before);
}

}  // namespace
}  // namespace tevra
