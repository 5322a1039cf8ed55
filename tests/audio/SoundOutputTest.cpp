// The beeper's sound output against the test host's playback buffer: where
// the chunks land, when playback starts, what each loop entry, stop and
// restart do to the buffer, the speaker gate at frame end, and a program
// without a playback buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audio/SoundOutput.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "host/Speaker.h"
#include "host/test/TestHost.h"
#include "tape/TapeInput.h"

namespace tevra {
namespace {

using testhost::PlaybackEvent;

// `BeeperLevel` as the program starts, before any fixture or port write.
const uint8_t StartBeeperLevel = BeeperLevel;

std::string Describe(const PlaybackEvent& e) {
    switch (e.kind) {
    case PlaybackEvent::Lock: return "Lock " + std::to_string(e.offset) + "+" + std::to_string(e.length);
    case PlaybackEvent::Unlock: return "Unlock " + std::to_string(e.offset) + "+" + std::to_string(e.length);
    case PlaybackEvent::Play: return "Play";
    case PlaybackEvent::Stop: return "Stop";
    case PlaybackEvent::SetPosition: return "SetPosition " + std::to_string(e.offset);
    case PlaybackEvent::Release: return "Release";
    }
    return "?";
}

// The recorded events since the last call, as text; clears the record.
std::vector<std::string> TakeEvents() {
    std::vector<std::string> out;
    for (const auto& e : testhost::PlaybackEvents) out.push_back(Describe(e));
    testhost::PlaybackEvents.clear();
    return out;
}

std::vector<uint8_t> BufferBytes(uint32_t offset, uint32_t length) {
    const auto first = testhost::PlaybackBuffer.begin() + offset;
    return {first, first + length};
}

bool AllEqual(const std::vector<uint8_t>& bytes, uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

// Pushes `count` samples, each taken from `level(i)` for i counted from 0.
void PushSamples(uint32_t count, const std::function<uint8_t(uint32_t)>& level) {
    for (uint32_t i = 0; i < count; ++i) {
        BeeperLevel = level(i);
        PushLineSample();
    }
}

void PushSamples(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) PushLineSample();
}

// The steps of the failed creations reported, in order; the application
// turns them into messages (tests/ui/EmulatorDialogTest.cpp).
std::vector<host::SoundOpen> Reported;
void RecordFailure(host::SoundOpen step) { Reported.push_back(step); }

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::Reset();
        Options = OptionState{};
        BeeperLevel = BeeperLow;
        StopTapeInput();
        std::memset(SoundChunk, 0x55, sizeof SoundChunk);
        ChunkFill = 0;
        PlaySlot = PlaySlotNotStarted;
        Reported.clear();
        SoundOutputFailed = &RecordFailure;
    }
    void TearDown() override { SoundOutputFailed = nullptr; }

    // A created buffer, with the creation's own events cleared.
    static void Open() {
        ASSERT_TRUE(OpenSoundOutput());
        testhost::PlaybackEvents.clear();
    }

    // A created buffer and a loop just entered in "Standard" mode.
    static void OpenAndEnterLoop() {
        Open();
        BeginLoopSound();
        testhost::PlaybackEvents.clear();
    }
};

// ---- creation ----

TEST_F(SoundOutputTest, OpenCreatesTheBufferAndSilencesItsFirstTwoSlots) {
    ASSERT_TRUE(OpenSoundOutput());

    EXPECT_EQ(testhost::PlaybackRate, 15909);
    ASSERT_EQ(testhost::PlaybackBuffer.size(), 1000000u);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 0+2000", "Unlock 0+2000"}));
    EXPECT_TRUE(AllEqual(BufferBytes(0, 2000), 128));
    EXPECT_EQ(testhost::PlaybackBuffer[2000], 0) << "only the first 2000 bytes are written";
    EXPECT_FALSE(testhost::PlaybackPlaying) << "a created buffer is stopped";
    EXPECT_TRUE(Reported.empty());
    EXPECT_TRUE(testhost::Messages.empty());
}

class SoundOutputCreationFailure : public SoundOutputTest, public ::testing::WithParamInterface<host::SoundOpen> {};

