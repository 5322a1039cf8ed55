#include "tape/LiveInput.h"

#include <algorithm>

#include "audio/SoundOutput.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "host/Dialogs.h"
#include "host/Sound.h"

namespace tevra {

bool LiveInputActive = false;
uint8_t CaptureChunk[CaptureChunkBytes] = {};
uint32_t CaptureIndex = 0;
uint32_t CaptureBlock = 0;
uint16_t SavedLineTicks = 75;
int SavedRomLoaderTrap = 1;
bool CaptureLockFailed = false;

namespace {

// What "Play" changes, kept so that a failed start can put it all back.
struct Switched {
    int romLoaderTrap, audioMode;
    uint16_t lineTicks;
    int32_t source;
};

// A start that failed after its message: the capture is released as far as
// it was made, and speed, trap, sound output and source are as before, so
// that nothing is left half switched and "Stop" has nothing to release.
void UndoStart(const Switched& before) {
    host::ReleaseCapture();
    LiveInputActive = false;
    Options.romLoaderTrap = before.romLoaderTrap;
    Options.lineTicks = before.lineTicks;
    Options.audioMode = before.audioMode;
    TapeInputSource = before.source;
    OpenSoundOutput();
}

}  // namespace

bool StartLiveInput() {
    if (!LiveInputActive) {
        const Switched before{Options.romLoaderTrap, Options.audioMode, Options.lineTicks, TapeInputSource};
        LiveInputActive = true;
        SavedRomLoaderTrap = Options.romLoaderTrap;
        Options.romLoaderTrap = 0;
        Options.audioMode = AudioMode::NoSoundCard;
        SavedLineTicks = Options.lineTicks;
        Options.lineTicks = LiveInputLineTicks;
        TapeInputSource = TapeSource::LiveInput;
        host::ReleasePlayback();
        const char* failure = nullptr;
        switch (host::OpenCapture(CaptureSamplesPerSecond, CaptureBufferBytes)) {
        case host::CaptureOpen::Ok:
            if (!host::CaptureStart()) failure = "Errore: Start";
            break;
        case host::CaptureOpen::DeviceFailed: failure = "Errore: DirectSoundCaptureCreate"; break;
        case host::CaptureOpen::BufferFailed: failure = "Errore: CreateCaptureBuffer"; break;
        }
        if (failure) {
            host::MessageBox(failure);
            UndoStart(before);
            return false;
        }
    }
    return true;
}

bool StopLiveInput() {
    if (LiveInputActive) {
        Options.lineTicks = SavedLineTicks;
        Options.romLoaderTrap = SavedRomLoaderTrap;
        LiveInputActive = false;
        TapeInputSource = TapeSource::None;
        host::ReleaseCapture();
        Options.audioMode = AudioMode::SoundCard;
        if (!OpenSoundOutput()) return false;
    }
    return true;
}

void BeginLoopCapture() {
    host::CaptureStart();
    CaptureBlock = BlocksBefore(host::CapturePosition() / CaptureChunkBytes % CaptureBlocks, CaptureLagBlocks);
    CaptureIndex = 0;
}

void RefillCaptureChunk() {
    CaptureIndex = 0;
    if (++CaptureBlock == CaptureBlocks) CaptureBlock = 0;
    const uint32_t offset = CaptureBlock * CaptureChunkBytes;
    const uint8_t* region = host::CaptureLock(offset, CaptureChunkBytes);
    if (!region) {
        CaptureLockFailed = true;
        return;
    }
    std::copy_n(region, CaptureChunkBytes, CaptureChunk);
    host::CaptureUnlock(offset, CaptureChunkBytes);
}

}  // namespace tevra
