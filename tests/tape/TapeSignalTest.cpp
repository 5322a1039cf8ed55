// The tape signal: pieces generated from the image, pulse lengths turned
// into 79 T-state samples with the remainder carried, the ring's wrap and
// the end of the tape.
#include <gtest/gtest.h>

#include "tape/TapImage.h"
#include "tape/TapeSignal.h"
#include "core/Ports.h"
#include "tests/tape/TapeTestSupport.h"

namespace tevra {
namespace {

using namespace tapetest;

struct Pulse {
    uint32_t tstates;
    bool high;
};

// The pulses of one block as the standard timings give them.
std::vector<Pulse> BlockPulses(const std::vector<uint8_t>& block) {
    std::vector<Pulse> p;
    const auto pair = [&](uint32_t t) {
        p.push_back({t, true});
        p.push_back({t, false});
    };
    const int pilotPairs = block[2] == 0 ? 4035 : 2421;
    for (int i = 0; i < pilotPairs; ++i) pair(2168);
    p.push_back({667, true});
    p.push_back({735, false});
    for (size_t i = 2; i < block.size(); ++i)
        for (int bit = 7; bit >= 0; --bit) pair((block[i] >> bit) & 1 ? 1710 : 855);
    pair(855);
    p.push_back({3'500'000, false});
    return p;
}

struct SignalRun {
    uint32_t samples;
    bool high;
    bool operator==(const SignalRun&) const = default;
};

// The runs a pulse list should give: each pulse ends at the whole sample
// its cumulative length reaches (the remainder carries), pulses of the same
// level merge.
std::vector<SignalRun> ExpectedRuns(const std::vector<Pulse>& pulses, uint32_t remainder = 0) {
    std::vector<SignalRun> runs;
    uint64_t total = remainder, samplesBefore = 0;
    for (const Pulse& p : pulses) {
        total += p.tstates;
        const uint64_t samples = total / 79 - samplesBefore;
        samplesBefore = total / 79;
        if (!runs.empty() && runs.back().high == p.high) runs.back().samples += static_cast<uint32_t>(samples);
        else runs.push_back({static_cast<uint32_t>(samples), p.high});
    }
    return runs;
}

// The ring's runs from `from` up to the writer.
std::vector<SignalRun> RingRuns(uint32_t from) {
    std::vector<SignalRun> runs;
    for (uint32_t i = from; i != PulseRing.writeIndex; i = (i + 1) % PulseRingSamples) {
        const uint8_t s = PulseRing.samples[i];
        EXPECT_TRUE(s == 0 || s == 255);
        const bool high = s > 128;
        if (!runs.empty() && runs.back().high == high) ++runs.back().samples;
        else runs.push_back({1, high});
    }
    return runs;
}

class TapeSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        TapImage = TapImageState{};
        PulseRing = PulseRingState{};
        TapeInputSource = 2;
    }
    // Reads as the frame loop does up to the writer: the piece in the ring
    // is read and the next one asked for.
    void ReadPiece() {
        const uint32_t end = PulseRing.writeIndex;
        do NextSignalSample();
        while (PulseRing.readIndex != end);
    }
};

