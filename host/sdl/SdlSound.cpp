// Sound: the looping playback buffer, the speaker gate and the beep, all
// mixed by one SDL audio callback.
//
// The device is opened at exactly the buffer's rate, 8-bit unsigned mono,
// with no format change allowed, so SDL converts nothing and the callback's
// bytes are the device's samples. Once open, the device keeps running: Stop
// only stops reading the buffer (whose contents stay), because the speaker
// gate and the beep are heard through the same device while the buffer is
// stopped. A stopped device would play silence just the same.
//
// The speaker gate stands in for a PC speaker driven by port writes. Every
// change comes stamped with its moment on the emulation's own schedule (the
// throttle's reference, in counter ticks) and goes into a lock-free ring
// (one producer, the emulation; one consumer, the callback); every call also
// publishes how far the emulation has got. The callback renders the gate as
// a square wave on that emulated time line, a fixed latency behind the
// emulation, one sample per sample's worth of ticks: the gaps between
// changes come out exactly as emulated, whether the loop runs evenly, in
// bursts, or stalls. Should the emulation fall behind the sound, the wave
// holds its level until the latency is filled again; should the sound fall
// too far behind the emulation, it skips ahead.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>

#include "host/Sound.h"
#include "host/Speaker.h"
#include "host/Time.h"
#include "host/sdl/SdlHost.h"

