// The tape signal: pieces generated from the image, pulse lengths turned
// into 79 T-state samples with the remainder carried, the ring's wrap and
// the end of the tape.
#include <gtest/gtest.h>

#include "tape/TapImage.h"
#include "tape/TapeSignal.h"
#include "tape/TapeInput.h"
#include "tests/tape/TapeTestSupport.h"

namespace tevra {
namespace {

using namespace tapetest;

// Pulses as a table: `pairs` times a high pulse of `high` T-states followed
// by a low pulse of `low`; a row with no high pulse is a low pulse alone.
struct PulsePairs {
    uint32_t pairs, high, low;
};

// Header(0, "", 0), 19 bytes: flag 0x00, type 0, a name of ten spaces,
// length 0, parameters 0x8000 and 0x8000, checksum 0x00.
const std::vector<PulsePairs> HeaderPulses = {
    {4035, 2168, 2168},  // pilot before a header
    {1, 667, 735},       // sync
    {8, 855, 855},       // flag 0x00
    {8, 855, 855},       // type 0
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {2, 855, 855}, {1, 1710, 1710}, {5, 855, 855},  // ' '
    {8, 855, 855}, {8, 855, 855},                    // length 0x0000
    {8, 855, 855}, {1, 1710, 1710}, {7, 855, 855},   // 0x8000, low byte first
    {8, 855, 855}, {1, 1710, 1710}, {7, 855, 855},   // 0x8000
    {8, 855, 855},       // checksum 0x00
    {1, 855, 855},       // end of the block
    {1, 0, 3'500'000},   // one second's pause
};

// Block(0xFF, {0x80}): flag 0xFF, data 0x80, checksum 0x7F.
const std::vector<PulsePairs> ShortDataPulses = {
    {2421, 2168, 2168},               // pilot before data
    {1, 667, 735},                    // sync
    {8, 1710, 1710},                  // 0xFF
    {1, 1710, 1710}, {7, 855, 855},   // 0x80
    {1, 855, 855}, {7, 1710, 1710},   // checksum 0x7F
    {1, 855, 855},                    // end of the block
    {1, 0, 3'500'000},                // one second's pause
};

struct SignalRun {
    uint32_t samples;
    bool high;
    bool operator==(const SignalRun&) const = default;
};

// The runs a pulse table should give: each pulse ends at the whole sample
// its cumulative length reaches (the remainder carries), pulses of the same
// level merge.
std::vector<SignalRun> ExpectedRuns(const std::vector<PulsePairs>& table, uint32_t remainder = 0) {
    std::vector<SignalRun> runs;
    uint64_t total = remainder, samplesBefore = 0;
    const auto pulse = [&](uint32_t tstates, bool high) {
        total += tstates;
        const uint64_t samples = total / 79 - samplesBefore;
        samplesBefore = total / 79;
        if (!runs.empty() && runs.back().high == high) runs.back().samples += static_cast<uint32_t>(samples);
        else runs.push_back({static_cast<uint32_t>(samples), high});
    };
    for (const PulsePairs& row : table)
        for (uint32_t n = 0; n < row.pairs; ++n) {
            if (row.high != 0) pulse(row.high, true);
            pulse(row.low, false);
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
        ResetTapeInput();
        SelectTapeSource(TapeSource::TapeSignal);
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
    const std::vector<uint8_t> header = Header(0, "", 0);
    LoadTapBytes(header);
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
    EXPECT_EQ(runs, ExpectedRuns(HeaderPulses));
    // Pilot, sync, 19 bytes, the end pair whose low pulse runs into the pause.
    ASSERT_EQ(runs.size(), 8070u + 2 + 19 * 16 + 2);
    EXPECT_TRUE(runs[0].samples == 27 || runs[0].samples == 28);
    EXPECT_GE(runs.back().samples, 10u + 44'303);  // end pulse plus one second
    EXPECT_LE(runs.back().samples, 11u + 44'304);
}

// Each pulse of a short data block, read as the frame loop reads it after a
// reset of the ring.
TEST_F(TapeSignalTest, ADataBlockGivesItsPulsesOneByOne) {
    const std::vector<uint8_t> data = Block(0xFF, {0x80});
    LoadTapBytes(data);
    ResetPulseRing();
    for (int i = 0; i < 100; ++i) NextSignalSample();  // the ring's old samples
    for (int byte = 0; byte < 3; ++byte) ReadPiece();
    EXPECT_EQ(TapImage.position, data.size());
    EXPECT_EQ(RingRuns(100), ExpectedRuns(ShortDataPulses));
}

TEST_F(TapeSignalTest, DataBlocksGetTheShorterPilotAndBitsGoMostSignificantFirst) {
    const std::vector<uint8_t> data = Block(0xFF, {0x80});
    LoadTapBytes(data);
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
    const std::vector<PulsePairs> byte0x80 = {{1, 1710, 1710}, {7, 855, 855}};
    EXPECT_EQ(RingRuns(afterFlag), ExpectedRuns(byte0x80, remainder));
    EXPECT_EQ(RingRuns(before).size(), 16u + 16u);
}

TEST_F(TapeSignalTest, BothIndexesWrap) {
    LoadTapBytes(Block(0xFF, {1, 2, 3}));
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
    LoadTapBytes(tape);
    ResetPulseRing();
    int pieces = 0;
    while (TapeInputSource == TapeSource::TapeSignal && pieces < 100) {
        ReadPiece();
        ++pieces;
    }
    EXPECT_EQ(TapeInputSource, TapeSource::None);
    EXPECT_EQ(TapImage.position, 0u) << "rewound, nothing more generated";
    EXPECT_EQ(PulseRing.blockBytesLeft, 0);
    EXPECT_EQ(pieces, 1 + 1 + 3 + 1 + 4) << "old samples, then pilots and bytes of both blocks";
}

TEST_F(TapeSignalTest, NothingIsMadeWithoutAnImage) {
    LoadTapBytes(Block(0xFF, {7}));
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
