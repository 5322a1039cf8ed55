#include "audio/PlayerDistance.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/Options.h"
#include "host/Sound.h"

namespace tevra {

namespace {

// The play position moves in steps of the device's buffer, and the writer
// runs up to a frame ahead of the counter: single measurements scatter by a
// few hundred samples. They are averaged over about 16 chunks (one second).
constexpr double Smoothing = 1.0 / 16;
// Ticks of nudge per chunk for each sample of averaged error. At 0.5 an
// error shrinks by 0.7 % per chunk, a time constant of about ten seconds,
// slow against the averaging so that the steering does not swing; a clock
// 100 ppm off is then followed with an error of 15 samples (1 ms).
constexpr double Gain = 0.5;
// A single measurement counts for at most a chunk either way, so that one
// far off (a stall, a device that restarted) cannot throw the average.
constexpr double MaxError = SoundChunkBytes;

double AveragedError = 0;  // samples
double Unapplied = 0;      // ticks of nudge below one tick, carried over

}  // namespace

void ResetPlayerDistance() {
    AveragedError = 0;
    Unapplied = 0;
}

void KeepPlayerDistance(uint32_t offset) {
    const auto size = static_cast<int64_t>(SoundBufferBytes);
    int64_t distance = (static_cast<int64_t>(offset) - host::PlaybackPosition()) % size;
    if (distance < 0) distance += size;
    if (distance > size / 2) distance -= size;  // the player is past the writer
    const double error =
        std::clamp(static_cast<double>(distance) - static_cast<double>(SoundChunkBytes), -MaxError, MaxError);
    AveragedError += (error - AveragedError) * Smoothing;

    // A writer too far ahead means a player slower than the counter: the
    // reference moves later and the loop waits a little longer.
    const double periods = SoundChunkBytes * static_cast<double>(Options.lineTicks);
    const double limit = PlayerDistanceMaxPpm * 1e-6 * periods;
    Unapplied += std::clamp(AveragedError * Gain, -limit, limit);
    const double whole = std::trunc(Unapplied);
    Unapplied -= whole;
    NudgeThrottle(static_cast<int64_t>(whole));
}

}  // namespace tevra
