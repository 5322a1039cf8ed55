// The tape input: when a sample is due for each source and what it makes of
// the tape input level, and the power-on state that the tape's reset (and
// the machine's power-on through it) gives every owner of the tape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "host/test/TestHost.h"
#include "machine/MachineState.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"

namespace tevra {
namespace {

class TapeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::Reset();
        Options = OptionState{};
        ResetTapeInput();
        EarLevel = 0;
    }
    void TearDown() override { ResetTapeInput(); }

    // The frame loop's step after an instruction of `tstates` T-states.
    template <bool LineTimed = true>
    static void After(uint8_t tstates) {
        Cpu.InstrTStates = tstates;
        SampleTape<LineTimed>();
    }
};

// The tape signal every 79 T-states: at most one sample per instruction,
// the excess carried to the next; 128 is still low, 129 high.
TEST_F(TapeInputTest, TheSignalIsSampledEvery79TStatesOncePerInstruction) {
    SelectTapeSource(TapeSource::TapeSignal);
    PulseRing.writeIndex = 50;  // no piece asked for while reading
    const uint8_t samples[] = {129, 128, 255, 0};
    std::copy(std::begin(samples), std::end(samples), PulseRing.samples.begin());
    const struct {
        uint8_t tstates;
        uint32_t read, clock;
        uint8_t ear;
    } steps[] = {
        {40, 0, 40, 0x00},   // not due yet
        {40, 1, 1, 0x40},    // 80: the first sample, 129
        {200, 2, 122, 0x00}, // 201: one sample only (128), 122 carried
        {0, 3, 43, 0x40},    // the carried T-states make the next one due
        {4, 3, 47, 0x40},
    };
    for (const auto& s : steps) {
        After(s.tstates);
        EXPECT_EQ(PulseRing.readIndex, s.read);
        EXPECT_EQ(TapeSampleClock, s.clock);
        EXPECT_EQ(EarLevel, s.ear);
    }
}

// A recording's step comes from its rate; the live input is read only by
// the line-timed loop; with no source nothing counts.
TEST_F(TapeInputTest, EachSourceHasItsStepAndItsLoops) {
    AudioFile.bytes = {200};
    CaptureChunk[0] = 200;
    const struct {
        const char* name;
        TapeSource source;
        int32_t rate;
        bool lineTimed;
        uint8_t tstates;  // two instructions of this length
        uint32_t clock;
        bool sampled;
    } cases[] = {
        {"file at 22,050: step 158", TapeSource::AudioFile, 22050, true, 79, 0, true},
        {"file at 22,050: not due at 156", TapeSource::AudioFile, 22050, false, 78, 156, false},
        {"file at 44,100 frame-timed", TapeSource::AudioFile, 44100, false, 40, 1, true},
        {"live input line-timed", TapeSource::LiveInput, 44100, true, 40, 1, true},
        {"live input frame-timed", TapeSource::LiveInput, 44100, false, 40, 0, false},
        {"no source", TapeSource::None, 44100, true, 200, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioFile.next = 0;
        CaptureIndex = 0;
        TapeSampleClock = 0;
        EarLevel = 0;
        AudioFileRate = c.rate;
        SelectTapeSource(c.source);
        for (int i = 0; i < 2; ++i) c.lineTimed ? After<true>(c.tstates) : After<false>(c.tstates);
        EXPECT_EQ(TapeSampleClock, c.clock);
        EXPECT_EQ(EarLevel, c.sampled ? 0x40 : 0);
        EXPECT_EQ(AudioFile.next + CaptureIndex, c.sampled ? 1u : 0u);
    }
}

// Every owner of the tape put back as the program starts: by the tape's
// reset, and by the machine's power-on.
TEST_F(TapeInputTest, TheResetGivesEveryOwnerItsPowerOnState) {
    const struct {
        const char* name;
        std::function<void()> reset;
    } resets[] = {{"ResetTapeInput", ResetTapeInput}, {"PowerOnMachine", PowerOnMachine}};
    for (const auto& r : resets) {
        SCOPED_TRACE(r.name);
        SelectTapeSource(TapeSource::LiveInput);
        TapeSampleClock = 50;
        TapImage.bytes[7] = 0x77;
        TapImage.size = 9;
        TapImage.position = 4;
        TapImage.loaded = true;
        TapImage.name = "gioco.tap";
        PulseRing.samples[3] = 255;
        PulseRing.readIndex = 5;
        PulseRing.writeIndex = 6;
        PulseRing.blockBytesLeft = 7;
        PulseRing.pulseRemainder = 8;
        AudioFile.open = true;
        AudioFile.bytes = {1, 2, 3};
        AudioFile.next = 2;
        AudioFileRate = 8000;
        AudioFileName = "musica.wav";
        ASSERT_EQ(StartLiveInput(), LiveInputStart::Running);
        CaptureChunk[2] = 9;
        CaptureIndex = 10;
        CaptureBlock = 11;
        CaptureLockFailed = true;

        r.reset();

        EXPECT_EQ(TapeInputSource, TapeSource::None);
        EXPECT_FALSE(TapeDrivesEar);
        EXPECT_EQ(TapeSampleClock, 0u);
        EXPECT_EQ(TapImage.bytes.size(), TapBufferBytes);
        EXPECT_EQ(TapImage.bytes[7], 0);
        EXPECT_EQ(TapImage.size, 0u);
        EXPECT_EQ(TapImage.position, 0u);
        EXPECT_FALSE(TapImage.loaded);
        EXPECT_EQ(TapImage.name, "");
        EXPECT_EQ(PulseRing.samples[3], 0);
        EXPECT_EQ(PulseRing.readIndex, 0u);
        EXPECT_EQ(PulseRing.writeIndex, 0u);
        EXPECT_EQ(PulseRing.blockBytesLeft, 0);
        EXPECT_EQ(PulseRing.pulseRemainder, 0u);
        EXPECT_FALSE(AudioFileOpen());
        EXPECT_TRUE(AudioFile.bytes.empty());
        EXPECT_EQ(AudioFile.next, 0u);
        EXPECT_EQ(AudioFileRate, 44100);
        EXPECT_EQ(AudioFileName, "");
        EXPECT_FALSE(LiveInputActive);
        EXPECT_FALSE(testhost::CaptureOpened) << "the running capture is released";
        EXPECT_EQ(CaptureChunk[2], 0);
        EXPECT_EQ(CaptureIndex, 0u);
        EXPECT_EQ(CaptureBlock, 0u);
        EXPECT_FALSE(CaptureLockFailed);
    }
}

}  // namespace
}  // namespace tevra