TEST_P(SoundOutputCreationFailure, ReportsItsStepAndNothingTouchesTheMissingBuffer) {
    const host::SoundOpen step = GetParam();
    testhost::PlaybackOpenResult = step;

    EXPECT_FALSE(OpenSoundOutput());

    EXPECT_EQ(Reported, std::vector<host::SoundOpen>{step});
    EXPECT_TRUE(testhost::Messages.empty()) << "the application shows the message";

    // The program goes on in "Standard" mode without a buffer: a whole run
    // of the loop, a chunk wrap included, and every stop and restart.
    BeginLoopSound();
    PushSamples(2500);
    StopSound();
    RestartSound(true);
    RestartSound(false);
    PushSamples(1000 * 1000);
    BeginLoopSound();
    EXPECT_TRUE(testhost::PlaybackEvents.empty()) << "first: " << Describe(testhost::PlaybackEvents.front());
    EXPECT_FALSE(testhost::PlaybackPlaying);
    EXPECT_EQ(Reported.size(), 1u) << "only the creation reports anything";
}

INSTANTIATE_TEST_SUITE_P(EachStep, SoundOutputCreationFailure,
                         ::testing::Values(host::SoundOpen::DeviceFailed, host::SoundOpen::CooperationFailed,
                                           host::SoundOpen::BufferFailed));

TEST_F(SoundOutputTest, AReleasedBufferIsNotTouchedUntilItIsCreatedAgain) {
    OpenAndEnterLoop();
    PushSamples(1500);
    host::ReleasePlayback();  // what the live input does while it runs
    testhost::PlaybackEvents.clear();

    Options.audioMode = 0;  // even if the mode says "Standard"
    BeginLoopSound();
    PushSamples(3000);
    StopSound();
    RestartSound(true);
    EXPECT_TRUE(testhost::PlaybackEvents.empty()) << "first: " << Describe(testhost::PlaybackEvents.front());

    // Made again when the device has gone: its report, then the same
    // silence, with the user's choice still in the options.
    testhost::PlaybackOpenResult = host::SoundOpen::DeviceFailed;
    EXPECT_FALSE(OpenSoundOutput());
    EXPECT_EQ(Reported, std::vector<host::SoundOpen>{host::SoundOpen::DeviceFailed});
    BeginLoopSound();
    PushSamples(3000);
    StopSound();
    EXPECT_TRUE(testhost::PlaybackEvents.empty()) << "first: " << Describe(testhost::PlaybackEvents.front());
    EXPECT_EQ(Options.audioMode, 0);

    // A later creation that works brings the sound back.
    testhost::PlaybackOpenResult = host::SoundOpen::Ok;
    ASSERT_TRUE(OpenSoundOutput());
    TakeEvents();
    BeginLoopSound();
    PushSamples(1000);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 0+1000", "Unlock 0+1000", "Play", "SetPosition 0",
                                                      "Lock 1000+1000", "Unlock 1000+1000"}));
}

// ---- chunks ----

TEST_F(SoundOutputTest, FirstChunkStartsPlaybackAtZeroAndLandsOneSlotAhead) {
    Open();
    BeginLoopSound();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 0+1000", "Unlock 0+1000"}));

    // Distinct values in each position, so that order and offset show.
    const auto level = [](uint32_t i) { return static_cast<uint8_t>(i * 7 + 3); };
    PushSamples(999, level);
    EXPECT_TRUE(testhost::PlaybackEvents.empty()) << "nothing is played before the 1000th sample";
    EXPECT_FALSE(testhost::PlaybackPlaying);
    EXPECT_EQ(ChunkFill, 999u);

    BeeperLevel = level(999);
    PushLineSample();
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"Play", "SetPosition 0", "Lock 1000+1000", "Unlock 1000+1000"}));
    EXPECT_TRUE(testhost::PlaybackPlaying);
    EXPECT_EQ(testhost::PlaybackPosition, 0u);
    EXPECT_EQ(ChunkFill, 0u);
    EXPECT_EQ(PlaySlot, 1u);
    std::vector<uint8_t> expected(1000);
    for (uint32_t i = 0; i < 1000; ++i) expected[i] = level(i);
    EXPECT_EQ(BufferBytes(1000, 1000), expected);
    EXPECT_TRUE(AllEqual(BufferBytes(0, 1000), 128)) << "the player's first slot stays silent";

    // The second chunk only goes to the next slot: playback is not started again.
    PushSamples(1000, [](uint32_t) { return uint8_t{180}; });
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 2000+1000", "Unlock 2000+1000"}));
    EXPECT_TRUE(AllEqual(BufferBytes(2000, 1000), 180));
    EXPECT_EQ(BufferBytes(1000, 1000), expected) << "the first chunk is left alone";
    EXPECT_EQ(PlaySlot, 2u);
}

