// The sound card: a looping playback buffer for the beeper and a looping
// capture buffer for the live tape input.
#pragma once

#include <cstdint>

namespace tevra::host {

// ---- sound playback ----
// A looping playback buffer of 8-bit unsigned mono samples. Opening reports
// which of its three steps failed.
enum class SoundOpen { Ok, DeviceFailed, CooperationFailed, BufferFailed };
SoundOpen OpenPlayback(int samplesPerSecond, uint32_t bytes);
bool PlaybackOpen();
// Lock returns the writable region, or nullptr; regions never wrap.
uint8_t* PlaybackLock(uint32_t offset, uint32_t length);
void PlaybackUnlock(uint32_t offset, uint32_t length);
void PlaybackPlay();  // looping, from the current position
void PlaybackStop();  // contents kept
void PlaybackSetPosition(uint32_t offset);
// Where the player is reading the buffer now, 0 to size - 1: the offset of
// the sample being handed to the sound device, following the device's own
// clock. 0 when no buffer is open.
uint32_t PlaybackPosition();
void ReleasePlayback();

// ---- sound capture ----
// A looping capture buffer of 8-bit unsigned mono samples that the input
// device records into on its own, round and round. Opening reports which of
// its two steps failed: the device, or the buffer in this format.
enum class CaptureOpen { Ok, DeviceFailed, BufferFailed };
CaptureOpen OpenCapture(int samplesPerSecond, uint32_t bytes);
// Starts (or keeps) the recording; false when it cannot run.
bool CaptureStart();
// The offset up to which the device has recorded.
uint32_t CapturePosition();
// Lock returns the readable region, or nullptr; regions never wrap.
const uint8_t* CaptureLock(uint32_t offset, uint32_t length);
void CaptureUnlock(uint32_t offset, uint32_t length);
// Ends the recording and frees the buffer; nothing when none is open.
void ReleaseCapture();

}  // namespace tevra::host
