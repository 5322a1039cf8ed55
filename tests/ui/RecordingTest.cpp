// Tape recordings as the tape input: .wav/.raw files (the path rule, the
// header's rate, the sample step, the rewind at the end, the settings
// dialog) and the live input from the capture buffer (Play and Stop, their
// failures, the reader's block arithmetic, a block that cannot be locked).
// Whole-program checks load recordings made by tape2wav from a tape made by
// zmakebas through the genuine ROM, from files and from the capture buffer.
#include <gtest/gtest.h>

#include <functional>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tape/AudioFile.h"
#include "tape/LiveInput.h"
#include "tape/TapeInput.h"
#include "core/Options.h"
#include "core/Z80State.h"
#include "ui/DialogResources.h"
#include "ui/Dialogs.h"
#include "ui/RecordingCommands.h"
#include "tests/tape/TapeTestSupport.h"
#include "tests/ui/UiSupport.h"

namespace tevra {
namespace {

using namespace uitest;
using testhost::CaptureEvent;

// Fixture for the recording tests; its helpers open files through the menu, count the samples
// taken, and build files whose bytes show their own offsets.
class RecordingTest : public UiTest {
protected:
    void TearDown() override {
        // The capture is released before the base teardown runs, so a test that ends with live
        // input running does not leave the capture held for the next test.
        host::ReleaseCapture();
        UiTest::TearDown();  // the tape's inputs at power-on
    }

    // A file of `size` bytes, byte i = i mod 251 unless `header` gives it.
    fs::path MakeFile(const std::string& name, size_t size, const Bytes& header = {}) {
        Bytes bytes(size);
        // Every byte the header does not give is i mod 251. Byte 251 is 0 again and byte 16,384 is
        // 69 rather than 0, so a read from a wrong offset or out of order shows as a wrong value.
        for (size_t i = 0; i < size; ++i) bytes[i] = i < header.size() ? header[i] : static_cast<uint8_t>(i % 251);
        const fs::path path = folder_ / name;
        WriteFile(path, bytes);
        return path;
    }

    // Opens a file through "Apri..." as the user would.
    void OpenByMenu(const fs::path& path) {
        // The queued path is what the file dialog returns. The command must then ask for the
        // emulation to resume, whether or not the open succeeded.
        testhost::FileAnswers = {path.string()};
        DispatchCommand(menu::AudioFileOpen);
        EXPECT_TRUE(TakeResumeRequest());
    }

    // A file of `size` zero bytes that takes no room on the disk.
    static void MakeSparse(const fs::path& path, std::uintmax_t size) {
        // Resizing an empty file extends it with zeros the test never writes.
        testsupport::WriteFile(path, {});
        fs::resize_file(path, size);
    }

    // Reads count samples and returns the last one; a count of 0 reads nothing and returns 0.
    static uint8_t Samples(int count) {
        uint8_t last = 0;
        for (int i = 0; i < count; ++i) last = NextAudioFileSample();
        return last;
    }

