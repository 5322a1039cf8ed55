// Waiting for a counter time, and the optional log of presented frames.
//
// The emulation runs ahead of real time in short bursts and waits for the
// rest. A sleep alone oversleeps by about a tenth of a millisecond and now
// and then by much more, so the thread sleeps until shortly before the time
// and polls the counter for the last part only.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/Time.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace {
constexpr uint64_t PollTicks = CounterFrequency / 20000;  // the last 50 µs is polled
}  // namespace

void SleepUntil(uint64_t counter) {
    for (;;) {
        const uint64_t now = ReadCounter();
        if (now >= counter) return;
        const uint64_t left = counter - now;
        if (left > PollTicks)
            std::this_thread::sleep_for(std::chrono::microseconds((left - PollTicks) * 1000000 / CounterFrequency));
    }
}

namespace sdl {

void NoteFramePresented(bool drawn) {
    // TEVRA_FRAME_LOG names a file that receives one line per shown frame:
    // the counter time in microseconds, then "drawn", or "same" for a frame
    // the window showed already. For measuring how evenly frames are shown;
    // unset, this costs one test per frame.
    static FILE* log = [] {
        const char* path = std::getenv("TEVRA_FRAME_LOG");
        return path && *path ? std::fopen(path, "w") : nullptr;
    }();
    if (!log) return;
    const uint64_t c = SDL_GetPerformanceCounter(), hz = SDL_GetPerformanceFrequency();
    std::fprintf(log, "%llu %s\n", static_cast<unsigned long long>(c / hz * 1000000 + c % hz * 1000000 / hz),
                 drawn ? "drawn" : "same");
    std::fflush(log);
}

}  // namespace sdl
}  // namespace tevra::host
