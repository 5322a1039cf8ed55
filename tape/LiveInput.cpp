/*
 * Moves the tape input between the sound card's capture and the normal setup, and feeds the frame
 * loop from the capture buffer. StartLiveInput saves, then overrides, the trap, audio mode, line
 * timing and tape source before opening the capture. UndoLiveInputStart restores them after a
 * failure, and StopLiveInput after a normal run. BeginLoopCapture places the reader;
 * RefillCaptureChunk then copies one block at a time into CaptureChunk for NextCaptureSample.
 */
#include "tape/LiveInput.h"

#include <algorithm>
#include <iterator>

#include "audio/SoundOutput.h"
#include "core/Options.h"
#include "host/Sound.h"
#include "tape/TapeInput.h"

namespace tevra {

bool LiveInputActive = false;
uint8_t CaptureChunk[CaptureChunkBytes] = {};
uint32_t CaptureIndex = 0;
uint32_t CaptureBlock = 0;
uint16_t SavedLineTicks = 75;
int SavedRomLoaderTrap = 1;
bool CaptureLockFailed = false;

namespace {

// What the last "Play" changed, kept so that a failed start can put it all
// back.
struct Switched {
    int romLoaderTrap, audioMode;
    uint16_t lineTicks;
    TapeSource source;
};
Switched BeforeStart{};

}  // namespace

LiveInputStart StartLiveInput() {
    if (LiveInputActive) return LiveInputStart::Running;
    // This is recorded before any option changes, so an undo can bring back the exact earlier
    // values, including the tape source replaced below.
    BeforeStart = {Options.romLoaderTrap, Options.audioMode, Options.lineTicks, TapeInputSource};
    LiveInputActive = true;
    SavedRomLoaderTrap = Options.romLoaderTrap;
    Options.romLoaderTrap = 0;
    Options.audioMode = AudioMode::NoSoundCard;
    SavedLineTicks = Options.lineTicks;
    Options.lineTicks = LiveInputLineTicks;
    SelectTapeSource(TapeSource::LiveInput);
    host::ReleasePlayback();
    switch (host::OpenCapture(CaptureSamplesPerSecond, CaptureBufferBytes)) {
    case host::CaptureOpen::Ok: return host::CaptureStart() ? LiveInputStart::Running : LiveInputStart::StartFailed;
    case host::CaptureOpen::DeviceFailed: return LiveInputStart::DeviceFailed;
    case host::CaptureOpen::BufferFailed: return LiveInputStart::BufferFailed;
    }
    // Reached only when OpenCapture returns a value outside the three cases handled above.
    return LiveInputStart::DeviceFailed;
}

void UndoLiveInputStart() {
    host::ReleaseCapture();
    LiveInputActive = false;
    Options.romLoaderTrap = BeforeStart.romLoaderTrap;
    Options.lineTicks = BeforeStart.lineTicks;
    Options.audioMode = BeforeStart.audioMode;
    SelectTapeSource(BeforeStart.source);
    OpenSoundOutput();
}

bool StopLiveInput() {
    if (LiveInputActive) {
        // Speed and trap come back from the Saved values. The audio mode is set to SoundCard
        // rather than to the mode that was in force before Play.
        Options.lineTicks = SavedLineTicks;
        Options.romLoaderTrap = SavedRomLoaderTrap;
        LiveInputActive = false;
        StopTapeInput();
        host::ReleaseCapture();
        Options.audioMode = AudioMode::SoundCard;
        // The capture is released before the sound output is opened again. On failure
        // LiveInputActive is already false, so a repeated call just returns true.
        if (!OpenSoundOutput()) return false;
    }
    return true;
}

void BeginLoopCapture() {
    host::CaptureStart();
    // At capture position 5,500 the current block is 5, so CaptureBlock becomes 995, and the first
    // refill reads block 996.
    CaptureBlock = BlocksBefore(host::CapturePosition() / CaptureChunkBytes % CaptureBlocks, CaptureLagBlocks);
    CaptureIndex = 0;
}

void RefillCaptureChunk() {
    CaptureIndex = 0;
    // Blocks wrap from 999 back to 0, following the looping buffer.
    if (++CaptureBlock == CaptureBlocks) CaptureBlock = 0;
    const uint32_t offset = CaptureBlock * CaptureChunkBytes;
    const uint8_t* region = host::CaptureLock(offset, CaptureChunkBytes);
    // On a failed lock the previous copy stays in CaptureChunk and is read again from index 0
    // until the frame loop sees the flag.
    if (!region) {
        CaptureLockFailed = true;
        return;
    }
    std::copy_n(region, CaptureChunkBytes, CaptureChunk);
    host::CaptureUnlock(offset, CaptureChunkBytes);
}

void ResetLiveInput() {
    if (LiveInputActive) host::ReleaseCapture();
    LiveInputActive = false;
    std::fill(std::begin(CaptureChunk), std::end(CaptureChunk), uint8_t{0});
    CaptureIndex = 0;
    CaptureBlock = 0;
    SavedLineTicks = 75;
    SavedRomLoaderTrap = 1;
    CaptureLockFailed = false;
}

}  // namespace tevra