    // Bytes of the file handed out as samples so far (end-of-file reads aside).
    static long Consumed() { return static_cast<long>(AudioFile.next); }
};

// The 36 bytes of an 8-bit mono PCM header up to its bits field.
Bytes WavHeader(uint16_t rate) {
    // Only the first 36 bytes are kept, so MakeFile fills bytes 36 onward with i mod 251: in a
    // 40-byte file the four bytes after the header are 36 to 39.
    const Bytes wav = tapetest::Wav(rate, {});
    return Bytes(wav.begin(), wav.begin() + 36);
}

// ---- files ----

TEST_F(RecordingTest, LastLetterOfThePathDecidesRawOrWav) {
    const struct {
        const char* path;
        bool raw;
    } cases[] = {{"a.raw", true}, {"A.RAW", true}, {"dir.wav/x.RaW", true}, {"a.wav", false},
                  {"a.WAV", false}, {"a.rax", false}, {"a", false},       {"", false}};
    // Only a path ending in .raw, in any letter case, is raw. A .wav folder earlier in the path, a
    // near miss such as .rax, a path with no extension and the empty path all count as wav.
    for (const auto& c : cases) EXPECT_EQ(IsRawAudioPath(c.path), c.raw) << c.path;
}

TEST_F(RecordingTest, WavRateFromBytes24And25ThenSamplesFrom26AndRewindToByte0) {
    // A different rate is set first, so the check below shows that the header's rate replaced it.
    AudioFileRate = 11025;
    // 22050 is 0x5622, so the header holds 0x22, 0x56, 0x00, 0x00 at bytes 24 to 27. The rate
    // comes from the first two of these, and samples start at byte 26, which is 0.
    const fs::path wav = MakeFile("t.wav", 40, WavHeader(22050));
    OpenByMenu(wav);
    EXPECT_EQ(AudioFileRate, 22050);
    EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
    EXPECT_EQ(testhost::Title, "Tevra - [t.wav]");
    EXPECT_EQ(AudioFileName, "t.wav");
    EXPECT_EQ(NextAudioFileSample(), 0) << "byte 26 first: the rate field's upper half, in the header";
    // Bytes 27 to 39 are 13 samples. Byte 39 lies past the 36-byte header, so it is 39 mod 251 =
    // 39.
    EXPECT_EQ(Samples(13), 39);  // the last byte
    EXPECT_EQ(NextAudioFileSample(), 0) << "the read at the end gives a low level";
    // A WAV file begins with the RIFF tag, so byte 0 is 'R'.
    EXPECT_EQ(NextAudioFileSample(), 'R') << "then the whole file again, header included";

    // A .raw keeps the rate and starts at byte 0; a header rate of 0 keeps it too.
    OpenByMenu(MakeFile("t.raw", 40, {0xC8}));
    // A .raw has no header, so the 22050 taken from t.wav stays.
    EXPECT_EQ(AudioFileRate, 22050);
    EXPECT_EQ(NextAudioFileSample(), 0xC8);
    OpenByMenu(MakeFile("zero.wav", 40, WavHeader(0)));
    // A header rate of 0 is not taken, so 22050 stays.
    EXPECT_EQ(AudioFileRate, 22050);
}

TEST_F(RecordingTest, ALongFileKeepsTheByteOrder) {
    // 2 × 16,384 + 5 = 32,773 bytes, so the reads pass the 16,384 and 32,768 offsets and then a
    // five-byte tail.
    constexpr size_t Size = 2 * 16384 + 5;
    const fs::path raw = MakeFile("long.raw", Size);
    OpenByMenu(raw);
    for (size_t i = 0; i < Size; ++i)
        ASSERT_EQ(NextAudioFileSample(), static_cast<uint8_t>(i % 251)) << i;
    // The first 0 is the low level at the end. The second is byte 0 of the rewound file (0 mod
    // 251), and byte 1 follows.
    EXPECT_EQ(NextAudioFileSample(), 0);
    EXPECT_EQ(NextAudioFileSample(), 0);
    EXPECT_EQ(NextAudioFileSample(), 1);
}

TEST_F(RecordingTest, StepPerRateAndSamplesTakenInOneLineTimedFrame) {
    // Memory is all NOPs with interrupts off: one frame is 17,472
    // instructions of 4 T-states, 69,888 T-states.
    const struct {
        int32_t rate;
        uint32_t step;
        long samples;
    } cases[] = {{44100, 79, 69888 / 79},
                 {22050, 158, 69888 / 158},
                 {11025, 317, 69888 / 317},
                 {3500001, 0, 17472},  // one per instruction, however large the clock
                 {-44100, static_cast<uint32_t>(-79), 0}};
    Options.highVideoSync = 1;
    Options.lowRamContention = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // The expected steps equal 3,500,000 / rate rounded down: 44,100 gives 79.4, so 79, and
        // 69,888 / 79 gives 884 samples. A rate above 3,500,000 gives step 0, which is one sample
        // per instruction. A negative rate gives a step that wraps to a huge unsigned value, so no
        // sample is taken within the frame.
        EXPECT_EQ(AudioFileStep(c.rate), c.step);
        // A fresh file in each case restarts the read position. Its 100,000 bytes exceed the
        // 17,472 samples of the largest case, so no case reaches the end.
        OpenByMenu(MakeFile("steps.raw", 100000));
        AudioFileRate = c.rate;
        // The clock is zeroed so that each case counts from the frame's start, not from where the
        // previous case left off.
        TapeSampleClock = 0;
        testsupport::RunFor(1);
        EXPECT_EQ(Consumed(), c.samples);
    }
}

TEST_F(RecordingTest, SourceOneWithoutAFileIsSilentAndReadsNothing) {
    OpenByMenu(MakeFile("gone.raw", 100, {0xFF}));
    testhost::FileAnswers = {std::nullopt};  // "Apri..." cancelled: the file is closed
    DispatchCommand(menu::AudioFileOpen);
    EXPECT_TRUE(TakeResumeRequest());
    // Cancelling closes the file but leaves the source on AudioFile, which is the case this test
    // covers.
    EXPECT_FALSE(AudioFileOpen());
    EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
    // A nonzero level before the run shows that the emulation drives it to 0 when the source has
    // no file.
    EarLevel = 0x40;
    testsupport::RunFor(2);
    EXPECT_EQ(EarLevel, 0);
}

// A file that cannot be opened changes nothing: the tape image still serves,
// the recording open before plays on, and the title does not name the file
// that was refused (it used to, and the tape image was switched off and the
// recording closed before the file was tried, so the user lost both).
TEST_F(RecordingTest, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
    // The tape image is marked loaded and the title reset, so the checks below show that both
    // survive the refused open.
    TapImage.loaded = true;
    host::SetWindowTitle(DefaultTitle);
    OpenByMenu(folder_ / "missing.wav");
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Non riesco ad aprire il file");
    EXPECT_EQ(testhost::Messages[0].caption, std::optional<std::string>("Errore"));
    EXPECT_TRUE(TapImage.loaded);
    EXPECT_EQ(TapeInputSource, TapeSource::None);
    EXPECT_EQ(testhost::Title, DefaultTitle);
    EXPECT_EQ(AudioFileName, "");
    EXPECT_EQ(testhost::FileRequests.at(0).dialog,
              (host::FileDialog{"Apri file audio", "Snapshot (*.WAV, *.RAW)", "*.wav;*.raw", "RAW", true}));

    // A recording is held in memory whole: one past the largest size (a
    // sparse file) is refused in the same way, as is a folder.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"huge.raw", [](const fs::path& p) { MakeSparse(p, std::uintmax_t{AudioFileLargestBytes} + 1); }},
        {"folder.wav", [](const fs::path& p) { fs::create_directory(p); }},
    };
    // A recording is opened and five samples are read first, so each refused open can be seen to
    // keep the position at 5 and the title.
    OpenByMenu(MakeFile("playing.raw", 50, {0x90}));
    Samples(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::Messages.clear();
        c.make(folder_ / c.name);
        OpenByMenu(folder_ / c.name);
        ASSERT_EQ(testhost::Messages.size(), 1u);
        EXPECT_EQ(testhost::Messages[0].text, "Non riesco ad aprire il file");
        EXPECT_TRUE(AudioFileOpen()) << "the recording before plays on";
        EXPECT_EQ(Consumed(), 5);
        EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
        EXPECT_EQ(testhost::Title, "Tevra - [playing.raw]");
    }
    // The largest size itself opens.
    MakeSparse(folder_ / "largest.raw", AudioFileLargestBytes);
    testhost::Messages.clear();
    OpenByMenu(folder_ / "largest.raw");
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_TRUE(AudioFileOpen());
    // The file is read whole into memory, so the byte count equals AudioFileLargestBytes even
    // though its zeros were never written.
    EXPECT_EQ(AudioFile.bytes.size(), AudioFileLargestBytes);
}

