/*
 * Turns the tape image into pulse ring samples on demand. NextSignalSample reads the ring and,
 * when it reaches the writer, calls GenerateNextPiece. That function emits one piece from
 * TapImage.position through EmitPulse and advances the position. blockBytesLeft decides whether
 * the next piece is a block's pilot or one of its bytes.
 */
#include "tape/TapeSignal.h"

#include <algorithm>

#include "tape/TapImage.h"
#include "tape/TapeInput.h"

namespace tevra {

PulseRingState PulseRing;

namespace {

constexpr uint32_t PilotPulse = 2168;
// Five seconds of pilot pairs: 17,500,000 / 4336 is 4035.9, truncated to 4035; data blocks get
// three seconds.
constexpr uint32_t HeaderPilotPairs = 5 * 3'500'000 / (2 * PilotPulse);  // 4035
constexpr uint32_t DataPilotPairs = 3 * 3'500'000 / (2 * PilotPulse);    // 2421
constexpr uint32_t SyncHigh = 667, SyncLow = 735;
constexpr uint32_t ZeroPulse = 855, OnePulse = 1710;
constexpr uint32_t PauseTStates = 3'500'000;
constexpr uint8_t High = 255, Low = 0;

void EmitPair(uint32_t tstates) {
    EmitPulse(tstates, true);
    EmitPulse(tstates, false);
}

}  // namespace

void ResetPulseRing() {
    PulseRing.readIndex = 0;
    PulseRing.writeIndex = 100;
    PulseRing.blockBytesLeft = 0;
}

void PowerOnPulseRing() {
    PulseRingState& ring = PulseRing;
    ring.samples.assign(PulseRingSamples, 0);
    ring.readIndex = 0;
    ring.writeIndex = 0;
    ring.blockBytesLeft = 0;
    ring.pulseRemainder = 0;
}

void EmitPulse(uint32_t tstates, bool high) {
    PulseRingState& ring = PulseRing;
    ring.pulseRemainder += tstates;
    const uint8_t level = high ? High : Low;
    // Whole samples at once: a pause alone is 44,000 of them.
    uint32_t samples = ring.pulseRemainder / SignalSampleTStates;
    ring.pulseRemainder -= samples * SignalSampleTStates;
    while (samples > 0) {
        // The samples are filled in runs that stop at the ring's end, where the writer wraps to 0.
        const uint32_t run = std::min(samples, PulseRingSamples - ring.writeIndex);
        std::fill_n(ring.samples.begin() + ring.writeIndex, run, level);
        ring.writeIndex += run;
        if (ring.writeIndex == PulseRingSamples) ring.writeIndex = 0;
        samples -= run;
    }
}

void EmitByte(uint8_t value) {
    for (int bit = 7; bit >= 0; --bit) EmitPair((value >> bit) & 1 ? OnePulse : ZeroPulse);
}

void GenerateNextPiece() {
    const uint32_t p = TapImage.position;
    if (p >= TapImage.size) {
        // The end of the image: the signal stops being read and the tape is
        // rewound; no piece is made, so the position stays at the start.
        StopTapeInput();
        TapImage.position = 0;
        PulseRing.blockBytesLeft = 0;
        return;
    }
    if (!TapImage.loaded) return;
    if (PulseRing.blockBytesLeft != 0) {
        EmitByte(TapByte(p));
        TapImage.position = p + 1;
        // After the block's last byte, its end pair and a pause of about 44,300 samples go into
        // the same piece.
        if (--PulseRing.blockBytesLeft == 0) {
            EmitPair(ZeroPulse);
            EmitPulse(PauseTStates, false);
        }
        return;
    }
    // The length counts the flag, the data and the checksum, so the byte pieces that follow play
    // all of them.
    const uint32_t length = TapLength(p);
    TapImage.position = p + 2;
    PulseRing.blockBytesLeft = static_cast<int32_t>(length);
    const uint32_t pairs = TapByte(int64_t{p} + 2) == 0 ? HeaderPilotPairs : DataPilotPairs;
    for (uint32_t i = 0; i < pairs; ++i) EmitPair(PilotPulse);
    EmitPulse(SyncHigh, true);
    EmitPulse(SyncLow, false);
}

uint8_t NextSignalSample() {
    PulseRingState& ring = PulseRing;
    const uint8_t sample = ring.samples[ring.readIndex];
    if (++ring.readIndex == PulseRingSamples) ring.readIndex = 0;
    if (ring.readIndex == ring.writeIndex) GenerateNextPiece();
    return sample;
}

}  // namespace tevra
