// The beeper's sound output. Three modes, chosen under "Uscita audio" (the
// commands are the application's):
//
//   "Standard"  audioMode SoundCard, beeperEnabled 1: the frame loop samples
//               `BeeperLevel` once per line step; the samples go, 1000 at a
//               time, into the host's looping playback buffer.
//   "Speaker"   audioMode NoSoundCard, beeperEnabled 1: port 0xFE writes drive the
//               speaker gate directly; the playback buffer is not used.
//   "Niente"    audioMode NoSoundCard, beeperEnabled 0: no beeper sound.
//
// The playback buffer is 1,000,000 bytes, seen as 1000 slots of 1000 bytes,
// of unsigned 8-bit mono samples at 15909 per second. The writer starts one
// slot ahead of the player and keeps that distance against the drift of the
// sound device's clock (PlayerDistance.h).
//
// When the buffer cannot be created the program runs without it: every
// operation below skips the buffer while the host reports none open.
#pragma once

#include <cstdint>

#include "core/Options.h"
#include "core/Ports.h"
#include "host/Sound.h"

namespace tevra {

constexpr int SoundSamplesPerSecond = 15909;
constexpr uint32_t SoundBufferBytes = 1000000;
constexpr uint32_t SoundChunkBytes = 1000;
constexpr uint32_t SoundSlots = SoundBufferBytes / SoundChunkBytes;
constexpr uint8_t SoundSilence = 128;
// `PlaySlot` while playback has not started since the loop was entered.
constexpr uint32_t PlaySlotNotStarted = 1001;

// Samples of the current chunk, one per line step.
extern uint8_t SoundChunk[SoundChunkBytes];
// Next free position in `SoundChunk`, 0-999.
extern uint32_t ChunkFill;
// Slot that received the last chunk, 0-999, or `PlaySlotNotStarted`.
extern uint32_t PlaySlot;

// Puts the values above into their power-on state: an empty chunk, playback
// not started.
void ResetSoundState();

// Creates the playback buffer: at start-up, and again whenever the output
// was released and is wanted back. On failure it reports the step that
// failed to SoundOutputFailed and returns false; the program then carries on
// without a buffer, silent as with "Niente" (every operation here skips the
// missing buffer), while `audioMode` and `beeperEnabled` keep the user's
// choice. A later call that succeeds brings the sound back.
bool OpenSoundOutput();

// Told of every failed creation, whoever asked for it (start-up, the live
// input giving the sound card back), before OpenSoundOutput returns; the
// application installs it and shows the step's message. Nothing is told
// while none is installed.
extern void (*SoundOutputFailed)(host::SoundOpen step);

// At every entry of the frame loop, before its first instruction.
void BeginLoopSound();

// Hands a full `SoundChunk` to the playback buffer; the rare path of
// `PushLineSample`.
void HandOverChunk();

// At every line step of the frame loop: one byte store and an increment,
// and once per 1000 calls the hand-over of the chunk.
inline void PushLineSample() {
    if (Options.audioMode != AudioMode::SoundCard) return;
    SoundChunk[ChunkFill] = BeeperLevel;
    if (++ChunkFill == SoundChunkBytes) HandOverChunk();
}

// At every frame end and with the pause overlay: the speaker gate goes off
// whenever something else than the sound card may have switched it on.
void SilenceSpeaker();

// When the loop pauses or hands over to a command. The buffer keeps its
// contents.
void StopSound();

// Playback again from offset 0 without leaving the loop; `withSilence`
// first clears the first slot.
void RestartSound(bool withSilence);

// Prepares the speaker's timer before the loop drives the gate.
void SpeakerTimerSetup();

}  // namespace tevra