// ---- the settings dialog ----

TEST_F(RecordingTest, SettingsRateEntryAndItsMeaninglessValues) {
    const struct {
        const char* text;
        int32_t rate;
    } cases[] = {{"22050", 22050}, {"0", 22050}, {"abc", 22050}, {"", 22050}, {"-5", -5}, {"11025Hz", 11025}};
    // The field must show the current rate when the dialog opens; it is checked as 44100 below.
    AudioFileRate = 44100;
    // Button 1 confirms the dialog with the entered text.
    testhost::DialogSteps = {{{{dialog::AudioFileRateField, "22050"}}, {}, {}, host::DialogEvent::Button, 1}};
    DispatchCommand(menu::AudioFileSettings);
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_EQ(testhost::Dialogs.at(0).shown.text.at(dialog::AudioFileRateField), "44100");
    EXPECT_EQ(testhost::Dialogs.at(0).resource.caption, "Impostazioni file audio");
    // The cases run in order on one rate. Text with no leading number, 0 and empty text all leave
    // the 22050 from before. A negative number is taken as it is, and a number followed by letters
    // is read up to the letters.
    for (const auto& c : cases) {
        testhost::DialogSteps = {{{{dialog::AudioFileRateField, c.text}}, {}, {}, host::DialogEvent::Button, 1}};
        AudioFileDialog();
        EXPECT_EQ(AudioFileRate, c.rate) << c.text;
    }
    // "Annulla" and Esc change nothing.
    testhost::DialogSteps = {{{{dialog::AudioFileRateField, "8000"}}, {}, {}, host::DialogEvent::Button, 2}};
    AudioFileDialog();
    // 11025 is the value left by the last case.
    EXPECT_EQ(AudioFileRate, 11025);
}

