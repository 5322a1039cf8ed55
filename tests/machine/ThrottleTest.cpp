// The throttle that sleeps while the loop is ahead, frames shown on time,
// and the sound writer keeping its distance from a player whose clock runs
// fast or slow; all on the test host's virtual counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/Options.h"
#include "host/Time.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "tests/support/MachineSupport.h"

namespace tevra {
namespace {

using namespace testsupport;

constexpr uint64_t Lead = ThrottleLeadTicks;

// ---- one period ----

struct PeriodCase {
    const char* what;
    uint64_t ref, counter;  // before the call; the counter does not move by itself
    uint8_t maxSpeed;
    uint64_t wantRef, wantCounter, wantSleeps;
};

class ThrottlePeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(ThrottlePeriod, AdvancesByOnePeriodAndSleepsOnlyBeyondTheLead) {
    const PeriodCase& c = GetParam();
    PowerOn();
    testhost::CounterStep = 0;
    testhost::Counter = c.counter;
    RestartThrottle(c.ref);
    Options.maxSpeed = c.maxSpeed;
    Throttle();
    EXPECT_EQ(ThrottleRef(), c.wantRef) << c.what;
    EXPECT_EQ(testhost::Counter, c.wantCounter) << c.what;
    EXPECT_EQ(testhost::Sleeps, c.wantSleeps) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThrottlePeriod,
    ::testing::Values(
        // The period's end has come: the reference moves by exactly one period.
        PeriodCase{"on time", 100000, 100075, 0, 100075, 100075, 0},
        // Ten periods late: still one period, so the following ones catch up.
        PeriodCase{"behind", 100000, 100750, 0, 100075, 100750, 0},
        // Up to the lead ahead of the counter: runs on without waiting.
        PeriodCase{"ahead within the lead", 100000 + Lead - 75, 100000, 0, 100000 + Lead, 100000, 0},
        // Beyond the lead: sleeps until the counter reaches the reference.
        PeriodCase{"ahead beyond the lead", 100000 + Lead, 100000, 0, 100075 + Lead, 100075 + Lead, 1},
        // Further ahead than the loop ever runs: starts afresh from now.
        PeriodCase{"reference from the future", 100000 + 2 * Lead, 100000, 0, 100000, 100000, 0},
        // Maximum speed: nothing at all.
        PeriodCase{"maximum speed", 100000 + Lead, 100000, 1, 100000 + Lead, 100000, 0}));

// ---- the running loop on a fast machine ----

// The virtual counter moves one tick per read, so the emulation runs about
// 75 times faster than real time and must sleep the rest.
class ThrottledLoop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        PowerOn();
        Options.highVideoSync = GetParam();
        testhost::CounterStep = 1;
    }
    // Counter ticks of one frame at 100 % speed: 312 lines of 75, or
    // 69,887 / 225 sound periods of 75.
    double FrameTicks() const { return GetParam() ? 312.0 * 75 : 69887.0 / 225 * 75; }
};

TEST_P(ThrottledLoop, KeepsThePaceSleepingAboutOncePerFrameAndShowsFramesEvenly) {
    constexpr int Frames = 300;
    const uint64_t start = testhost::Counter;
    RunFor(Frames);

    // Real time kept: the counter moved by the frames' time.
    const double elapsed = static_cast<double>(testhost::Counter - start);
    EXPECT_NEAR(elapsed, Frames * FrameTicks(), FrameTicks());
    // Asleep, not polling: one counter read per period and one or two
    // sleeps per frame.
    EXPECT_LE(testhost::CounterReads, static_cast<uint64_t>(Frames * FrameTicks() / 75) + 2);
    EXPECT_GE(testhost::Sleeps, static_cast<uint64_t>(Frames - 2));
    EXPECT_LE(testhost::Sleeps, static_cast<uint64_t>(2 * Frames));
    EXPECT_GT(testhost::SleptTicks, static_cast<uint64_t>(elapsed * 0.9));

    // Every frame is shown when its time has come, not early in a burst.
    const std::vector<uint64_t>& times = testhost::PresentTimes;
    ASSERT_GE(times.size(), static_cast<size_t>(Frames - 2));
    std::vector<double> intervals;
    for (size_t k = 1; k + 1 < times.size(); ++k) intervals.push_back(static_cast<double>(times[k] - times[k - 1]));
    for (double interval : intervals) ASSERT_NEAR(interval, FrameTicks(), 76);
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    const double medianMs = intervals[intervals.size() / 2] * 1000 / host::CounterFrequency;
    EXPECT_NEAR(medianMs, 19.6, 0.2);
}