TEST_F(SoundOutputTest, SlotsWrapFrom999ToZero) {
    OpenAndEnterLoop();
    // One level per chunk, cycling through values no two neighbours share.
    const auto chunkLevel = [](uint32_t chunk) { return static_cast<uint8_t>(chunk % 251); };

    PushSamples(1000 * 1001, [&](uint32_t i) { return chunkLevel(i / 1000); });

    std::vector<uint32_t> lockOffsets;
    int plays = 0, positions = 0;
    for (const auto& e : testhost::PlaybackEvents) {
        if (e.kind == PlaybackEvent::Lock) lockOffsets.push_back(e.offset);
        plays += e.kind == PlaybackEvent::Play;
        positions += e.kind == PlaybackEvent::SetPosition;
    }
    ASSERT_EQ(lockOffsets.size(), 1001u);
    for (uint32_t chunk = 0; chunk < 1001; ++chunk)
        EXPECT_EQ(lockOffsets[chunk], (chunk + 1) % 1000 * 1000) << "chunk " << chunk;
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(positions, 1);
    EXPECT_EQ(PlaySlot, 1u);

    EXPECT_TRUE(AllEqual(BufferBytes(0, 1000), chunkLevel(999))) << "slot 0 holds the 1000th chunk";
    EXPECT_TRUE(AllEqual(BufferBytes(1000, 1000), chunkLevel(1000))) << "the 1001st chunk overwrote the first";
    EXPECT_TRUE(AllEqual(BufferBytes(999000, 1000), chunkLevel(998)));
}

TEST_F(SoundOutputTest, AtMaximumSpeedTheFirstChunkSetsThePositionWithoutPlaying) {
    OpenAndEnterLoop();
    Options.maxSpeed = 1;

    PushSamples(1000);

    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"SetPosition 0", "Lock 1000+1000", "Unlock 1000+1000"}));
    EXPECT_FALSE(testhost::PlaybackPlaying);
    EXPECT_EQ(PlaySlot, 1u);
}

TEST_F(SoundOutputTest, SamplesAreTheBeeperLevelAsThePortLeftIt) {
    ASSERT_EQ(StartBeeperLevel, 0) << "the beeper level before any port write";
    OpenAndEnterLoop();

    // A program that never writes port 0xFE: zeros, not the silence value.
    BeeperLevel = StartBeeperLevel;
    PushSamples(1000);
    EXPECT_TRUE(AllEqual(BufferBytes(1000, 1000), 0));

    // With the beeper disabled in "Standard" mode, port writes leave the
    // level where it was and the samples keep it.
    WritePort(0xFE, 0x10);
    Options.beeperEnabled = 0;
    WritePort(0xFE, 0x00);
    PushSamples(1000);
    EXPECT_TRUE(AllEqual(BufferBytes(2000, 1000), BeeperHigh));
}

TEST_F(SoundOutputTest, OutsideStandardModeNothingIsSampledOrTouched) {
    Open();
    Options.audioMode = 1;
    ChunkFill = 300;
    PlaySlot = 5;

    BeginLoopSound();
    EXPECT_EQ(ChunkFill, 0u);
    EXPECT_EQ(PlaySlot, PlaySlotNotStarted);

    BeeperLevel = BeeperHigh;
    PushSamples(5000);
    StopSound();
    RestartSound(true);

    EXPECT_EQ(ChunkFill, 0u);
    EXPECT_EQ(PlaySlot, PlaySlotNotStarted);
    EXPECT_TRUE(std::all_of(std::begin(SoundChunk), std::end(SoundChunk), [](uint8_t b) { return b == 0x55; }));
    EXPECT_TRUE(testhost::PlaybackEvents.empty()) << "first: " << Describe(testhost::PlaybackEvents.front());
}

// ---- loop entry, stop and restart ----

TEST_F(SoundOutputTest, EveryLoopEntrySilencesSlotZeroAndStartsTheCountAfresh) {
    OpenAndEnterLoop();
    PushSamples(2500, [](uint32_t) { return BeeperHigh; });  // two chunks out, half a chunk pending
    std::fill_n(testhost::PlaybackBuffer.begin(), 1000, uint8_t{7});
    TakeEvents();

    BeginLoopSound();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 0+1000", "Unlock 0+1000"}));
    EXPECT_TRUE(AllEqual(BufferBytes(0, 1000), 128));
    EXPECT_EQ(ChunkFill, 0u);
    EXPECT_EQ(PlaySlot, PlaySlotNotStarted);

    // The pending half chunk is dropped; playback restarts from offset 0.
    PushSamples(1000, [](uint32_t) { return BeeperLow; });
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"Play", "SetPosition 0", "Lock 1000+1000", "Unlock 1000+1000"}));
    EXPECT_TRUE(AllEqual(BufferBytes(1000, 1000), BeeperLow));
}