TEST_F(RecordingTest, RewindAndCloseShowTheirMessagesAndTheDialogStaysOpen) {
    using host::DialogEvent;
    const testhost::DialogStep rewind{{}, {}, {}, DialogEvent::Button, dialog::AudioFileRewind};
    const testhost::DialogStep close{{}, {}, {}, DialogEvent::Button, dialog::AudioFileClose};
    const testhost::DialogStep cancel{{}, {}, {}, DialogEvent::Button, dialog::AudioFileCancel};
    const std::string none = "Non \xC3\xA8 stato aperto nessun file";

    OpenByMenu(MakeFile("r.raw", 10));
    // Four samples are read so the rewind has a position to move back from.
    Samples(4);
    // The rewind and close act on r.raw. The second rewind and close find no file, and each shows
    // the warning. Cancel ends the dialog without a message.
    testhost::DialogSteps = {rewind, close, rewind, close, cancel};
    AudioFileDialog();
    EXPECT_EQ(testhost::Dialogs.size(), 1u) << "one dialog through all five steps";
    const std::vector<std::pair<std::string, std::optional<std::string>>> expected = {
        {"Il puntatore e' stato riportato all'inizio", std::nullopt},
        {"File chiuso correttamente", std::nullopt},
        {none, std::string("Attenzione!")},
        {none, std::string("Attenzione!")},
    };
    ASSERT_EQ(testhost::Messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(testhost::Messages[i].text, expected[i].first);
        EXPECT_EQ(testhost::Messages[i].caption, expected[i].second);
    }
    EXPECT_FALSE(AudioFileOpen());
    EXPECT_EQ(TapeInputSource, TapeSource::None);

    // The rewind alone: the next sample is byte 0 again.
    OpenByMenu(MakeFile("r2.raw", 10, {0x90}));
    Samples(6);
    // Six samples in, the rewind alone brings the position back to byte 0.
    RewindAudioFile();
    EXPECT_EQ(NextAudioFileSample(), 0x90);
}

// ---- live input ----

