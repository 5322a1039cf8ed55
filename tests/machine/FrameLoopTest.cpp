// The frame loop's accounting, keys and exits, on programs placed in RAM
// (memory of zeros runs as NOPs) and the scriptable host.
#include <gtest/gtest.h>

#include <vector>

#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/MemorySnapshot.h"
#include "files/PendingPoke.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "machine/Keyboard.h"
#include "machine/Renderer.h"
#include "tests/support/MachineSupport.h"
#include "machine/WindowTitle.h"

namespace tevra {
namespace {

using namespace testsupport;

void Place(uint16_t address, std::vector<uint8_t> bytes) {
    for (uint8_t b : bytes) Memory[address++] = b;
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { PowerOn(); }
};

// ---- timing ----

TEST_F(FrameLoopTest, LineTimedFrameIs312LinesAnd69888TStates) {
    Options.highVideoSync = 1;  // memory of NOPs, interrupts off
    Options.lowRamContention = 0;  // the NOPs also run through 0x4000-0x7FFF
    std::vector<uint64_t> reads;
    std::vector<uint32_t> clocks;
    RunFrames([&](int frame) {
        reads.push_back(testhost::CounterReads);
        clocks.push_back(FrameClock);
        return frame < 5;
    });
    for (size_t k = 1; k < reads.size(); ++k) {
        EXPECT_EQ(reads[k] - reads[k - 1], static_cast<uint64_t>(LinesPerFrame)) << "one throttle per line step, frame " << k;
        EXPECT_EQ(clocks[k] - clocks[k - 1], 69888u) << "frame " << k;
    }
}

TEST_F(FrameLoopTest, LineTimedFrameTakesOneInterruptPerFrame) {
    // IM 2 with I = 80h: the vector at 80FFh leads to a handler at 9000h
    // that counts interrupts at A000h and returns with interrupts on.
    Options.highVideoSync = 1;
    Place(0x8000, {0xED, 0x5E, 0x3E, 0x80, 0xED, 0x47, 0xFB, 0x18, 0xFE});  // IM 2; LD A,80h; LD I,A; EI; JR $
    Place(0x80FF, {0x00, 0x90});
    Place(0x9000, {0x21, 0x00, 0xA0, 0x34, 0xFB, 0xED, 0x4D});  // LD HL,A000h; INC (HL); EI; RETI
    Cpu.PC = 0x8000;
    Cpu.SP = 0xF000;
    RunFor(10);
    // Frames 0-8 end with an interrupt; frame 9 pauses before its own.
    EXPECT_EQ(Memory[0xA000], 9);
}

TEST_F(FrameLoopTest, ContendedCodeRunsFewerTStatesPerLineTimedFrame) {
    Options.highVideoSync = 1;
    Place(0x6000, {0x18, 0xFE});  // JR $ in contended RAM: 12 T, 15 on lines 48-238
    Cpu.PC = 0x6000;
    std::vector<uint32_t> clocks;
    RunFrames([&](int frame) {
        clocks.push_back(FrameClock);
        return frame < 4;
    });
    // 191 lines at 12/15 of their T-states, 121 lines in full.
    const double expected = 191 * 224 * 12.0 / 15 + 121 * 224;
    for (size_t k = 1; k < clocks.size(); ++k) {
        EXPECT_NEAR(clocks[k] - clocks[k - 1], expected, 24);
    }

    PowerOn();
    Options.highVideoSync = 1;
    Options.lowRamContention = 0;
    Place(0x6000, {0x18, 0xFE});
    Cpu.PC = 0x6000;
    clocks.clear();
    RunFrames([&](int frame) {
        clocks.push_back(FrameClock);
        return frame < 4;
    });
    for (size_t k = 1; k < clocks.size(); ++k) {
        EXPECT_NEAR(clocks[k] - clocks[k - 1], 69888, 12);
    }
}

TEST_F(FrameLoopTest, FrameTimedBoundaryCarriesTheExcess) {
    // PUSH BC (11 T) at 69,880 ends the frame at 69,891; 4 T carry over, so
    // the next frame ends after 17,471 NOPs at 69,888.
    Options.highVideoSync = 0;
    Place(0x8000, {0xC5});
    Cpu.PC = 0x8000;
    Cpu.SP = 0xF000;
    FrameClock = 69880;
    std::vector<uint32_t> clocks;
    std::vector<uint8_t> r;
    RunFrames([&](int frame) {
        clocks.push_back(FrameClock);
        r.push_back(Cpu.RCounter);
        return frame < 1;
    });
    ASSERT_EQ(clocks.size(), 2u);
    EXPECT_EQ(clocks[0], 69891u);
    EXPECT_EQ(clocks[1], 69888u);
    EXPECT_EQ(static_cast<uint8_t>(r[1] - r[0]), 17471 % 256);
}

TEST_F(FrameLoopTest, EntryReducesTheFrameClockBelowAFrame) {
    // Switching to frame-timed mode sets FrameClock to a whole frame; the
    // next entry makes it 0, so the first frame is a whole one.
    Options.highVideoSync = 0;
    FrameClock = FRAME_TSTATES;
    std::vector<uint32_t> clocks;
    RunFrames([&](int frame) {
        clocks.push_back(FrameClock);
        return frame < 0;
    });
    EXPECT_EQ(clocks[0], 69888u);  // 17,472 NOPs from 0
}

TEST_F(FrameLoopTest, InterruptLostWhileDisabledIsNotDeliveredLater) {
    // DI, then EI only after the frame end: no interrupt until the next one.
    Options.highVideoSync = 1;
    Place(0x8000, {0xF3, 0x18, 0xFE});  // DI; JR $
    Place(0x0038, {0x3E, 0x01, 0x32, 0x00, 0xA0, 0xC9});  // LD A,1; LD (A000h),A; RET
    Cpu.PC = 0x8000;
    Cpu.SP = 0xF000;
    Cpu.IM = 1;
    RunFrames([&](int frame) {
        if (frame == 1) {
            EXPECT_EQ(Memory[0xA000], 0);
            Place(0x8000, {0xFB, 0x18, 0xFE});  // the loop now runs EI
            Cpu.PC = 0x8000;
        }
        if (frame == 2) {
            EXPECT_EQ(Memory[0xA000], 0) << "frame 1's end found IFF clear";
        }
        return frame < 3;
    });
    EXPECT_EQ(Memory[0xA000], 1);
}

// ---- drawing ----

TEST_F(FrameLoopTest, RefreshRateThreeDrawsEveryThirdFrame) {
    Options.highVideoSync = 1;
    Options.refreshRate = 3;
    std::vector<uint64_t> presented;
    RunFrames([&](int frame) {
        presented.push_back(testhost::Presentations);
        return frame < 9;
    });
    // Frames 0, 3, 6, 9 are drawn and presented at their own frame end.
    const std::vector<uint64_t> expected = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4};
    EXPECT_EQ(presented, expected);
}

TEST_F(FrameLoopTest, FlashTogglesEveryFifteenFrames) {
    Options.highVideoSync = 1;
    std::vector<int> phases;
    RunFrames([&](int frame) {
        phases.push_back(FlashPhase);  // before this frame's own flash step
        return frame < 31;
    });
    for (int frame = 0; frame <= 31; ++frame) {
        EXPECT_EQ(phases[frame], (frame / 15) % 2) << "frame " << frame;
    }
}

TEST_F(FrameLoopTest, WindowPresentationFollowsTheOutput) {
    struct Case {
        int highVideoSync, width, height;
        host::Rect target;
    };
    for (const Case c : {Case{1, 320, 240, {0, 0, 320, 240}}, Case{1, 640, 480, {0, 0, 640, 480}},
                         Case{0, 640, 480, {0, 0, 640, 480}}, Case{0, 320, 240, {0, 0, 320, 240}}}) {
        PowerOn();
        Options.highVideoSync = c.highVideoSync;
        Options.windowWidth = static_cast<uint16_t>(c.width);
        Options.windowHeight = static_cast<uint16_t>(c.height);
        RunFor(2);
        EXPECT_EQ(testhost::ClientWidth, c.width);
        EXPECT_EQ(testhost::LastPresentation.target.width, c.target.width);
        EXPECT_EQ(testhost::LastPresentation.target.height, c.target.height);
        EXPECT_EQ(testhost::LastPresentation.source.height, 240);
    }
}

TEST_F(FrameLoopTest, PauseShowsTheWholeFrameWithPausa) {
    Options.highVideoSync = 1;
    BorderColour = 3;
    Place(0x8000, {0x3E, 0x03, 0xD3, 0xFE, 0x18, 0xFE});  // border 3 (magenta)
    Cpu.PC = 0x8000;
    RunFor(2);
    ASSERT_FALSE(testhost::Texts.empty());
    const auto& text = testhost::Texts.back();
    EXPECT_EQ(text.text, "PAUSA");
    EXPECT_EQ(text.x, 276);
    EXPECT_EQ(text.y, 223);
    EXPECT_EQ(text.colour.red, 230) << "the loop's own pause writes light text up to magenta";
    EXPECT_EQ(testhost::LastPresentation.pixels[0], 3);
    EXPECT_FALSE(testhost::PlaybackPlaying);
}

// Full screen hides the pointer while the loop runs; a pause or a command
// (whose dialogs need it) finds it shown again.
bool PointerHiddenInCommand = true;

TEST_F(FrameLoopTest, FullScreenShowsThePointerWhenTheLoopStops) {
    struct Case {
        const char* name;
        int highVideoSync;
        bool byCommand;
    };
    for (const Case c : {Case{"paused, line-timed", 1, false}, Case{"paused, frame-timed", 0, false},
                         Case{"F2 command, line-timed", 1, true}, Case{"F2 command, frame-timed", 0, true}}) {
        PowerOn();
        Options.highVideoSync = c.highVideoSync;
        Options.fullScreen = 1;
        FunctionKeyCommands.saveSnapshot = [] { PointerHiddenInCommand = testhost::CursorHidden; };
        PointerHiddenInCommand = true;
        bool hiddenWhileRunning = true;
        RunFrames([&](int frame) {
            hiddenWhileRunning = hiddenWhileRunning && testhost::CursorHidden;
            if (c.byCommand && frame == 2) testhost::PressKey(host::vk::F2);
            return c.byCommand || frame < 2;
        });
        testhost::ReleaseKey(host::vk::F2);
        FunctionKeyCommands.saveSnapshot = nullptr;
        EXPECT_TRUE(hiddenWhileRunning) << c.name;
        EXPECT_FALSE(testhost::CursorHidden) << c.name << ": shown after the loop";
        if (c.byCommand) {
            EXPECT_FALSE(PointerHiddenInCommand) << c.name << ": shown for the command";
        }
    }
}

// ---- keys ----

TEST_F(FrameLoopTest, AClickThatStartsTheLoopDoesNotPauseIt) {
    testhost::PressMouse(host::MouseButton::Left);  // the click that resumes
    const int frames = RunFrames([](int frame) { return frame < 5; });
    EXPECT_EQ(frames, 6);
}

TEST_F(FrameLoopTest, AltOrRightButtonPause) {
    struct Case {
        int highVideoSync;
        bool alt, right;
        int frames;
    };
    for (const Case c : {Case{1, true, false, 3}, Case{0, true, false, 3}, Case{0, false, true, 3},
                         Case{1, false, true, 8}}) {
        PowerOn();
        Options.highVideoSync = c.highVideoSync;
        const int frames = RunFrames([&](int frame) {
            if (frame == 2 && c.alt) testhost::PressKey(host::vk::Menu);
            if (frame == 2 && c.right) testhost::PressMouse(host::MouseButton::Right);
            return frame < 7;
        });
        EXPECT_EQ(frames, c.frames) << "highVideoSync " << c.highVideoSync << " alt " << c.alt;
        testhost::ReleaseKey(host::vk::Menu);
        testhost::ReleaseMouse(host::MouseButton::Right);
    }
}

TEST_F(FrameLoopTest, F6HeldResetsEveryFrameUntilReleased) {
    Options.highVideoSync = 1;
    Place(0x8000, {0x3E, 0x02, 0xD3, 0xFE, 0xFB, 0x18, 0xFE});  // border 2; EI; JR $
    Cpu.PC = 0x8000;
    Cpu.IM = 1;
    PendingPoke = {0x9000, 0x55};
    testhost::Title = "Tevra - [game.sna]";
    std::vector<uint16_t> pcs;
    RunFrames([&](int frame) {
        if (frame >= 2 && frame <= 4) {
            pcs.push_back(Cpu.PC);
            EXPECT_EQ(BorderColour, 7);
            EXPECT_EQ(Cpu.IFF, 0);
            Cpu.PC = 0x8000;  // let the program run again until the next scan
        }
        if (frame == 1) testhost::PressKey(host::vk::F6);
        if (frame == 4) testhost::ReleaseKey(host::vk::F6);
        return frame < 6;
    });
    EXPECT_EQ(pcs, (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_EQ(testhost::Title, DefaultTitle);
    EXPECT_EQ(PendingPoke.address, 0);
    EXPECT_EQ(PendingPoke.value, 0xF3);
    EXPECT_EQ(BorderColour, 2) << "after release the program ran on";
}

TEST_F(FrameLoopTest, F9TogglesMaximumSpeedAndRestoresTheSavedSettings) {
    Options.highVideoSync = 0;
    Options.refreshRate = 2;
    static std::vector<OptionGroup> reports;
    reports.clear();
    OptionsChangedListener = [](OptionGroup group) { reports.push_back(group); };
    std::vector<int> refresh, audio, maxSpeed;
    RunFrames([&](int frame) {
        if (frame == 1 || frame == 3) testhost::PressKey(host::vk::F9);
        refresh.push_back(Options.refreshRate);
        audio.push_back(Options.audioMode);
        maxSpeed.push_back(Options.maxSpeed);
        return frame < 4;
    });
    EXPECT_EQ(maxSpeed, (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(refresh, (std::vector<int>{2, 2, 100, 100, 2}));
    EXPECT_EQ(audio, (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(Options.savedRefreshRate, 2);
    EXPECT_EQ(testhost::Beeps, 2) << "F9 beeps outside the line-timed 1:1 window";
    EXPECT_EQ(reports, (std::vector<OptionGroup>{OptionGroup::SoundOutput, OptionGroup::SoundOutput}))
        << "each change of the audio mode is reported for the menu";
    OptionsChangedListener = nullptr;
}

TEST_F(FrameLoopTest, F9IsSilentInTheLineTimedOneToOneWindow) {
    Options.highVideoSync = 1;
    RunFrames([&](int frame) {
        if (frame == 1) testhost::PressKey(host::vk::F9);
        return frame < 3;
    });
    EXPECT_EQ(Options.maxSpeed, 1);
    EXPECT_EQ(testhost::Beeps, 0);
}

TEST_F(FrameLoopTest, F4HeldKeepsOneSnapshotAfterRelease) {
    Options.highVideoSync = 1;
    Place(0x8000, {0x21, 0x00, 0xA0, 0x34, 0x18, 0xFD});  // LD HL,A000h; INC (HL); JR back
    Cpu.PC = 0x8000;
    int polls = 0;
    uint8_t counterAtRelease = 0;
    testhost::OnWaitKeyUp = [&](int key) {
        ASSERT_EQ(key, host::vk::F4);
        if (++polls == 5) {
            counterAtRelease = Memory[0xA000];
            testhost::ReleaseKey(host::vk::F4);
        }
    };
    RunFrames([&](int frame) {
        if (frame == 2) testhost::PressKey(host::vk::F4);
        return frame < 6;
    });
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(testhost::Beeps, 1);
    EXPECT_EQ(MemorySnapshot.Ram[0xA000 - 0x4000], counterAtRelease);
    EXPECT_NE(Memory[0xA000], counterAtRelease) << "the program went on after the keep";
}

TEST_F(FrameLoopTest, F5RestoresTheSnapshotAndResumes) {
    Options.highVideoSync = 1;
    Place(0x8000, {0x21, 0x00, 0xA0, 0x34, 0x18, 0xFD});
    Cpu.PC = 0x8000;
    std::vector<uint8_t> marker;
    const int frames = RunFrames([&](int frame) {
        if (frame == 2) testhost::PressKey(host::vk::F4);
        if (frame == 4) Memory[0xB000] = 0x77;  // after the keep
        if (frame == 5) testhost::PressKey(host::vk::F5);
        marker.push_back(Memory[0xB000]);
        return frame < 7;
    });
    EXPECT_EQ(frames, 8) << "the emulation resumed after the restore";
    EXPECT_EQ(marker[5], 0x77);
    EXPECT_EQ(marker[6], 0x00) << "RAM came back from the snapshot";
}

TEST_F(FrameLoopTest, PendingPokeIsWrittenAtEveryFrameEnd) {
    Options.highVideoSync = 0;
    Place(0x8000, {0x3E, 0x11, 0x32, 0x00, 0x40, 0x18, 0xF9});  // LD A,11h; LD (4000h),A; JR back
    Cpu.PC = 0x8000;
    PendingPoke = {0x4000, 0x00};
    RunFrames([&](int) {
        EXPECT_EQ(Memory[0x4000], 0x00) << "frame end wrote the poke over the program's byte";
        return false;
    });
}

TEST_F(FrameLoopTest, LineTimedSoundStartsAfterAThousandLines) {
    Options.highVideoSync = 1;  // never writes port 0xFE: samples are 0
    RunFor(4);  // 1248 line steps
    EXPECT_EQ(testhost::PlaybackBuffer[0], 128);
    EXPECT_EQ(testhost::PlaybackBuffer[999], 128);
    for (int k = 1000; k < 2000; ++k) {
        ASSERT_EQ(testhost::PlaybackBuffer[k], 0) << k;
    }
    EXPECT_EQ(ChunkFill, 248u);
}


// In "Speaker" mode the gate changes carry the emulated moment: a program
// that toggles the beeper every 30 T-states gives changes exactly
// 30 T-states of throttle time apart (lineTicks per line or sound period),
// however irregularly the host's counter runs: here it stalls, races and
// crawls by turns, as a loaded machine does.
struct SpeakerTiming {
    const char* name;
    int highVideoSync;
    double period;  // T-states per throttle period
};

void PrintTo(const SpeakerTiming& t, std::ostream* os) { *os << t.name; }

class SpeakerMoments : public FrameLoopTest, public ::testing::WithParamInterface<SpeakerTiming> {};

TEST_P(SpeakerMoments, FollowTheEmulatedClockNotTheHostCounter) {
    const SpeakerTiming t = GetParam();
    Options.highVideoSync = t.highVideoSync;
    Options.audioMode = 1;  // "Speaker"
    Options.beeperEnabled = 1;
    // DI; LD A,10h; loop: OUT (FEh),A; XOR 10h; JR loop (30 T-states a turn)
    Place(0x8000, {0xF3, 0x3E, 0x10, 0xD3, 0xFE, 0xEE, 0x10, 0x18, 0xFA});
    Cpu.PC = 0x8000;
    const uint64_t steps[] = {1, 400, 7, 75, 3000, 20};
    RunFrames([&](int frame) {
        testhost::CounterStep = steps[frame % 6];
        if (frame % 4 == 3) testhost::Counter += 60000;  // a stall of 50 ms
        return frame < 12;
    });

    // "On" comes only from the program's writes, two turns (60 T-states)
    // apart; the frame end may switch the gate off between them.
    std::vector<uint64_t> on;
    for (const auto& change : testhost::Speaker.history)
        if (change.on) on.push_back(change.moment);
    ASSERT_GT(on.size(), 10000u);
    const double ticks = 60 * Options.lineTicks / t.period;
    for (size_t k = 1; k < on.size(); ++k) {
        ASSERT_NEAR(static_cast<double>(on[k] - on[k - 1]), ticks, 1.0) << "change " << k;
    }
    EXPECT_NEAR(static_cast<double>(on.back() - on.front()), ticks * static_cast<double>(on.size() - 1), 2.0);
}

INSTANTIATE_TEST_SUITE_P(TimingModes, SpeakerMoments,
                         ::testing::Values(SpeakerTiming{"FrameTimed", 0, 225}, SpeakerTiming{"LineTimed", 1, 224}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tevra