INSTANTIATE_TEST_SUITE_P(TimingModes, ThrottledLoop, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "LineTimed" : "FrameTimed"; });

// ---- the sound writer and a drifting player ----

// One hour of play at virtual time with the playback clock off by the
// parameter, in parts per million. At every chunk written, the distance from
// the play position to the slot being written must stay near its one-chunk
// head start (63 ms), which also means that the player never reaches a slot
// before it is written and the writer never overwrites one not yet played.
class PlayerDistanceOverAnHour : public ::testing::TestWithParam<double> {};

TEST_P(PlayerDistanceOverAnHour, StaysNearOneChunk) {
    PowerOn();
    testhost::CounterStep = 1;
    testhost::PlaybackClockPpm = GetParam();
    Options.refreshRate = 5;  // the picture is not what is measured here
    const uint64_t hour = 3600 * host::CounterFrequency;
    RunFrames([&](int) { return testhost::Counter < hour; });
    ASSERT_GE(testhost::Counter, hour);

    const auto& events = testhost::PlaybackEvents;
    const auto play = std::find_if(events.begin(), events.end(),
                                   [](const auto& e) { return e.kind == testhost::PlaybackEvent::Play; });
    ASSERT_NE(play, events.end());
    std::vector<int64_t> distances;
    uint32_t expected = SoundChunkBytes;
    for (auto e = play; e != events.end(); ++e) {
        if (e->kind != testhost::PlaybackEvent::Lock) continue;
        ASSERT_EQ(e->offset, expected) << "chunk " << distances.size();
        expected = (expected + SoundChunkBytes) % SoundBufferBytes;
        int64_t d = (static_cast<int64_t>(e->offset) - e->player) % SoundBufferBytes;
        if (d < 0) d += SoundBufferBytes;
        distances.push_back(d);
    }
    // An hour of chunks, all handed over while playing.
    EXPECT_NEAR(static_cast<double>(distances.size()), 3600.0 * SoundSamplesPerSecond / SoundChunkBytes, 100);

    const auto [low, high] = std::minmax_element(distances.begin(), distances.end());
    const auto ms = [](int64_t samples) { return samples * 1000.0 / SoundSamplesPerSecond; };
    EXPECT_GE(ms(*low), 63.0 - 20) << "lowest distance, at chunk " << low - distances.begin();
    EXPECT_LE(ms(*high), 63.0 + 20) << "highest distance, at chunk " << high - distances.begin();

    // Settled near one chunk at the end of the hour, not merely in range.
    double lastMinute = 0;
    const size_t n = 1000;
    for (size_t k = distances.size() - n; k < distances.size(); ++k) lastMinute += static_cast<double>(distances[k]);
    EXPECT_NEAR(lastMinute / n, SoundChunkBytes, 50);
    std::printf("playback clock %+.0f ppm: distance %.1f to %.1f ms, last minute's mean %.1f ms\n", GetParam(),
                ms(*low), ms(*high), ms(static_cast<int64_t>(lastMinute / n)));
}

INSTANTIATE_TEST_SUITE_P(PlaybackClocks, PlayerDistanceOverAnHour, ::testing::Values(100.0, -100.0),
                         [](const auto& info) { return info.param > 0 ? "Fast100ppm" : "Slow100ppm"; });

}  // namespace
}  // namespace tevra