void ExpectStopped(int trap, uint16_t ticks) {
    // Checks the state that Stop or a failed Play must leave: live input off, and the trap and
    // line ticks as they were before Play.
    EXPECT_FALSE(LiveInputActive);
    EXPECT_EQ(Options.romLoaderTrap, trap);
    EXPECT_EQ(Options.lineTicks, ticks);
}

TEST_F(RecordingTest, PlaySwitchesToTheCaptureAndStopPutsBackSpeedTrapAndSound) {
    // The sound mode and loader trap are set so that Play can be seen replacing them and Stop
    // putting them back.
    Options.audioMode = 0;
    Options.romLoaderTrap = 1;
    DispatchCommand(menu::RecorderPlay);
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_TRUE(LiveInputActive);
    EXPECT_EQ(Options.romLoaderTrap, 0);
    EXPECT_EQ(Options.audioMode, 1);
    EXPECT_EQ(Options.lineTicks, 77);
    EXPECT_EQ(TapeInputSource, TapeSource::LiveInput);
    EXPECT_FALSE(host::PlaybackOpen());
    EXPECT_TRUE(testhost::CaptureRunning);
    EXPECT_EQ(testhost::CaptureRate, 44100);
    // 1,000,000 one-byte samples last about 22.7 seconds at 44,100 per second; the reader takes
    // them as 1,000 blocks of 1,000 bytes.
    EXPECT_EQ(testhost::CaptureBuffer.size(), 1000000u);
    EXPECT_EQ(MarkedAmong({menu::RecorderPlay, menu::RecorderStop}), std::vector<int>{menu::RecorderPlay});
    EXPECT_EQ(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}),
              std::vector<int>{menu::SoundSpeaker});

    // A second Play changes nothing but resumes; with "Niente" its mark shows.
    Options.beeperEnabled = 0;
    // The number of capture events before the second Play shows that it opens nothing new.
    const size_t events = testhost::CaptureEvents.size();
    DispatchCommand(menu::RecorderPlay);
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_EQ(testhost::CaptureEvents.size(), events);
    EXPECT_EQ(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}),
              std::vector<int>{menu::SoundNone});

    DispatchCommand(menu::RecorderStop);
    EXPECT_TRUE(TakeResumeRequest());
    // Stop puts back trap 1 and the 75 line ticks that were in place before Play.
    ExpectStopped(1, 75);
    EXPECT_EQ(TapeInputSource, TapeSource::None);
    EXPECT_EQ(Options.audioMode, 0);
    EXPECT_EQ(Options.beeperEnabled, 0) << "kept as it was";
    EXPECT_TRUE(host::PlaybackOpen());
    EXPECT_FALSE(testhost::CaptureOpened);
    EXPECT_EQ(MarkedAmong({menu::RecorderPlay, menu::RecorderStop}), std::vector<int>{menu::RecorderStop});
    EXPECT_EQ(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}),
              std::vector<int>{menu::SoundStandard});

    // Stop again: nothing released, still resumes.
    testhost::CaptureEvents.clear();
    DispatchCommand(menu::RecorderStop);
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_TRUE(testhost::CaptureEvents.empty());
}

