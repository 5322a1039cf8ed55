// The SDL host's looping playback buffer and speaker gate against SDL's
// disk audio driver, which writes every sample the device plays to a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "host/Sound.h"
#include "host/Speaker.h"
#include "host/Time.h"
#include "tests/support/TestFiles.h"

namespace tevra::host::sdl {
void CloseSound();
}

namespace tevra {
namespace {

namespace fs = std::filesystem;

// Waits until the device has written at least `bytes` bytes.
void WaitForOutput(const fs::path& file, size_t bytes) {
    for (int i = 0; i < 500; ++i) {
        std::error_code e;
        if (fs::exists(file, e) && fs::file_size(file, e) >= bytes) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Where `pattern` (a run of `length` bytes) first starts in the output.
size_t Find(const std::vector<uint8_t>& out, const std::vector<uint8_t>& pattern, size_t from = 0) {
    const auto it = std::search(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), pattern.begin(),
                                pattern.end());
    return it == out.end() ? std::string::npos : static_cast<size_t>(it - out.begin());
}

// Each sample is played once: behind the player the buffer holds silence,
// so a writer that stalls (writes nothing while the player goes round) is
// heard as silence, never as the sound of a lap before.
TEST(SdlPlayback, PlaysTheBufferOnceWrappingThenSilenceWhenNothingIsWritten) {
    const testsupport::TempFolder folder("tevra-disk-audio");
    const fs::path file = folder / "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);

    constexpr uint32_t Size = 10000;
    ASSERT_EQ(host::OpenPlayback(15909, Size), host::SoundOpen::Ok);
    ASSERT_TRUE(host::PlaybackOpen());
    // Samples 0-127 only: the device's own silence is 128.
    std::vector<uint8_t> expected(Size);
    for (uint32_t i = 0; i < Size; ++i) expected[i] = static_cast<uint8_t>((i * 7 + i / 127) % 127);
    auto writeAll = [&] {
        for (uint32_t offset = 0; offset < Size; offset += 1000) {
            uint8_t* region = host::PlaybackLock(offset, 1000);
            ASSERT_NE(region, nullptr);
            std::copy_n(expected.begin() + offset, 1000, region);
            host::PlaybackUnlock(offset, 1000);
        }
    };

    struct Round {
        uint32_t from;
    };
    for (const Round round : {Round{0}, Round{5000}}) {
        writeAll();
        // Stop leaves what has not been played.
        host::PlaybackStop();
        WaitForOutput(file, 1);
        const size_t before = testsupport::ReadFile(file).size();
        host::PlaybackSetPosition(round.from);
        host::PlaybackPlay();
        // Three laps of the buffer with no writer.
        WaitForOutput(file, before + 3 * Size + 20000);
        host::PlaybackStop();
        const size_t stoppedAt = testsupport::ReadFile(file).size();
        WaitForOutput(file, stoppedAt + 20000);

        // From where the first samples appear: the buffer once, from the
        // position on and wrapping at its end, then only silence.
        const std::vector<uint8_t> out = testsupport::ReadFile(file);
        const size_t start = Find(
            out, std::vector<uint8_t>(expected.begin() + round.from, expected.begin() + round.from + 64), before);
        ASSERT_NE(start, std::string::npos) << "from " << round.from;
        for (size_t k = before; k < start; ++k) ASSERT_EQ(out[k], 128) << "before Play, at " << k;
        for (size_t j = 0; j < Size; ++j)
            ASSERT_EQ(out[start + j], expected[(round.from + j) % Size]) << "from " << round.from << ", sample " << j;
        ASSERT_GT(out.size(), start + 3 * Size);
        for (size_t k = start + Size; k < out.size(); ++k)
            ASSERT_EQ(out[k], 128) << "from " << round.from << ": an old sample played again, " << k - start
                                   << " samples after the start";
    }

    host::ReleasePlayback();
    EXPECT_FALSE(host::PlaybackOpen());
    EXPECT_EQ(host::PlaybackLock(0, 1000), nullptr) << "nothing touches a released buffer";
}

// The play position is where the player reads: placed by SetPosition,
// moving while playing, and after Stop exactly as far on as the samples that
// reached the device.
TEST(SdlPlayback, PositionFollowsThePlayer) {
    const testsupport::TempFolder folder("tevra-disk-position");
    const fs::path file = folder / "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // About 100,000 samples a second, and a buffer of two seconds: the
    // player cannot go round while the test looks (played samples turn
    // into silence, so a second lap would not be counted).
    setenv("SDL_DISKAUDIODELAY", "5", 1);

    // A rate of its own, so that the device opens anew on this file.
    constexpr uint32_t Size = 200000;
    ASSERT_EQ(host::OpenPlayback(16000, Size), host::SoundOpen::Ok);
    uint8_t* region = host::PlaybackLock(0, Size);
    ASSERT_NE(region, nullptr);
    for (uint32_t i = 0; i < Size; ++i) region[i] = static_cast<uint8_t>(i % 100);  // never the silence, 128
    host::PlaybackUnlock(0, Size);

    host::PlaybackSetPosition(5000);
    EXPECT_EQ(host::PlaybackPosition(), 5000u) << "placed, not playing";
    WaitForOutput(file, 1);
    const size_t from = testsupport::ReadFile(file).size();
    host::PlaybackPlay();
    bool moved = false;
    for (int i = 0; i < 500 && !moved; ++i) {
        moved = host::PlaybackPosition() != 5000u;
        if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(moved) << "the position moves while playing";
    host::PlaybackStop();
    const uint32_t stopped = host::PlaybackPosition();
    WaitForOutput(file, testsupport::ReadFile(file).size() + 20000);  // the last buffer before Stop is out

    const std::vector<uint8_t> out = testsupport::ReadFile(file);
    size_t played = 0;
    for (size_t k = from; k < out.size(); ++k) played += out[k] != 128;
    EXPECT_GT(played, 0u);
    EXPECT_EQ(stopped, (5000 + played) % Size);

    host::ReleasePlayback();
    EXPECT_EQ(host::PlaybackPosition(), 0u) << "no buffer";
}

// The speaker gate plays its changes at their emulated moments, whatever the
// host's scheduling: here the emulation toggles the gate every 30 samples'
// worth of counter ticks, but delivers the changes in bursts of 40 ms run at
// once and then waits (as a throttle that sleeps does), stalls for 150 ms
// once and then catches up at full speed (as a starved process does). The
// device is paced as a sound card is.
TEST(SdlSpeaker, PlaysTheEmulatedTimingWhateverTheBursts) {
    host::sdl::CloseSound();
    const testsupport::TempFolder folder("tevra-disk-speaker");
    const fs::path file = folder / "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY");  // paced at the device's rate
    ASSERT_EQ(host::OpenPlayback(15909, 1000), host::SoundOpen::Ok);

    constexpr uint64_t Half = 30 * 75;  // ticks: 30 samples at 15,909 a second
    constexpr int Changes = 1100;       // a little over two seconds
    const uint64_t start = host::ReadCounter();
    const uint64_t burst = host::CounterFrequency / 25;  // 40 ms
    const uint64_t stall = host::CounterFrequency * 15 / 100;
    uint64_t moment = start;
    bool on = false, stalled = false;
    auto waitUntil = [](uint64_t due) {
        while (host::ReadCounter() < due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int k = 0; k < Changes; ++k) {
        moment += Half;
        // A burst is delivered when the counter reaches its first change.
        // Once, after 0.8 s, it comes 150 ms late; the bursts then due come
        // at once.
        if ((moment - start) % burst < Half) {
            if (!stalled && moment - start > host::CounterFrequency * 8 / 10) {
                stalled = true;
                waitUntil(moment + stall);
            }
            waitUntil(moment);
        }
        on = !on;
        SpeakerGate(on, moment);
    }
    SpeakerGate(false, moment + Half);

    // Every change is heard in the end: poll the output until all are there.
    auto edgesIn = [](const std::vector<uint8_t>& out) {
        std::vector<size_t> edges;
        for (size_t k = 1; k < out.size(); ++k)
            if (out[k] != out[k - 1]) edges.push_back(k);
        return edges;
    };
    for (int i = 0; i < 300 && edgesIn(testsupport::ReadFile(file)).size() < Changes; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    host::sdl::CloseSound();

    const std::vector<uint8_t> out = testsupport::ReadFile(file);
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_TRUE(out[k] == 128 || out[k] == 180) << "sample " << k << " is " << int(out[k]);
    const std::vector<size_t> edges = edgesIn(out);
    ASSERT_EQ(edges.size(), static_cast<size_t>(Changes)) << "every change is heard";
    size_t exact = 0, other = 0;
    for (size_t i = 1; i < edges.size(); ++i) {
        const size_t gap = edges[i] - edges[i - 1];
        (gap >= 29 && gap <= 31 ? exact : other)++;
    }
    // Only a hold breaks the wave (the stall's, and any the test's own
    // delays on a busy machine cause); the burst that makes up for a stall
    // is played in full, late.
    EXPECT_GE(exact, static_cast<size_t>(Changes - 11));
    EXPECT_LE(other, 10u) << exact << " gaps of 30 samples";
}

}  // namespace
}  // namespace tevra
