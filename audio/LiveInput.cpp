/*
 * Switches tape input between live capture from the sound device and the normal playback output.
 * StartLiveInput first records the current trap, audio mode, line ticks and source. It then sets
 * them for capture, gives up playback and opens and starts capture. Any failure shows a message
 * and restores the recorded state through UndoStart. StopLiveInput puts back the saved speed and
 * trap, releases capture and reopens playback. Inside the frame loop, BeginLoopCapture places the
 * read block behind the device's position, and each RefillCaptureChunk call copies the next block
 * into CaptureChunk.
 */
#include "audio/LiveInput.h"

#include <algorithm>

#include "audio/SoundOutput.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "host/Host.h"
#include "host/MenuIds.h"

namespace tevra {

bool LiveInputActive = false;
uint8_t CaptureChunk[CaptureChunkBytes] = {};
uint32_t CaptureIndex = 0;
uint32_t CaptureBlock = 0;
// Speed and loader trap from before Play, restored by StopLiveInput.
uint16_t SavedLineTicks = 75;
int SavedRomLoaderTrap = 1;
// Set when a block could not be locked; nothing in this code clears it.
bool CaptureLockFailed = false;

namespace {

// The recorder menu's two marks: "Play" while the live input runs, "Stop"
// otherwise.
void MarkRecorderMenu(bool playing) {
    host::SetMenuCheck(menu::RecorderPlay, playing);
    host::SetMenuCheck(menu::RecorderStop, !playing);
}

void MarkSoundMenu(bool speaker, bool standard) {
    host::SetMenuCheck(menu::SoundSpeaker, speaker);
    host::SetMenuCheck(menu::SoundStandard, standard);
    host::SetMenuCheck(menu::SoundNone, false);
}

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
    SyncSoundMenu();
}

}  // namespace

bool StartLiveInput() {
    if (!LiveInputActive) {
        // Taken before anything changes, so that UndoStart restores the exact prior state even if
        // the saved fields later differ.
        const Switched before{Options.romLoaderTrap, Options.audioMode, Options.lineTicks, TapeInputSource};
        LiveInputActive = true;
        SavedRomLoaderTrap = Options.romLoaderTrap;
        Options.romLoaderTrap = 0;
        Options.audioMode = 1;
        SavedLineTicks = Options.lineTicks;
        Options.lineTicks = LiveInputLineTicks;
        // Source 3 while the capture runs; StopLiveInput sets 0.
        TapeInputSource = 3;
        // Playback is released before capture opens; OpenSoundOutput takes it back on stop or on
        // failure.
        host::ReleasePlayback();
        MarkSoundMenu(true, false);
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
        MarkRecorderMenu(true);
    }
    // Also reached when already active, so a repeated Play only resyncs the sound menu.
    SyncSoundMenu();
    return true;
}

bool StopLiveInput() {
    if (LiveInputActive) {
        Options.lineTicks = SavedLineTicks;
        Options.romLoaderTrap = SavedRomLoaderTrap;
        LiveInputActive = false;
        TapeInputSource = 0;
        host::ReleaseCapture();
        Options.audioMode = 0;
        MarkSoundMenu(false, true);
        // If playback cannot be reopened, the capture is already gone but the recorder menu still
        // shows Play.
        if (!OpenSoundOutput()) return false;
        MarkRecorderMenu(false);
    }
    SyncSoundMenu();
    return true;
}

void ToggleTapeSound() {
    const bool on = !host::MenuChecked(menu::TapeSound);
    Options.tapeSound = on ? 1 : 0;
    host::SetMenuCheck(menu::TapeSound, on);
}

void BeginLoopCapture() {
    host::CaptureStart();
    // Starts CaptureLagBlocks blocks behind the block the device is filling. RefillCaptureChunk
    // advances before it reads, so the first block read comes just after this one.
    CaptureBlock = BlocksBefore(host::CapturePosition() / CaptureChunkBytes % CaptureBlocks, CaptureLagBlocks);
    CaptureIndex = 0;
}

void RefillCaptureChunk() {
    CaptureIndex = 0;
    // Wraps around the looping buffer, for example CaptureBlocks-1 to 0.
    if (++CaptureBlock == CaptureBlocks) CaptureBlock = 0;
    const uint32_t offset = CaptureBlock * CaptureChunkBytes;
    const uint8_t* region = host::CaptureLock(offset, CaptureChunkBytes);
    // CaptureChunk keeps its previous bytes, and CaptureIndex is still reset to 0.
    if (!region) {
        CaptureLockFailed = true;
        return;
    }
    std::copy_n(region, CaptureChunkBytes, CaptureChunk);
    host::CaptureUnlock(offset, CaptureChunkBytes);
}

}  // namespace tevra