TEST_F(RecordingTest, AFailedPlayIsUndoneAfterItsMessageAndStopReleasesNothing) {
    const struct {
        host::CaptureOpen open;
        bool startFails;
        const char* message;
    } cases[] = {{host::CaptureOpen::DeviceFailed, false, "Errore: DirectSoundCaptureCreate"},
                 {host::CaptureOpen::BufferFailed, false, "Errore: CreateCaptureBuffer"},
                 {host::CaptureOpen::Ok, true, "Errore: Start"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        testhost::Messages.clear();
        // Each case starts from the same state: 200% speed, sound mode 1, beeper off, trap on and
        // the tape signal as source. The checks then show that a failed Play restores all of it.
        testhost::CaptureOpenResult = c.open;
        testhost::CaptureStartFails = c.startFails;
        Options.lineTicks = 37;  // 200 %
        Options.audioMode = 1;
        Options.beeperEnabled = 0;
        Options.romLoaderTrap = 1;
        SelectTapeSource(TapeSource::TapeSignal);
        DispatchCommand(menu::RecorderPlay);
        EXPECT_FALSE(TakeResumeRequest()) << "the emulation stays stopped";
        ASSERT_EQ(testhost::Messages.size(), 1u);
        EXPECT_EQ(testhost::Messages[0].text, c.message);
        EXPECT_EQ(testhost::Messages[0].caption, std::nullopt);
        ExpectStopped(1, 37);
        EXPECT_EQ(Options.audioMode, 1);
        EXPECT_EQ(TapeInputSource, TapeSource::TapeSignal);
        EXPECT_TRUE(host::PlaybackOpen()) << "the sound output is there again";
        EXPECT_FALSE(testhost::CaptureOpened);
        // Sound mode 1 with the beeper off shows as the Niente mark, as it did before Play.
        EXPECT_EQ(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}),
                  std::vector<int>{menu::SoundNone});
        EXPECT_EQ(MarkedAmong({menu::RecorderPlay, menu::RecorderStop}), std::vector<int>{menu::RecorderStop});

        testhost::CaptureEvents.clear();
        DispatchCommand(menu::RecorderStop);
        EXPECT_TRUE(TakeResumeRequest());
        EXPECT_TRUE(testhost::CaptureEvents.empty()) << "Stop releases nothing it did not make";
        EXPECT_EQ(TapeInputSource, TapeSource::TapeSignal);
    }
}

TEST_F(RecordingTest, ReaderStartsTenBlocksBehindTheCapturePosition) {
    // BlocksBefore counts back within 1,000 blocks: 5 − 10 wraps to 995, 0 − 10 wraps to 990, and
    // 500 − 10 needs no wrap.
    EXPECT_EQ(BlocksBefore(5, 10), 995u);
    EXPECT_EQ(BlocksBefore(0, 10), 990u);
    EXPECT_EQ(BlocksBefore(500, 10), 490u);
    const struct {
        uint32_t position, block;
    } cases[] = {{5500, 995}, {999, 990}, {0, 990}, {999999, 989}, {10000, 0}};
    ASSERT_EQ(StartLiveInput(), LiveInputStart::Running);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // The reader starts ten blocks behind the block the position falls in. 5,500 is in block
        // 5, giving 995; 999,999 is in block 999, giving 989; 10,000 is in block 10, giving 0.
        testhost::CapturePositionNow = c.position;
        // A nonzero index shows that BeginLoopCapture resets it to 0.
        CaptureIndex = 123;
        BeginLoopCapture();
        EXPECT_EQ(CaptureBlock, c.block);
        EXPECT_EQ(CaptureIndex, 0u);
    }
    // The first refill after position 5,500 reads block 996 at offset 996,000.
    testhost::CapturePositionNow = 5500;
    // The marked byte lets CaptureChunk[0] show which block the refill copied.
    testhost::CaptureBuffer[996000] = 200;
    testhost::CaptureEvents.clear();
    // The line-timed loop reads the capture; the frame-timed loop leaves it unread, as a later
    // test checks.
    Options.highVideoSync = 1;
    Options.maxSpeed = 1;
    testsupport::RunFor(2);  // 1000 samples of 79 T-states take about 1.1 frames
    // The first four events must be the capture's Start, a position read, and then one lock and
    // unlock of 1,000 bytes at block 996.
    ASSERT_GE(testhost::CaptureEvents.size(), 4u);
    EXPECT_EQ(testhost::CaptureEvents[0].kind, CaptureEvent::Start);
    EXPECT_EQ(testhost::CaptureEvents[1].kind, CaptureEvent::Position);
    EXPECT_EQ(testhost::CaptureEvents[2].kind, CaptureEvent::Lock);
    EXPECT_EQ(testhost::CaptureEvents[2].offset, 996000u);
    EXPECT_EQ(testhost::CaptureEvents[2].length, 1000u);
    EXPECT_EQ(testhost::CaptureEvents[3].kind, CaptureEvent::Unlock);
    EXPECT_EQ(CaptureChunk[0], 200);
}

