// Sound capture: the input device records, through SDL's capture callback,
// into a looping buffer that the emulation reads in locked blocks.
//
// The device is opened at the buffer's rate, 8-bit unsigned mono, with no
// format change allowed: SDL converts from whatever the hardware records, so
// the buffer always holds the samples in the asked format. The callback
// writes at the capture position and wraps at the buffer's end; the
// position is the offset up to which recording has got.
#include <algorithm>
#include <new>
#include <vector>

#include "host/Sound.h"
#include "host/sdl/SdlHost.h"

namespace tevra {

namespace host::sdl {
namespace {

SDL_AudioDeviceID CaptureDevice = 0;
bool AudioHeld = false;  // this file's own hold on SDL's audio subsystem
std::vector<uint8_t> CaptureRing;
uint32_t CaptureAt = 0;  // written by the callback under the device lock
int CaptureLocks = 0;

void CaptureCallback(void*, Uint8* in, int length) {
    const auto size = static_cast<uint32_t>(CaptureRing.size());
    if (size == 0) return;
    for (int i = 0; i < length;) {
        const int run = static_cast<int>(std::min<uint32_t>(size - CaptureAt, static_cast<uint32_t>(length - i)));
        std::copy_n(in + i, run, CaptureRing.data() + CaptureAt);
        i += run;
        CaptureAt += static_cast<uint32_t>(run);
        if (CaptureAt >= size) CaptureAt = 0;
    }
}

}  // namespace
}  // namespace host::sdl

using namespace host::sdl;

namespace host {

CaptureOpen OpenCapture(int samplesPerSecond, uint32_t bytes) {
    ReleaseCapture();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return CaptureOpen::DeviceFailed;
    AudioHeld = true;
    if (samplesPerSecond <= 0 || bytes == 0) return CaptureOpen::BufferFailed;
    try {
        CaptureRing.assign(bytes, uint8_t{0});
    } catch (const std::bad_alloc&) {
        CaptureRing.clear();
        return CaptureOpen::BufferFailed;
    }
    CaptureAt = 0;
    SDL_AudioSpec want{};
    want.freq = samplesPerSecond;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 512;
    want.callback = CaptureCallback;
    SDL_AudioSpec have{};
    CaptureDevice = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (CaptureDevice == 0) {
        CaptureRing.clear();
        CaptureRing.shrink_to_fit();
        return CaptureOpen::BufferFailed;
    }
    return CaptureOpen::Ok;
}

bool CaptureStart() {
    if (CaptureDevice == 0) return false;
    SDL_PauseAudioDevice(CaptureDevice, 0);
    return SDL_GetAudioDeviceStatus(CaptureDevice) == SDL_AUDIO_PLAYING;
}

uint32_t CapturePosition() {
    if (CaptureDevice == 0) return 0;
    SDL_LockAudioDevice(CaptureDevice);
    const uint32_t at = CaptureAt;
    SDL_UnlockAudioDevice(CaptureDevice);
    return at;
}

const uint8_t* CaptureLock(uint32_t offset, uint32_t length) {
    if (CaptureDevice == 0 || static_cast<uint64_t>(offset) + length > CaptureRing.size()) return nullptr;
    SDL_LockAudioDevice(CaptureDevice);
    ++CaptureLocks;
    return CaptureRing.data() + offset;
}

void CaptureUnlock(uint32_t, uint32_t) {
    if (CaptureLocks == 0 || CaptureDevice == 0) return;
    --CaptureLocks;
    SDL_UnlockAudioDevice(CaptureDevice);
}

void ReleaseCapture() {
    if (CaptureDevice != 0) {
        for (; CaptureLocks > 0; --CaptureLocks) SDL_UnlockAudioDevice(CaptureDevice);
        SDL_CloseAudioDevice(CaptureDevice);
        CaptureDevice = 0;
    }
    CaptureRing.clear();
    CaptureRing.shrink_to_fit();
    CaptureAt = 0;
    if (AudioHeld) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        AudioHeld = false;
    }
}

}  // namespace host
}  // namespace tevra