namespace tevra {

namespace host::sdl {
namespace {

constexpr int SpeakerStep = 52;  // 128 off, 180 on, as the beeper's levels
constexpr double SpeakerLatencySeconds = 0.05;
constexpr double MaxBacklogSeconds = 2.0;
constexpr int BeepHz = 880;
constexpr double BeepSeconds = 0.12;
constexpr int BeepStep = 40;

// ---- the playback buffer; touched by the callback only under SDL's device lock ----
SDL_AudioDeviceID Device = 0;
int DeviceRate = 0;
int DeviceSamples = 0;
std::vector<uint8_t> Buffer;
bool BufferOpen = false;
bool Playing = false;
uint32_t Position = 0;
int Locks = 0;

// ---- the speaker gate ----
constexpr uint32_t RingSize = 1u << 16;  // about half a second of the busiest gate
uint64_t Ring[RingSize];                 // moment << 1 | on
std::atomic<uint32_t> RingHead{0};       // written by SpeakerGate
std::atomic<uint32_t> RingTail{0};       // written by the callback
std::atomic<uint64_t> Reached{0};        // the emulation's latest moment; every change up to it is in the ring
std::atomic<bool> SpeakerRoute{false};   // a device is there to hear it
bool GateOn = false;                     // the producer's last state
uint64_t LastMoment = 0;                 // the producer's last moment

// The callback's own state.
bool SpeakerLevel = false;
double RenderTime = 0;  // emulated moment of the next sample
bool RenderSynced = false;
bool Refilling = false;  // caught up with the emulation: holding until the latency is there again
double CounterPerSample = 0;
double LatencyTicks = 0;
double MaxBacklogTicks = 0;

std::atomic<int> BeepLeft{0};  // samples of the beep still to play
int BeepPhase = 0;

// ---- the play position; under SDL's device lock like the buffer ----
// The callback takes a whole device buffer at once. What it took last, and
// when, places the player between two calls at the device's pace.
uint32_t ReadStart = 0;
int ReadLength = 0;  // 0: nothing read since playback was placed
Uint64 ReadTime = 0;

void NotePlayerRead(int length) {
    ReadStart = Position;
    ReadLength = length;
    ReadTime = SDL_GetPerformanceCounter();
}

void ForgetPlayerRead() { ReadLength = 0; }

void Callback(void*, Uint8* out, int length) {
    // The buffer, or silence.
    if (Playing && BufferOpen && !Buffer.empty()) {
        NotePlayerRead(length);
        const uint32_t size = static_cast<uint32_t>(Buffer.size());
        for (int i = 0; i < length;) {
            const int run = static_cast<int>(std::min<uint32_t>(size - Position, static_cast<uint32_t>(length - i)));
            std::copy_n(Buffer.data() + Position, run, out + i);
            // What has been played is silence from now on: a writer that
            // falls behind the player (a stall) is heard as silence, not as
            // the sound of a lap ago.
            std::fill_n(Buffer.data() + Position, run, uint8_t{128});
            i += run;
            Position += static_cast<uint32_t>(run);
            if (Position >= size) Position = 0;
        }
    } else {
        std::fill_n(out, length, uint8_t{128});
    }

    // The speaker gate, a fixed latency behind the emulation. The render
    // clock advances by whole samples' worth of ticks, so the wave keeps the
    // emulated timing. When the emulation gets more than a latency ahead
    // (it made up for a stall of its own, or the device plays slower than
    // it should), the render clock catches up only across a silence: a
    // stretch without changes longer than any tone's half-period is cut
    // short, and no tone is broken. Only a backlog beyond MaxBacklogSeconds,
    // or an emulation that went back in time (a restart), puts the clock
    // back in place at once.
    const double reached = static_cast<double>(Reached.load(std::memory_order_acquire));
    const uint32_t head = RingHead.load(std::memory_order_acquire);
    uint32_t tail = RingTail.load(std::memory_order_relaxed);
    const double target = reached - LatencyTicks;
    if (!RenderSynced || RenderTime > reached + LatencyTicks || target - RenderTime > MaxBacklogTicks) {
        RenderTime = target;
        RenderSynced = true;
        Refilling = false;
    } else if (target - RenderTime > LatencyTicks) {
        const double next = tail != head ? static_cast<double>(Ring[tail & (RingSize - 1)] >> 1) : reached;
        if (next - RenderTime > LatencyTicks) RenderTime = std::min(target, next - LatencyTicks / 2);
    }
    if (Refilling && reached - RenderTime >= LatencyTicks) Refilling = false;
    for (int i = 0; i < length; ++i) {
        if (!Refilling && RenderTime > reached) Refilling = true;  // nothing is known beyond this
        if (!Refilling) {
            while (tail != head && static_cast<double>(Ring[tail & (RingSize - 1)] >> 1) <= RenderTime) {
                SpeakerLevel = (Ring[tail & (RingSize - 1)] & 1) != 0;
                ++tail;
            }
            RenderTime += CounterPerSample;
        }
        if (SpeakerLevel) out[i] = static_cast<Uint8>(std::min(255, out[i] + SpeakerStep));
    }
    RingTail.store(tail, std::memory_order_release);

    // The beep, over everything.
    int beep = BeepLeft.load(std::memory_order_relaxed);
    if (beep > 0) {
        const int halfPeriod = std::max(1, DeviceRate / (2 * BeepHz));
        for (int i = 0; i < length && beep > 0; ++i, --beep) {
            const int step = (BeepPhase++ / halfPeriod) % 2 ? -BeepStep : BeepStep;
            out[i] = static_cast<Uint8>(std::clamp(out[i] + step, 0, 255));
        }
        BeepLeft.store(beep, std::memory_order_relaxed);
    }
}

void CloseDevice() {
    if (Device == 0) return;
    SpeakerRoute.store(false);
    SDL_CloseAudioDevice(Device);
    Device = 0;
    DeviceRate = 0;
}

bool OpenDevice(int rate) {
    if (Device != 0 && DeviceRate == rate) return true;
    CloseDevice();
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 512;
    want.callback = Callback;
    SDL_AudioSpec have{};
    // No change allowed: SDL converts to the device itself when it must.
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (Device == 0) return false;
    DeviceRate = rate;
    DeviceSamples = have.samples > 0 ? have.samples : want.samples;
    // Moments are counter ticks (host::CounterFrequency a second).
    const double hz = static_cast<double>(host::CounterFrequency);
    CounterPerSample = hz / rate;
    // The latency covers at least one and a half device buffers, so that the
    // emulation's bursts and the device's requests have room between them.
    LatencyTicks = hz * std::max(SpeakerLatencySeconds, 1.5 * DeviceSamples / rate);
    MaxBacklogTicks = hz * MaxBacklogSeconds;
    RenderSynced = false;
    Refilling = false;
    SpeakerLevel = false;
    RingTail.store(RingHead.load());
    SpeakerRoute.store(true);
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

class DeviceLock {
public:
    DeviceLock() {
        if (Device) SDL_LockAudioDevice(Device);
    }
    ~DeviceLock() {
        if (Device) SDL_UnlockAudioDevice(Device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

}  // namespace

void CloseSound() {
    CloseDevice();
    Buffer.clear();
    Buffer.shrink_to_fit();
    BufferOpen = Playing = false;
    Position = 0;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace host::sdl

using namespace host::sdl;

void SpeakerGate(bool on, uint64_t moment) {
    // Moments only go forward: one a period early (the frame end runs before
    // the throttle moves on) counts as the last one. A large step back is a
    // fresh start, and the callback starts over from it.
    if (moment < LastMoment && LastMoment - moment < host::CounterFrequency / 10) moment = LastMoment;
    LastMoment = moment;
    if (!SpeakerRoute.load(std::memory_order_relaxed)) {
        GateOn = on;
        return;
    }
    if (on != GateOn) {
        const uint32_t head = RingHead.load(std::memory_order_relaxed);
        // Full: this change waits for the next call, which tries again.
        if (head - RingTail.load(std::memory_order_acquire) >= RingSize) return;
        Ring[head & (RingSize - 1)] = moment << 1 | (on ? 1u : 0u);
        RingHead.store(head + 1, std::memory_order_release);
        GateOn = on;
    }
    Reached.store(moment, std::memory_order_release);
}

namespace host {

void Beep() {
    // A short 880 Hz blip through the sound device when one is open;
    // otherwise the terminal's bell, the one sound left.
    if (Device != 0 && DeviceRate > 0) {
        BeepLeft.store(static_cast<int>(DeviceRate * BeepSeconds), std::memory_order_relaxed);
        return;
    }
    std::fputs("\a", stderr);
    std::fflush(stderr);
}

SoundOpen OpenPlayback(int samplesPerSecond, uint32_t bytes) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SoundOpen::DeviceFailed;
    if (samplesPerSecond <= 0 || bytes == 0 || !OpenDevice(samplesPerSecond)) return SoundOpen::BufferFailed;
    DeviceLock lock;
    try {
        Buffer.assign(bytes, uint8_t{128});
    } catch (const std::bad_alloc&) {
        Buffer.clear();
        BufferOpen = false;
        return SoundOpen::BufferFailed;
    }
    BufferOpen = true;
    Playing = false;
    Position = 0;
    return SoundOpen::Ok;
}

bool PlaybackOpen() { return BufferOpen; }

uint8_t* PlaybackLock(uint32_t offset, uint32_t length) {
    if (!BufferOpen || static_cast<uint64_t>(offset) + length > Buffer.size()) return nullptr;
    if (Device) SDL_LockAudioDevice(Device);
    ++Locks;
    return Buffer.data() + offset;
}

void PlaybackUnlock(uint32_t, uint32_t) {
    if (Locks == 0) return;
    --Locks;
    if (Device) SDL_UnlockAudioDevice(Device);
}

void PlaybackPlay() {
    if (!BufferOpen) return;
    {
        DeviceLock lock;
        Playing = true;
    }
    SDL_PauseAudioDevice(Device, 0);
}

void PlaybackStop() {
    if (!BufferOpen) return;
    DeviceLock lock;
    Playing = false;
}

void PlaybackSetPosition(uint32_t offset) {
    if (!BufferOpen || Buffer.empty()) return;
    DeviceLock lock;
    Position = offset % static_cast<uint32_t>(Buffer.size());
    ForgetPlayerRead();
}

uint32_t PlaybackPosition() {
    if (!BufferOpen || Buffer.empty()) return 0;
    DeviceLock lock;
    if (!Playing || ReadLength == 0 || DeviceRate <= 0) return Position;
    const double hz = static_cast<double>(SDL_GetPerformanceFrequency());
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - ReadTime) / hz * DeviceRate;
    const auto played = static_cast<uint32_t>(std::clamp(since, 0.0, static_cast<double>(ReadLength)));
    return (ReadStart + played) % static_cast<uint32_t>(Buffer.size());
}

void ReleasePlayback() {
    // The buffer goes; the device stays for the speaker gate and the beep.
    DeviceLock lock;
    while (Locks > 0) {
        --Locks;
        if (Device) SDL_UnlockAudioDevice(Device);
    }
    Buffer.clear();
    Buffer.shrink_to_fit();
    BufferOpen = Playing = false;
    Position = 0;
}

}  // namespace host
}  // namespace tevra