TEST_F(RecordingTest, ABlockThatCannotBeLockedStopsTheLoopWithItsMessage) {
    ASSERT_EQ(StartLiveInput(), LiveInputStart::Running);
    Options.highVideoSync = 1;
    // Every lock from here on fails.
    testhost::CaptureLockFails = true;
    int frames = 0;
    // A left click is pressed at frame 50. Ending within two frames shows that the loop stopped
    // well before that.
    testhost::OnFrame = [&] {
        if (++frames == 50) testhost::PressMouse(host::MouseButton::Left);
    };
    ResumeEmulation();
    testhost::OnFrame = nullptr;
    // The button is released so it is not left pressed for the teardown.
    testhost::ReleaseMouse(host::MouseButton::Left);
    EXPECT_LE(frames, 2);
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Errore: Lock");
    // The flag is cleared once its message has been shown.
    EXPECT_FALSE(CaptureLockFailed);
}

TEST_F(RecordingTest, FrameTimedLoopLeavesTheLiveInputUnread) {
    ASSERT_EQ(StartLiveInput(), LiveInputStart::Running);
    // The chunk is zeroed, so any read from it could show as a change of EarLevel from 0x40.
    std::fill(std::begin(CaptureChunk), std::end(CaptureChunk), uint8_t{0});
    // Value 0 selects the frame-timed loop, which must neither read the chunk nor touch the
    // capture.
    Options.highVideoSync = 0;
    EarLevel = 0x40;
    testhost::CaptureEvents.clear();
    testsupport::RunFor(5);
    EXPECT_EQ(EarLevel, 0x40);
    EXPECT_TRUE(testhost::CaptureEvents.empty());
}

TEST_F(RecordingTest, CloseWhileLivePutsBackWhatPlayReplacedAndSpeedDialogKeeps78) {
    // These are the values before live input that closing must bring back.
    Options.lineTicks = 75;
    Options.romLoaderTrap = 1;
    Options.audioMode = 1;
    ASSERT_EQ(StartLiveInput(), LiveInputStart::Running);
    testhost::DialogSteps = {{{{dialog::SpeedPercent, "50"}}, {}, {}, host::DialogEvent::Button, dialog::SpeedOk}};
    SpeedDialog();
    // While live input runs, the dialog shows 100 and an entry of 50 leaves the line ticks at 78.
    EXPECT_EQ(testhost::Dialogs.at(0).shown.text.at(dialog::SpeedPercent), "100");
    EXPECT_EQ(Options.lineTicks, 78);
    EXPECT_EQ(Options.audioMode, 1);
    // Closing while live input runs restores the line ticks and trap from before StartLiveInput
    // and leaves sound mode 0.
    CloseHandler();
    EXPECT_EQ(Options.lineTicks, 75);
    EXPECT_EQ(Options.romLoaderTrap, 1);
    EXPECT_EQ(Options.audioMode, 0);
}

// ---- whole program ----

