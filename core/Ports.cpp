#include "core/Ports.h"

#include "core/LoopClocks.h"
#include "core/Options.h"
#include "host/Speaker.h"
#include "host/Time.h"

namespace tevra {

uint8_t KeyboardMatrix[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
uint8_t KempstonState = 0;
uint8_t EarLevel = 0;
bool TapeDrivesEar = false;
uint8_t BorderColour = 0;
uint8_t BeeperLevel = 0;
uint8_t LastOutByte = 0;

void ResetPorts() {
    for (uint8_t& row : KeyboardMatrix) row = 0xFF;
    KempstonState = 0;
    EarLevel = 0;
    TapeDrivesEar = false;
    BorderColour = 0;
    BeeperLevel = 0;
    LastOutByte = 0;
}

namespace {

// Noise for the unattached ports 0xFF and 0xFB: a small xorshift generator.
uint32_t NoiseState = 0x2545F491u;

uint8_t Noise() {
    NoiseState ^= NoiseState << 13;
    NoiseState ^= NoiseState >> 17;
    NoiseState ^= NoiseState << 5;
    return static_cast<uint8_t>(NoiseState % 255);
}

uint8_t ReadUla(uint8_t high) {
    uint8_t v = 0xFF;
    for (unsigned row = 0; row < 8; ++row)
        if (!(high & (1u << row))) v &= KeyboardMatrix[row];
    v |= 0xA0;

    // Bit 6 echoes what was last written (EAR, and MIC too on an issue 2
    // board), unless a tape source drives it.
    const uint8_t echoMask = Options.issue2 ? 0x18 : 0x10;
    v = (LastOutByte & echoMask) ? (v | 0x40) : (v & ~0x40);
    if (TapeDrivesEar) {
        const bool high6 = EarLevel == 0x40;
        v = high6 ? (v | 0x40) : (v & ~0x40);
        if (Options.tapeSound) SpeakerGate(high6, SpeakerMoment());
    }
    return v;
}

}  // namespace

uint64_t SpeakerMoment() {
    if (Options.maxSpeed) return host::ReadCounter();
    // LineClock counts toward the line step (224 T-states, line-timed) or
    // the sound step (SoundPeriod, frame-timed); each is lineTicks long.
    const uint32_t period = Options.highVideoSync ? 224u : SoundPeriod;
    return ThrottleRef() + static_cast<uint64_t>(LineClock) * Options.lineTicks / (period ? period : 1u);
}

uint8_t ReadPort(uint8_t high, uint8_t low) {
    uint8_t v;
    switch (low) {
    case 0xFE: v = ReadUla(high); break;
    case 0x1F: v = KempstonState; break;
    case 0xFF:
    case 0xFB: v = Noise(); break;
    default: v = 0; break;
    }
    return v;
}

void WritePort(uint8_t low, uint8_t value) {
    LastOutByte = value;
    if (low != 0xFE) return;
    if (Options.beeperEnabled) {
        const bool on = value & 0x10;
        BeeperLevel = on ? BeeperHigh : BeeperLow;
        if (Options.audioMode == AudioMode::NoSoundCard) SpeakerGate(on, SpeakerMoment());
    }
    BorderColour = value & 7;
}

}  // namespace tevra
