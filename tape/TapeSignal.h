// The tape signal: the blocks of the tape image played as the standard
// Spectrum tape pulses, turned into samples of 0 or 255 at 44,100 samples
// per second in a ring, which the frame loop reads every 79 T-states while
// the tape signal is the tape input source. Generation is lazy: when the
// reader catches up with the writer, the next piece is made, one of
//   a block's pilot tone and sync pair,
//   one byte of the block (flag and checksum included), or
//   the block's last byte, its end pair and a one-second pause.
//
// Pulse lengths in T-states at 3.5 MHz (a pair is high, then low):
//   pilot   2168 / 2168   4035 pairs before a header (flag 0), 2421 before data
//   sync     667 /  735   1 pair
//   bit 0    855 /  855   bit 1  1710 / 1710, most significant bit first
//   end      855 /  855   1 pair
//   pause      - / 3,500,000
// Pulses become whole samples of 79 T-states; the rest carries into the
// next pulse, so lengths are exact on average.
#pragma once

#include <cstdint>
#include <vector>

namespace tevra {

constexpr uint32_t PulseRingSamples = 1'000'000;
constexpr uint32_t SignalRate = 44'100;
constexpr uint32_t SignalSampleTStates = 3'500'000 / SignalRate;  // 79

struct PulseRingState {
    std::vector<uint8_t> samples = std::vector<uint8_t>(PulseRingSamples);  // 255 high, 0 low
    uint32_t readIndex = 0;       // next sample the frame loop reads
    uint32_t writeIndex = 0;      // next sample the generator writes
    int32_t blockBytesLeft = 0;   // bytes of the current block still to play; 0 between blocks
    uint32_t pulseRemainder = 0;  // T-states not yet turned into a sample
};

extern PulseRingState PulseRing;

// Reader at 0, writer 100 samples ahead, between blocks. The samples and
// the remainder are kept: the first 100 samples read are the old ones.
void ResetPulseRing();

// The ring as at power-on: reader and writer at 0, no block, no remainder,
// all samples 0 (cleared where they are, as for the tape image).
void PowerOnPulseRing();

// Makes the next piece of signal from the image at its position. Asked for
// with the position at or past the image's end, it stops the tape input
// (StopTapeInput) and rewinds the image to its start instead.
void GenerateNextPiece();

void EmitPulse(uint32_t tstates, bool high);
void EmitByte(uint8_t value);

// The frame loop's sample source for the tape signal: the sample at the
// reader, which then moves on, generating when it meets the writer.
uint8_t NextSignalSample();

}  // namespace tevra
