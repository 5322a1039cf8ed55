// The menu marks written by MenuMarks.h: every group from the option file,
// the "Uscita audio" choices and their marks, the changes the machine's
// layer reports while it runs, and the one machine reset that F6 and
// "Reset" share.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "tests/ui/UiSupport.h"

namespace tevra {
namespace {

using namespace uitest;

// Adds nothing to UiTest, so each test here starts from the state UiTest's setup leaves and
// changes only what it sets itself.
class MenuMarksTest : public UiTest {};

// Each case writes TEVRA.CFG, reads it back and rebuilds every mark from the options it produced,
// so a group that ignores its byte or reads the wrong one shows up as a wrong mark.
TEST_F(MenuMarksTest, EveryGroupFollowsTheOptionFile) {
    // The 23 items whose marks come from the options: each group of the option file, plus the
    // recorder's Play and Stop.
    const std::vector<int> allItems{
        menu::HighVideoSync, menu::TapeSound,        menu::LowRamContention, menu::Ldir,
        menu::Issue2,        menu::Size1x1,          menu::Size2x1,          menu::FullScreen,
        menu::Refresh50,     menu::Refresh25,        menu::Refresh16,        menu::Refresh12,
        menu::Refresh10,     menu::JoystickKempston, menu::JoystickCursor,   menu::JoystickSinclair,
        menu::JoystickNone,  menu::SoundStandard,    menu::SoundSpeaker,     menu::SoundNone,
        menu::TvEmulation,   menu::RecorderPlay,     menu::RecorderStop};
    struct Case {
        const char* name;
        Bytes file;
        std::set<int> on;  // every other item of allItems is off; the recorder is stopped
    };
    // The last two cases both expect the same marks: a file of zeros and a file of 9s, where only
    // the bytes the case name calls the size are kept.
    const std::vector<Case> cases{
        {"all off, 1:1, 50 Hz, no joystick",
         {0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00, 0, 0, 0, 1, 0, 75, 0, 0, 1, 0, 0, 0, 0, 0},
         {menu::Size1x1, menu::Refresh50, menu::JoystickNone, menu::SoundStandard}},
        {"all on, full screen, 25 Hz, Kempston, speaker",
         {1, 1, 1, 1, 0x80, 0x02, 0xE0, 0x01, 1, 1, 1, 2, 1, 75, 0, 0, 2, 1, 1, 1, 1, 1},
         {menu::HighVideoSync, menu::TapeSound, menu::LowRamContention, menu::Ldir, menu::Issue2,
          menu::FullScreen, menu::Refresh25, menu::JoystickKempston, menu::SoundSpeaker, menu::TvEmulation}},
        {"2:1 at 640x240, 16.6 Hz, Cursor, silent",
         {0, 0, 0, 0, 0x80, 0x02, 0xF0, 0x00, 2, 0, 1, 3, 0, 75, 0, 0, 3, 1, 1, 0, 0, 0},
         {menu::Size2x1, menu::Refresh16, menu::JoystickCursor, menu::SoundNone}},
        {"12.5 Hz, Sinclair, beeper on with the sound card",
         {0, 0, 0, 0, 0x40, 0x01, 0xE0, 0x01, 3, 1, 0, 4, 0, 75, 0, 0, 4, 0, 0, 0, 0, 0},
         {menu::Size1x1, menu::Refresh12, menu::JoystickSinclair, menu::SoundStandard}},
        {"10 Hz, full screen at 320x240",
         {0, 0, 0, 1, 0x40, 0x01, 0xF0, 0x00, 1, 0, 0, 5, 0, 75, 0, 0, 5, 0, 0, 0, 0, 0},
         {menu::FullScreen, menu::Refresh10, menu::JoystickKempston, menu::SoundStandard}},
        {"rejected file", Bytes(22, 0),
         {menu::LowRamContention, menu::Ldir, menu::Issue2, menu::Size1x1, menu::Refresh25,
          menu::JoystickKempston, menu::SoundStandard, menu::TvEmulation}},
        {"invalid bytes everywhere but the size",
         {9, 9, 9, 9, 0x40, 0x01, 0xF0, 0x00, 9, 9, 9, 9, 9, 75, 0, 9, 9, 9, 9, 9, 9, 9},
         {menu::LowRamContention, menu::Ldir, menu::Issue2, menu::Size1x1, menu::Refresh25,
          menu::JoystickKempston, menu::SoundStandard, menu::TvEmulation}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("TEVRA.CFG", c.file);
        // ReadOptions must report success even for the refused files, which then give the marks
        // listed in their rows.
        ASSERT_TRUE(ReadOptions());
        // Cleared first, so the map then holds only what MarkAllFromOptions writes.
        testhost::MenuChecks.clear();
        MarkAllFromOptions();
        std::map<int, bool> expected;
        // Stop is expected on and Play off in every case, whatever the file holds.
        for (const int id : allItems) expected[id] = c.on.count(id) != 0 || id == menu::RecorderStop;
        // The whole map is compared, so a missing id fails, and so does an extra id that
        // MarkAllFromOptions should not have touched.
        EXPECT_EQ(testhost::MenuChecks, expected);
    }
}

// ---- "Uscita audio" ----

struct Choice {
    const char* name;
    void (*select)();
    int audioMode, beeperEnabled;
    int markedId;
};

// Standard sets mode 0 with the beeper on, Speaker sets mode 1 with the beeper on, and Niente sets
// mode 1 with the beeper off. No two choices share both fields.
const Choice Choices[] = {
    {"Standard", SelectStandard, 0, 1, menu::SoundStandard},
    {"Speaker", SelectSpeaker, 1, 1, menu::SoundSpeaker},
    {"Niente", SelectNiente, 1, 0, menu::SoundNone},
};

// Checks the three sound marks. Each must have an entry, written either by the code or by the
// caller's preset; only id may be on.
void ExpectOnlyMarked(int id) {
    for (const int other : {menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}) {
        // The count check comes before operator[], which would otherwise insert a missing id as
        // false and let a mark that was never written pass.
        ASSERT_TRUE(testhost::MenuChecks.count(other)) << "mark " << other << " was not set";
        EXPECT_EQ(testhost::MenuChecks[other], other == id) << "mark " << other;
    }
}

// Tries every ordered pair of distinct choices, 3 × 2 = 6 moves, each starting from the other
// choice's fields.
TEST_F(MenuMarksTest, EachChoiceSetsTheModeAndMovesTheMark) {
    for (const Choice& c : Choices) {
        // Start from every other choice, all marks on, so that a field or
        // mark left alone shows.
        for (const Choice& from : Choices) {
            if (&from == &c) continue;
            SCOPED_TRACE(std::string(from.name) + " -> " + c.name);
            Options.audioMode = from.audioMode;
            Options.beeperEnabled = from.beeperEnabled;
            // All three marks start on, so the choice must clear the two others itself, not just
            // set its own.
            for (const int id : {menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone})
                testhost::MenuChecks[id] = true;

            c.select();

            EXPECT_EQ(Options.audioMode, c.audioMode);
            EXPECT_EQ(Options.beeperEnabled, c.beeperEnabled);
            ExpectOnlyMarked(c.markedId);
        }
    }
    // No move may show a message. The fixture's speed settings let every choice through.
    EXPECT_TRUE(testhost::Messages.empty());
}

// The refused speeds each differ from lineTicks 75 with maxSpeed 0 in one field or both. A refused
// choice must change no field and write no mark.
TEST_F(MenuMarksTest, ChoicesAreRefusedUnlessAtFullSpeed) {
    struct Speed {
        uint16_t lineTicks;
        int maxSpeed;
    };
    for (const Choice& c : Choices) {
        for (const Speed s : {Speed{76, 0}, Speed{150, 0}, Speed{37, 0}, Speed{75, 1}, Speed{150, 1}}) {
            SCOPED_TRACE(std::string(c.name) + " at lineTicks " + std::to_string(s.lineTicks) + ", maxSpeed " +
                         std::to_string(s.maxSpeed));
            testhost::MenuChecks.clear();
            // A forced state unlike the chosen one: "Speaker" unless that is the choice.
            Options.audioMode = 1;
            // Speaker starts from mode 1 with the beeper off, and the other two from mode 1 with
            // it on. Either way the starting state differs from the chosen one, so an accepted
            // choice would show.
            Options.beeperEnabled = c.markedId == menu::SoundSpeaker ? 0 : 1;
            Options.lineTicks = s.lineTicks;
            Options.maxSpeed = s.maxSpeed;
            // The whole of Options is copied, but only the four fields this test forces are
            // compared.
            const OptionState before = Options;

            c.select();

            EXPECT_EQ(Options.audioMode, before.audioMode);
            EXPECT_EQ(Options.beeperEnabled, before.beeperEnabled);
            EXPECT_EQ(Options.lineTicks, before.lineTicks);
            EXPECT_EQ(Options.maxSpeed, before.maxSpeed);
            // The marks were cleared above, so any write at all, even one rewriting the same
            // value, leaves an entry.
            EXPECT_TRUE(testhost::MenuChecks.empty()) << "no mark may change";
        }
    }
    EXPECT_TRUE(testhost::Messages.empty());
    // A refusal is silent: no message and no beep.
    EXPECT_EQ(testhost::Beeps, 0);
}

struct SyncCase {
    int audioMode, beeperEnabled;
    int markedId;
};

// Runs MarksFollowTheFields once for each SyncCase below.
class MenuMarksSoundOutput : public MenuMarksTest, public ::testing::WithParamInterface<SyncCase> {};

// MarkSoundOutput must derive the mark from the two fields and leave both fields as they were.
TEST_P(MenuMarksSoundOutput, MarksFollowTheFields) {
    const SyncCase& c = GetParam();
    Options.audioMode = c.audioMode;
    Options.beeperEnabled = c.beeperEnabled;
    for (const int id : {menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}) testhost::MenuChecks[id] = true;

    MarkSoundOutput();

    ExpectOnlyMarked(c.markedId);
    EXPECT_EQ(Options.audioMode, c.audioMode);
    EXPECT_EQ(Options.beeperEnabled, c.beeperEnabled);
}

// Mode 0 marks Standard whatever the beeper is, including {0, 0}, which no choice sets. In mode 1
// the beeper picks Speaker (on) or Niente (off).
INSTANTIATE_TEST_SUITE_P(EveryCombination, MenuMarksSoundOutput,
                         ::testing::Values(SyncCase{0, 1, menu::SoundStandard}, SyncCase{0, 0, menu::SoundStandard},
                                           SyncCase{1, 1, menu::SoundSpeaker}, SyncCase{1, 0, menu::SoundNone}));

// ---- changes reported by the machine's layer ----

TEST_F(MenuMarksTest, F9ShowsTheForcedAudioModeWhileTheLoopRuns) {
    Options.highVideoSync = 0;
    std::vector<std::vector<int>> marks;
    // The callback gets frames 0 to 4, five in all. Returning false after frame 4 ends the loop.
    testsupport::RunFrames([&](int frame) {
        if (frame == 1 || frame == 3) testhost::PressKey(host::vk::F9);
        marks.push_back(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}));
        return frame < 4;
    });
    const std::vector<int> standard{menu::SoundStandard}, speaker{menu::SoundSpeaker};
    // The mark read in the frame of a press still shows the old mode, and the next frame shows the
    // new one. Presses at frames 1 and 3 give Standard, Standard, Speaker, Speaker, Standard.
    EXPECT_EQ(marks, (std::vector<std::vector<int>>{standard, standard, speaker, speaker, standard}));
}

TEST_F(MenuMarksTest, AnEnlargedWindowShowsFullScreenInTheMenu) {
    const host::Metrics m = host::SystemMetrics();
    // The outer width adds two frame widths, so the inside is 500 wide: neither 320 (1:1) nor 640
    // (2:1).
    host::PlaceWindow(0, 0, 500 + 2 * m.frameWidth, 400);
    PaintWindow();
    EXPECT_EQ(Options.fullScreen, 1);
    EXPECT_EQ(MarkedAmong({menu::Size1x1, menu::Size2x1, menu::FullScreen}), std::vector<int>{menu::FullScreen});
}

// ---- the machine reset ----

// Everything the two resets may touch, the refresh counter aside (the loop
// runs instructions before its first key scan).
struct ResetView {
    Z80State cpu;
    uint8_t border;
    uint16_t pokeAddress;
    uint8_t pokeValue;
};

// Compares the registers the busy machine sets, plus the border and the poke. R is left out
// because it goes on counting while the loop runs.
void ExpectSame(const ResetView& a, const ResetView& b) {
    EXPECT_EQ(a.cpu.PC, b.cpu.PC);
    EXPECT_EQ(a.cpu.IFF, b.cpu.IFF);
    EXPECT_EQ(a.cpu.Halted, b.cpu.Halted);
    EXPECT_EQ(a.cpu.IM, b.cpu.IM);
    EXPECT_EQ(a.cpu.SP, b.cpu.SP);
    EXPECT_EQ(a.cpu.HL, b.cpu.HL);
    EXPECT_EQ(a.cpu.BC, b.cpu.BC);
    EXPECT_EQ(a.cpu.A, b.cpu.A);
    EXPECT_EQ(a.cpu.I, b.cpu.I);
    EXPECT_EQ(a.border, b.border);
    EXPECT_EQ(a.pokeAddress, b.pokeAddress);
    EXPECT_EQ(a.pokeValue, b.pokeValue);
}

// Copies the whole CPU state, although ExpectSame reads only some of it.
ResetView Seen() { return {Cpu, BorderColour, PendingPoke.address, PendingPoke.value}; }

// A machine halted with interrupts on, a coloured border and a poke; its
// code is a jump to itself, so running it changes nothing but R.
void PrepareBusyMachine() {
    Memory[0x8000] = 0x18;  // JR $
    Memory[0x8001] = 0xFE;
    Cpu.PC = 0x8000;
    // Each value differs from what a reset leaves, or must keep, so a reset that skips one shows.
    Cpu.SP = 0xF000;
    Cpu.HL = 0x1234;
    Cpu.BC = 0x5678;
    Cpu.A = 0x9A;
    Cpu.I = 0x3F;
    Cpu.IM = 2;
    Cpu.IFF = 1;
    Cpu.Halted = 1;
    BorderColour = 2;
    PendingPoke = {0x9000, 0x55};
}

TEST_F(MenuMarksTest, F6AndResetLeaveTheSameMachine) {
    Options.highVideoSync = 1;
    PrepareBusyMachine();
    DispatchCommand(menu::Reset);
    // The Reset command asks for the emulation to resume. Taking the request here also clears it
    // before the F6 run.
    ASSERT_TRUE(TakeResumeRequest());
    const ResetView byCommand = Seen();

    PrepareBusyMachine();
    testhost::PressKey(host::vk::F6);
    ResetView byKey{};
    // The first frame step scans the keys; nothing runs between the scan
    // and this call.
    testsupport::RunFrames([&](int) {
        byKey = Seen();
        return false;
    });
    testhost::ReleaseKey(host::vk::F6);

    // Reset jumps to 0 with a white border (7), leaves the halt, and turns interrupts off. HL
    // keeps the value PrepareBusyMachine gave it.
    EXPECT_EQ(byCommand.cpu.PC, 0);
    EXPECT_EQ(byCommand.border, 7);
    EXPECT_EQ(byCommand.cpu.Halted, 0u);
    EXPECT_EQ(byCommand.cpu.IFF, 0);
    EXPECT_EQ(byCommand.cpu.HL, 0x1234) << "the other registers stay";
    // The key reset must match the command reset in every field ExpectSame compares.
    ExpectSame(byKey, byCommand);
}

}  // namespace
}  // namespace tevra