TEST_F(SoundOutputTest, StopKeepsTheBufferContents) {
    OpenAndEnterLoop();
    PushSamples(2000, [](uint32_t i) { return static_cast<uint8_t>(i); });
    const std::vector<uint8_t> before = testhost::PlaybackBuffer;
    TakeEvents();

    StopSound();

    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Stop"}));
    EXPECT_FALSE(testhost::PlaybackPlaying);
    EXPECT_TRUE(testhost::PlaybackBuffer == before);
    EXPECT_EQ(PlaySlot, 2u);
}

class SoundOutputRestart : public SoundOutputTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SoundOutputRestart, PlaysFromZeroAndKeepsThePendingSamples) {
    const bool withSilence = GetParam();
    OpenAndEnterLoop();
    PushSamples(1500, [](uint32_t i) { return static_cast<uint8_t>(i % 200); });  // slot 1 out, 500 pending
    StopSound();
    std::fill_n(testhost::PlaybackBuffer.begin(), 1000, uint8_t{7});
    TakeEvents();

    RestartSound(withSilence);

    std::vector<std::string> expected{"Play", "SetPosition 0"};
    if (withSilence) expected.insert(expected.begin(), {"Lock 0+1000", "Unlock 0+1000"});
    EXPECT_EQ(TakeEvents(), expected);
    EXPECT_TRUE(AllEqual(BufferBytes(0, 1000), withSilence ? 128 : 7));
    EXPECT_TRUE(testhost::PlaybackPlaying);
    EXPECT_EQ(PlaySlot, 0u);
    EXPECT_EQ(ChunkFill, 500u);

    // The chunk completes with the samples from before the restart, goes to
    // slot 1, and does not start playback a second time.
    PushSamples(500, [](uint32_t i) { return static_cast<uint8_t>((1500 + i) % 200); });
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 1000+1000", "Unlock 1000+1000"}));
    std::vector<uint8_t> chunk(1000);
    for (uint32_t i = 0; i < 1000; ++i) chunk[i] = static_cast<uint8_t>((1000 + i) % 200);
    EXPECT_EQ(BufferBytes(1000, 1000), chunk);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSilence, SoundOutputRestart, ::testing::Bool());

TEST_F(SoundOutputTest, AFailedLockSkipsTheWriteAndTheUnlock) {
    Open();
    testhost::PlaybackBuffer.assign(1500, 9);  // slot 1 can no longer be locked

    BeginLoopSound();
    PushSamples(1000, [](uint32_t) { return BeeperHigh; });
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 0+1000", "Unlock 0+1000", "Play", "SetPosition 0",
                                                      "Lock 1000+1000"}));
    EXPECT_TRUE(AllEqual(BufferBytes(1000, 500), 9));
    EXPECT_EQ(PlaySlot, 1u) << "the slot count goes on";

    testhost::PlaybackBuffer.assign(500, 9);  // now not even slot 0
    BeginLoopSound();
    RestartSound(true);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Lock 0+1000", "Lock 0+1000", "Play", "SetPosition 0"}));
    EXPECT_TRUE(AllEqual(BufferBytes(0, 500), 9));
}

// ---- speaker gate ----

struct GateCase {
    int audioMode;
    TapeSource tapeInputSource;
    bool switchedOff;
};

class SoundOutputSilenceSpeaker : public SoundOutputTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SoundOutputSilenceSpeaker, SwitchesTheGateOffWhenSomethingElseDrivesIt) {
    const GateCase& c = GetParam();
    Options.audioMode = c.audioMode;
    SelectTapeSource(c.tapeInputSource);
    SpeakerGate(true, 0);
    testhost::Speaker.calls = 0;

    SilenceSpeaker();

    EXPECT_EQ(testhost::Speaker.on, !c.switchedOff);
    EXPECT_EQ(testhost::Speaker.calls, c.switchedOff ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(ModesAndTapeSources, SoundOutputSilenceSpeaker,
                         ::testing::Values(GateCase{0, TapeSource::None, false}, GateCase{1, TapeSource::None, true},
                                           GateCase{0, TapeSource::AudioFile, true}, GateCase{0, TapeSource::TapeSignal, true},
                                           GateCase{0, TapeSource::LiveInput, true}, GateCase{1, TapeSource::LiveInput, true}));

}  // namespace
}  // namespace tevra
