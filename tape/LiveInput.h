// The live tape input: whatever plays into the sound card's input (a real
// cassette recorder) drives the emulated tape input.
//
// "Play" opens the host's looping capture buffer of 1,000,000 bytes, 8-bit
// unsigned mono at 44,100 samples per second, seen as 1000 blocks of 1000
// bytes. The frame loop (line-timed only) takes one sample every 79 T-states
// from a copy of one block; after 1000 samples it copies the next block. At
// every loop entry the reader is placed ten blocks (about 0.23 s) behind the
// device's capture position and then follows at the emulation's own pace.
//
// While it runs the sound card cannot also play the beeper: "Play" releases
// the sound output and forces audioMode 1, slows the emulation to lineTicks
// 77 and switches the ROM loader trap off; "Stop" puts the speed and the trap
// back and creates the sound output again, in "Standard" mode.
#pragma once

#include <cstdint>

namespace tevra {

constexpr int CaptureSamplesPerSecond = 44100;
constexpr uint32_t CaptureBufferBytes = 1000000;
constexpr uint32_t CaptureChunkBytes = 1000;
constexpr uint32_t CaptureBlocks = CaptureBufferBytes / CaptureChunkBytes;
// Blocks the reader starts behind the capture position.
constexpr uint32_t CaptureLagBlocks = 10;
constexpr uint16_t LiveInputLineTicks = 77;

extern bool LiveInputActive;
extern uint8_t CaptureChunk[CaptureChunkBytes];  // copy of the block being read
extern uint32_t CaptureIndex;                    // next sample of CaptureChunk, 0-999
extern uint32_t CaptureBlock;                    // block held in CaptureChunk, 0-999
extern uint16_t SavedLineTicks;
extern int SavedRomLoaderTrap;
// Set when a block could not be locked; the frame loop then stops with
// "Errore: Lock" and clears it.
extern bool CaptureLockFailed;

// How "Play" went: running, or which step of the capture's start failed.
enum class LiveInputStart { Running, DeviceFailed, BufferFailed, StartFailed };

// "Play": switches to the live input and starts the capture; with the live
// input running already it changes nothing. After a failure the switch
// stays made until UndoLiveInputStart, so that the caller can report the
// failure first.
LiveInputStart StartLiveInput();
// After a failed "Play": the capture released as far as it was made, and
// speed, trap, sound output and tape source as they were before, so that
// nothing is left half switched and "Stop" has nothing to release.
void UndoLiveInputStart();
// "Stop": returns true when the emulation should resume (false when the
// sound output could not be made again). The caller shows the outcome in
// the menu (the recorder's and the sound output's marks follow
// LiveInputActive and audioMode).
bool StopLiveInput();

// Stopped, as at start-up: a running capture is released, the block copy
// emptied, the reader at block 0.
void ResetLiveInput();

// At the frame loop's entry in line-timed mode while the live input runs.
void BeginLoopCapture();
// The block after CaptureBlock into CaptureChunk; the rare path of
// NextCaptureSample.
void RefillCaptureChunk();
// The capture block number `blocks` before `block`, wrapping below 0 to 999.
constexpr uint32_t BlocksBefore(uint32_t block, uint32_t blocks) {
    for (; blocks > 0; --blocks) block = block == 0 ? CaptureBlocks - 1 : block - 1;
    return block;
}

// The sample source of the live input: the next byte of the block copy, and
// after the last one the next block.
inline uint8_t NextCaptureSample() {
    const uint8_t sample = CaptureChunk[CaptureIndex];
    if (++CaptureIndex == CaptureChunkBytes) RefillCaptureChunk();
    return sample;
}

}  // namespace tevra
