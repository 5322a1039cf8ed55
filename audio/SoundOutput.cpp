#include "audio/SoundOutput.h"

#include <algorithm>
#include <iterator>

#include "audio/PlayerDistance.h"
#include "host/Sound.h"
#include "host/Speaker.h"

namespace tevra {

uint8_t SoundChunk[SoundChunkBytes] = {};
uint32_t ChunkFill = 0;
uint32_t PlaySlot = PlaySlotNotStarted;
void (*SoundOutputFailed)(host::SoundOpen step) = nullptr;

namespace {

// A new buffer's first two slots: cleared once right after creation, so
// that a buffer that has just been made plays silence.
constexpr uint32_t InitialSilenceBytes = 2 * SoundChunkBytes;

// Sets the first `bytes` bytes of the buffer to silence. A failed lock
// skips the write (and the unlock of a region never locked); nothing else
// depends on it.
void WriteSilence(uint32_t bytes) {
    uint8_t* region = host::PlaybackLock(0, bytes);
    if (!region) return;
    std::fill_n(region, bytes, SoundSilence);
    host::PlaybackUnlock(0, bytes);
}

}  // namespace

void ResetSoundState() {
    std::fill(std::begin(SoundChunk), std::end(SoundChunk), uint8_t{0});
    ChunkFill = 0;
    PlaySlot = PlaySlotNotStarted;
}

bool OpenSoundOutput() {
    const host::SoundOpen opened = host::OpenPlayback(SoundSamplesPerSecond, SoundBufferBytes);
    if (opened != host::SoundOpen::Ok) {
        if (SoundOutputFailed) SoundOutputFailed(opened);
        return false;
    }
    WriteSilence(InitialSilenceBytes);
    return true;
}

void BeginLoopSound() {
    if (Options.audioMode == AudioMode::NoSoundCard) SpeakerTimerSetup();
    if (Options.audioMode == AudioMode::SoundCard && host::PlaybackOpen()) WriteSilence(SoundChunkBytes);
    ChunkFill = 0;
    PlaySlot = PlaySlotNotStarted;
    ResetPlayerDistance();
}

void HandOverChunk() {
    ChunkFill = 0;
    const bool open = host::PlaybackOpen();
    if (PlaySlot == PlaySlotNotStarted) {
        // First chunk since the loop was entered. The player starts at 0
        // and this chunk goes to slot 1: the writer keeps one chunk ahead.
        PlaySlot = 0;
        if (open) {
            if (Options.maxSpeed == 0) host::PlaybackPlay();
            host::PlaybackSetPosition(0);
        }
    }
    if (++PlaySlot == SoundSlots) PlaySlot = 0;
    if (!open) return;
    // A slot whose lock fails keeps its old samples; the slot count goes on.
    const uint32_t offset = PlaySlot * SoundChunkBytes;
    if (Options.maxSpeed == 0) KeepPlayerDistance(offset);
    uint8_t* region = host::PlaybackLock(offset, SoundChunkBytes);
    if (!region) return;
    std::copy_n(SoundChunk, SoundChunkBytes, region);
    host::PlaybackUnlock(offset, SoundChunkBytes);
}

void SilenceSpeaker() {
    if (Options.audioMode == AudioMode::NoSoundCard || TapeDrivesEar) SpeakerGate(false, SpeakerMoment());
}

void StopSound() {
    if (Options.audioMode == AudioMode::SoundCard && host::PlaybackOpen()) host::PlaybackStop();
}

void RestartSound(bool withSilence) {
    if (Options.audioMode != AudioMode::SoundCard) return;
    PlaySlot = 0;
    if (!host::PlaybackOpen()) return;
    if (withSilence) WriteSilence(SoundChunkBytes);
    ResetPlayerDistance();
    host::PlaybackPlay();
    host::PlaybackSetPosition(0);
}

void SpeakerTimerSetup() {
    // Nothing to program here: this host has no timer port, and its speaker
    // gate alone drives the "Speaker" route.
}

}  // namespace tevra