// Recordings of one small BASIC program, made in the test's folder by
// zmakebas, tape2wav and sox.
class RecordedTape : public RecordingTest {
protected:
    void SetUp() override {
        RecordingTest::SetUp();
        rom_ = testsupport::GenuineRom();
        // Without a genuine 48K ROM or the three tools, the test is skipped rather than failed.
        if (!rom_) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        if (std::system("command -v zmakebas >/dev/null && command -v tape2wav >/dev/null && "
                        "command -v sox >/dev/null") != 0)
            GTEST_SKIP() << "zmakebas, tape2wav (fuse-emulator-utils) or sox missing";
        // The script writes a two-line BASIC program and makes an autostarting tape of it. It
        // records the tape at 44,100 and 22,050 per second and converts the 44,100 recording to
        // headerless unsigned 8-bit mono. It then mixes that recording at reduced volume with ten
        // seconds of repeatable white noise, plays the mix 3% faster and resamples it back to
        // 44,100.
        const std::string script =
            "cd '" + folder_.string() +
            "' && printf '10 PRINT \"TEVRA AUDIO OK\"\\n20 PRINT 6*7\\n' > p.bas"
            " && zmakebas -a 10 -n prog -o p.tap p.bas"
            " && tape2wav p.tap p44.wav >/dev/null && tape2wav -r 22050 p.tap p22.wav >/dev/null"
            " && sox p44.wav -t raw -e unsigned -b 8 -c 1 p44.raw"
            " && sox -R -n -r 44100 -c 1 -b 8 -e unsigned noise.wav synth 10 whitenoise"
            " && sox -m -v 0.6 p44.wav -v 0.5 noise.wav -r 44100 -c 1 -b 8 -e unsigned noisy.wav"
            "    speed 1.03 rate 44100 2>/dev/null";
        ASSERT_EQ(std::system(script.c_str()), 0) << "making the recordings failed";
        // The ROM is copied into the bottom of memory.
        std::copy(rom_->begin(), rom_->end(), std::begin(Memory));
        Options.maxSpeed = 1;
    }

    static bool ProgramRan() {
        // The program prints TEVRA AUDIO OK and then 42 (6*7) on the next row. Rows up to 21 are
        // tried, so row + 1 is at most 22.
        for (int row = 0; row < 22; ++row)
            if (testsupport::ScreenRow(row) == "TEVRA AUDIO OK" && testsupport::ScreenRow(row + 1) == "42")
                return true;
        return false;
    }

    // Boots, types LOAD "" and runs until the program has printed, at most
    // `deadline` frames (the recordings last about ten seconds).
    bool BootAndLoad(int deadline = 1500) {
        // The machine runs 150 frames before typing starts.
        testsupport::RunFor(150);
        const std::vector<testsupport::Keystroke> strokes = {
            {{'J'}}, {{host::vk::Control, 'P'}}, {{host::vk::Control, 'P'}}, {{host::vk::Return}}};
        bool ran = false;
        testsupport::RunFrames([&](int frame) {
            testsupport::TypeStep(strokes, frame);
            // The screen is checked only every tenth frame. ran is true only on the frame whose
            // check passes, and returning false then ends RunFrames, so ran keeps that value.
            ran = frame % 10 == 0 && ProgramRan();
            return !ran && frame < deadline;
        });
        return ran;
    }

    std::optional<Bytes> rom_;
};

TEST_F(RecordedTape, RecordingsLoadThroughTheRomFromWavAndRaw) {
    const struct {
        const char* file;
        int32_t rateBefore, rateAfter;
        int highVideoSync;
    } cases[] = {{"p44.wav", 8000, 44100, 0},
                 {"p22.wav", 44100, 22050, 1},
                 {"p44.raw", 44100, 44100, 0},
                 {"noisy.wav", 8000, 44100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from a fresh power-on with the ROM.
        testsupport::PowerOn(&*rom_);
        Options.maxSpeed = 1;
        Options.highVideoSync = c.highVideoSync;
        // For the WAV files the rate set beforehand differs from the header's, so the check shows
        // the header replaced it. The raw file has no header, so 44,100 is set beforehand.
        AudioFileRate = c.rateBefore;
        OpenByMenu(folder_ / c.file);
        EXPECT_EQ(AudioFileRate, c.rateAfter);
        EXPECT_TRUE(BootAndLoad());
    }
}

TEST_F(RecordedTape, RecordingLoadsFromTheCaptureInput) {
    Options.highVideoSync = 1;
    // The raw recording becomes the capture buffer's content, so live input reads the same samples
    // that the file test reads.
    testhost::CaptureBuffer = ReadFile(folder_ / "p44.raw");
    ASSERT_LT(testhost::CaptureBuffer.size(), 1000000u);
    DispatchCommand(menu::RecorderPlay);
    ASSERT_TRUE(TakeResumeRequest());
    EXPECT_TRUE(BootAndLoad());
}

}  // namespace
}  // namespace tevra