TEST_F(TapeSignalTest, AHeaderBlockGivesItsPulsesExactlyOnAverage) {
    const std::vector<uint8_t> header = Header(0, "pulses", 100);
    LoadImage(header);
    ResetPulseRing();
    EXPECT_EQ(PulseRing.writeIndex, 100u);
    // The first 100 samples are the ring's old contents; reading the 100th
    // asks for the first piece.
    for (int i = 0; i < 99; ++i) NextSignalSample();
    EXPECT_EQ(PulseRing.writeIndex, 100u);
    NextSignalSample();
    EXPECT_EQ(TapImage.position, 2u);
    EXPECT_EQ(PulseRing.blockBytesLeft, 19);
    // The 19 bytes, the last with its end pair and pause.
    for (int byte = 0; byte < 19; ++byte) ReadPiece();
    EXPECT_EQ(PulseRing.blockBytesLeft, 0);
    EXPECT_EQ(TapImage.position, header.size());

    const std::vector<SignalRun> runs = RingRuns(100);
    EXPECT_EQ(runs, ExpectedRuns(BlockPulses(header)));
    // Pilot, sync, 19 bytes, the end pair whose low pulse runs into the pause.
    ASSERT_EQ(runs.size(), 8070u + 2 + 19 * 16 + 2);
    EXPECT_TRUE(runs[0].samples == 27 || runs[0].samples == 28);
    EXPECT_GE(runs.back().samples, 10u + 44'303);  // end pulse plus one second
    EXPECT_LE(runs.back().samples, 11u + 44'304);
}

TEST_F(TapeSignalTest, DataBlocksGetTheShorterPilotAndBitsGoMostSignificantFirst) {
    const std::vector<uint8_t> data = Block(0xFF, {0x80});
    LoadImage(data);
    ResetPulseRing();
    GenerateNextPiece();
    const std::vector<SignalRun> pilot = RingRuns(100);
    EXPECT_EQ(pilot.size(), 2u * 2421 + 2);
    // The flag 0xFF, then 0x80: one long pair, seven short ones.
    const uint32_t before = PulseRing.writeIndex;
    GenerateNextPiece();
    const uint32_t afterFlag = PulseRing.writeIndex;
    const uint32_t remainder = PulseRing.pulseRemainder;
    GenerateNextPiece();
    std::vector<Pulse> expected;
    for (int i = 0; i < 8; ++i) expected.insert(expected.end(), {{855u * (i == 0 ? 2 : 1), true}, {855u * (i == 0 ? 2 : 1), false}});
    const std::vector<SignalRun> runs = RingRuns(afterFlag);
    EXPECT_EQ(runs, ExpectedRuns(expected, remainder));
    EXPECT_EQ(RingRuns(before).size(), 16u + 16u);
}

TEST_F(TapeSignalTest, BothIndexesWrap) {
    LoadImage(Block(0xFF, {1, 2, 3}));
    ResetPulseRing();
    PulseRing.writeIndex = PulseRingSamples - 5;
    PulseRing.pulseRemainder = 0;
    EmitPulse(79 * 8 + 10, true);
    EXPECT_EQ(PulseRing.writeIndex, 3u);
    EXPECT_EQ(PulseRing.pulseRemainder, 10u);
    EXPECT_EQ(PulseRing.samples[PulseRingSamples - 1], 255);
    EXPECT_EQ(PulseRing.samples[2], 255);

    // The reader wraps too, and meeting the writer at 0 makes a piece.
    PulseRing.readIndex = PulseRingSamples - 1;
    PulseRing.writeIndex = 0;
    NextSignalSample();
    EXPECT_EQ(PulseRing.readIndex, 0u);
    EXPECT_EQ(TapImage.position, 2u) << "a piece was made";
    EXPECT_GT(PulseRing.writeIndex, 0u);
}

TEST_F(TapeSignalTest, TheEndStopsTheSignalAndRewinds) {
    const std::vector<uint8_t> tape = Join({Block(0xFF, {7}), Block(0xFF, {8, 9})});
    LoadImage(tape);
    ResetPulseRing();
    int pieces = 0;
    while (TapeInputSource == 2 && pieces < 100) {
        ReadPiece();
        ++pieces;
    }
    EXPECT_EQ(TapeInputSource, 0);
    EXPECT_EQ(TapImage.position, 0u) << "rewound, nothing more generated";
    EXPECT_EQ(PulseRing.blockBytesLeft, 0);
    EXPECT_EQ(pieces, 1 + 1 + 3 + 1 + 4) << "old samples, then pilots and bytes of both blocks";
}

TEST_F(TapeSignalTest, NothingIsMadeWithoutAnImage) {
    LoadImage(Block(0xFF, {7}));
    TapImage.loaded = false;
    ResetPulseRing();
    GenerateNextPiece();
    EXPECT_EQ(PulseRing.writeIndex, 100u);
    EXPECT_EQ(TapImage.position, 0u);
}

TEST_F(TapeSignalTest, AFlagPastTheBufferReadsAsData) {
    // A block whose length field is the buffer's last two bytes: its flag
    // lies beyond the buffer and reads 0xFF, so the pilot is a data pilot.
    TapImage.size = TapLargestSize;
    TapImage.loaded = true;
    TapImage.bytes[TapBufferBytes - 2] = 0x00;
    TapImage.bytes[TapBufferBytes - 1] = 0x00;
    TapImage.position = TapBufferBytes - 2;
    ResetPulseRing();
    PulseRing.pulseRemainder = 0;
    GenerateNextPiece();
    EXPECT_EQ(RingRuns(100).size(), 2u * 2421 + 2);
}

}  // namespace
}  // namespace tevra
